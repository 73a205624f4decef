-- The Corvane database. The template dbBlank.mdb is generated from this file
-- by the build; the saved queries are views, and the writes the windows make
-- through a view are carried by INSTEAD OF triggers kept beside it.
-- Dates are stored as ISO text (YYYY-MM-DD) in columns declared DATE.

CREATE TABLE "Students" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Last Name" TEXT,
    "First Name" TEXT,
    "Student ID" TEXT,
    "Level" TEXT,
    "Room" TEXT,
    "Date of Birth" DATE,
    "E-mail Address" TEXT,
    "Web Page" TEXT,
    "Home Phone" TEXT,
    "Mobile Phone" TEXT,
    "Address" TEXT,
    "City" TEXT,
    "State/Province" TEXT,
    "ZIP/Postal Code" TEXT,
    "Country/Region" TEXT,
    "Notes" TEXT,
    "Physician Name" TEXT,
    "Physician Phone Number" TEXT,
    "Insurance Carrier" TEXT,
    "Insurance Number" TEXT,
    "Allergies" TEXT,
    "Medications" TEXT,
    "ID Number" TEXT,
    "Special Circumstances" TEXT,
    "Attachments" BLOB
);

-- The school's student number is unique. The empty text (what the student
-- window stores for an empty box) and null are exempt, so several students
-- can be entered before they have a number.
CREATE UNIQUE INDEX "Students Student ID" ON "Students" ("Student ID")
    WHERE "Student ID" IS NOT NULL AND "Student ID" <> '';

CREATE TABLE "Guardians" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Last Name" TEXT,
    "First Name" TEXT,
    "Company" TEXT,
    "Job Title" TEXT,
    "Business Phone" TEXT,
    "Home Phone" TEXT,
    "Mobile Phone" TEXT,
    "Fax Number" TEXT,
    "Address" TEXT,
    "City" TEXT,
    "State/Province" TEXT,
    "ZIP/Postal Code" TEXT,
    "Country/Region" TEXT,
    "E-mail Address" TEXT,
    "Web Page" TEXT,
    "Notes" TEXT,
    "Attachments" BLOB
);

-- Links between students and guardians. No key of its own; a pair is linked
-- at most once. Rows are left in place when a student or guardian is deleted.
CREATE TABLE "Students and Guardians" (
    "StudentID" INTEGER,
    "GuardianID" INTEGER,
    "Relationship" TEXT
);
CREATE UNIQUE INDEX "Students and Guardians Pair" ON "Students and Guardians" ("StudentID", "GuardianID");

CREATE TABLE "Student Attendance" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Student" INTEGER,
    "Attendance Date" DATE,
    "Status" TEXT
);
CREATE INDEX "Student Attendance Student" ON "Student Attendance" ("Student");

CREATE TABLE "Financial" (
    "id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "StudentID" INTEGER,
    "Description" TEXT,
    "Income" REAL,
    "Expenses" REAL
);
CREATE INDEX "Financial Student" ON "Financial" ("StudentID");

CREATE TABLE "Levels" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Title" TEXT
);

-- BEGIN Roll call indexes
-- Taking a class's attendance finds the class by its level or room and the
-- day's entries by date and student. An older register gets these the first
-- time it takes a roll call.
CREATE INDEX IF NOT EXISTS "Students Level" ON "Students" ("Level");
CREATE INDEX IF NOT EXISTS "Students Room" ON "Students" ("Room");
CREATE INDEX IF NOT EXISTS "Student Attendance Day" ON "Student Attendance" ("Attendance Date", "Student");
-- END Roll call indexes

-- BEGIN Students Extended
CREATE VIEW "Students Extended" AS
SELECT
    CASE
        WHEN s."Last Name" IS NOT NULL AND s."First Name" IS NOT NULL
            THEN s."Last Name" || ', ' || s."First Name"
        ELSE COALESCE(s."Last Name", s."First Name")
    END AS "File As",
    CASE
        WHEN s."Last Name" IS NOT NULL AND s."First Name" IS NOT NULL
            THEN s."First Name" || ' ' || s."Last Name"
        ELSE COALESCE(s."First Name", s."Last Name")
    END AS "Student Name",
    s."ID", s."Last Name", s."First Name", s."Student ID", s."Level", s."Room",
    s."Date of Birth", s."E-mail Address", s."Web Page", s."Home Phone", s."Mobile Phone",
    s."Address", s."City", s."State/Province", s."ZIP/Postal Code", s."Country/Region",
    s."Notes", s."Physician Name", s."Physician Phone Number", s."Insurance Carrier",
    s."Insurance Number", s."Allergies", s."Medications", s."ID Number",
    s."Special Circumstances", s."Attachments",
    CASE
        WHEN date(s."Date of Birth") IS NULL THEN ''
        ELSE CAST(strftime('%Y', s."Date of Birth") AS INTEGER)
             || CAST(strftime('%m', s."Date of Birth") AS INTEGER)
             || CAST(strftime('%d', s."Date of Birth") AS INTEGER)
    END AS "DOBStr"
FROM "Students" AS s
ORDER BY "File As" COLLATE NOCASE, "Student Name" COLLATE NOCASE;

CREATE TRIGGER "Students Extended Delete" INSTEAD OF DELETE ON "Students Extended"
BEGIN
    DELETE FROM "Students" WHERE "ID" = OLD."ID";
END;

CREATE TRIGGER "Students Extended Update" INSTEAD OF UPDATE ON "Students Extended"
BEGIN
    UPDATE "Students" SET
        "Last Name" = NEW."Last Name", "First Name" = NEW."First Name",
        "Student ID" = NEW."Student ID", "Level" = NEW."Level", "Room" = NEW."Room",
        "Date of Birth" = NEW."Date of Birth", "E-mail Address" = NEW."E-mail Address",
        "Web Page" = NEW."Web Page", "Home Phone" = NEW."Home Phone",
        "Mobile Phone" = NEW."Mobile Phone", "Address" = NEW."Address", "City" = NEW."City",
        "State/Province" = NEW."State/Province", "ZIP/Postal Code" = NEW."ZIP/Postal Code",
        "Country/Region" = NEW."Country/Region", "Notes" = NEW."Notes",
        "Physician Name" = NEW."Physician Name",
        "Physician Phone Number" = NEW."Physician Phone Number",
        "Insurance Carrier" = NEW."Insurance Carrier", "Insurance Number" = NEW."Insurance Number",
        "Allergies" = NEW."Allergies", "Medications" = NEW."Medications",
        "ID Number" = NEW."ID Number", "Special Circumstances" = NEW."Special Circumstances",
        "Attachments" = NEW."Attachments"
    WHERE "ID" = OLD."ID";
END;
-- END Students Extended

CREATE VIEW "Guardians Extended" AS
SELECT
    CASE
        WHEN g."Last Name" IS NOT NULL AND g."First Name" IS NOT NULL
            THEN g."Last Name" || ', ' || g."First Name"
        ELSE COALESCE(g."Last Name", g."First Name")
    END AS "File As",
    CASE
        WHEN g."Last Name" IS NOT NULL AND g."First Name" IS NOT NULL
            THEN g."First Name" || ' ' || g."Last Name"
        ELSE COALESCE(g."First Name", g."Last Name")
    END AS "Guardian Name",
    g."ID", g."Last Name", g."First Name", g."Company", g."Job Title", g."Business Phone",
    g."Home Phone", g."Mobile Phone", g."Fax Number", g."Address", g."City",
    g."State/Province", g."ZIP/Postal Code", g."Country/Region", g."E-mail Address",
    g."Web Page", g."Notes", g."Attachments"
FROM "Guardians" AS g
ORDER BY "File As" COLLATE NOCASE, "Guardian Name" COLLATE NOCASE;

CREATE TRIGGER "Guardians Extended Delete" INSTEAD OF DELETE ON "Guardians Extended"
BEGIN
    DELETE FROM "Guardians" WHERE "ID" = OLD."ID";
END;

-- The student window's guardian list. Its first five columns (StudentID,
-- GuardianID, Student Name, Relationship, Guardian Name) are the ones the list
-- lets the user change; the first three are hidden there, so the relationship
-- is what a user types. The guardian's own data follows, read-only in the
-- list: it is changed in the guardian window.
-- A link whose guardian is gone still shows, with empty guardian fields, so
-- that a user can see it and delete it.
-- BEGIN Students and Guardians Extended
CREATE VIEW "Students and Guardians Extended" AS
SELECT
    l."StudentID",
    l."GuardianID",
    CASE
        WHEN s."Last Name" IS NOT NULL AND s."First Name" IS NOT NULL
            THEN s."First Name" || ' ' || s."Last Name"
        ELSE COALESCE(s."First Name", s."Last Name")
    END AS "Student Name",
    l."Relationship",
    CASE
        WHEN g."Last Name" IS NOT NULL AND g."First Name" IS NOT NULL
            THEN g."First Name" || ' ' || g."Last Name"
        ELSE COALESCE(g."First Name", g."Last Name")
    END AS "Guardian Name",
    g."Business Phone", g."Home Phone", g."Mobile Phone", g."E-mail Address",
    g."Company", g."Job Title"
FROM "Students and Guardians" AS l
LEFT JOIN "Guardians" AS g ON g."ID" = l."GuardianID"
LEFT JOIN "Students" AS s ON s."ID" = l."StudentID";

CREATE TRIGGER "Students and Guardians Extended Insert"
INSTEAD OF INSERT ON "Students and Guardians Extended"
BEGIN
    SELECT RAISE(ABORT, 'Choose the guardian with "View/Select Guardian"; a link needs a student and a guardian.')
    WHERE NEW."StudentID" IS NULL OR NEW."GuardianID" IS NULL;
    INSERT INTO "Students and Guardians" ("StudentID", "GuardianID", "Relationship")
    VALUES (NEW."StudentID", NEW."GuardianID", NEW."Relationship");
END;

CREATE TRIGGER "Students and Guardians Extended Update"
INSTEAD OF UPDATE ON "Students and Guardians Extended"
BEGIN
    SELECT RAISE(ABORT, 'The guardian''s name is changed in the guardian window.')
    WHERE NEW."Guardian Name" IS NOT OLD."Guardian Name";
    UPDATE "Students and Guardians"
    SET "StudentID" = NEW."StudentID", "GuardianID" = NEW."GuardianID",
        "Relationship" = NEW."Relationship"
    WHERE "StudentID" = OLD."StudentID" AND "GuardianID" = OLD."GuardianID";
END;

CREATE TRIGGER "Students and Guardians Extended Delete"
INSTEAD OF DELETE ON "Students and Guardians Extended"
BEGIN
    DELETE FROM "Students and Guardians"
    WHERE "StudentID" = OLD."StudentID" AND "GuardianID" = OLD."GuardianID";
END;
-- END Students and Guardians Extended

CREATE VIEW "Student Attendance Extended" AS
SELECT
    a."ID", a."Student", a."Attendance Date", a."Status",
    CASE
        WHEN s."Last Name" IS NOT NULL AND s."First Name" IS NOT NULL
            THEN s."First Name" || ' ' || s."Last Name"
        ELSE COALESCE(s."First Name", s."Last Name")
    END AS "Student Name",
    s."Student ID", s."Level", s."Room"
FROM "Student Attendance" AS a
LEFT JOIN "Students" AS s ON s."ID" = a."Student";
