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

-- BEGIN Roll call
-- Taking a class's attendance finds the class by its level or room and the
-- day's entries by date and student. An older register gets these on its
-- upgrade.
CREATE INDEX IF NOT EXISTS "Students Level" ON "Students" ("Level");
CREATE INDEX IF NOT EXISTS "Students Room" ON "Students" ("Room");
CREATE INDEX IF NOT EXISTS "Student Attendance Day" ON "Student Attendance" ("Attendance Date", "Student");
-- The class (level and room) a roll call took each entry in, so that a past
-- day still lists a student who has moved up or changed room since. Entries
-- made elsewhere have no row here.
CREATE TABLE IF NOT EXISTS "Student Attendance Classes" (
    "Attendance" INTEGER PRIMARY KEY,
    "Level" TEXT,
    "Room" TEXT
);
-- END Roll call

-- BEGIN Attendance notes
-- The note a roll call keeps with an entry ("late, dentist"). Apart from the
-- entries' own table, whose columns the student's Attendance tab shows.
CREATE TABLE IF NOT EXISTS "Student Attendance Notes" (
    "Attendance" INTEGER PRIMARY KEY,
    "Note" TEXT
);
-- END Attendance notes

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

-- BEGIN History
-- Every change to the register's records, written by triggers so that no
-- path (a window, an import, another program on the file) can go around it.
-- "Row" is the changed row's own key (for a link, its guardian) and
-- "Student" the student it belongs to, so a student's history is one lookup.
-- An empty box saved over a null is no change. A change to a picture is kept
-- by its size; a deleted row keeps every value, the picture's bytes included,
-- so that it can be restored whole. "Origin" is "another program" unless
-- this program's connection names what made it. "User" is the login behind
-- a change made on a server, kept when a register moves to a file and back;
-- the file's own changes leave it empty.
CREATE TABLE IF NOT EXISTS "History" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "When" TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%f', 'now')),
    "Table" TEXT NOT NULL,
    "Row" INTEGER,
    "Student" INTEGER,
    "Action" TEXT NOT NULL,
    "Field" TEXT,
    "Old",
    "New",
    "Origin" TEXT NOT NULL DEFAULT 'another program',
    "User" TEXT
);
CREATE INDEX IF NOT EXISTS "History Student" ON "History" ("Student");
CREATE INDEX IF NOT EXISTS "History Row" ON "History" ("Table", "Row");

CREATE TRIGGER IF NOT EXISTS "Students History Insert" AFTER INSERT ON "Students"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    VALUES ('Students', NEW."ID", NEW."ID", 'insert', NULL, NULL, NULL);
END;

CREATE TRIGGER IF NOT EXISTS "Students History Update" AFTER UPDATE ON "Students"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'Last Name',
           OLD."Last Name", NEW."Last Name"
    WHERE OLD."Last Name" IS NOT NEW."Last Name"
      AND NOT (coalesce(OLD."Last Name", '') = '' AND coalesce(NEW."Last Name", '') = '')
    UNION ALL
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'First Name',
           OLD."First Name", NEW."First Name"
    WHERE OLD."First Name" IS NOT NEW."First Name"
      AND NOT (coalesce(OLD."First Name", '') = '' AND coalesce(NEW."First Name", '') = '')
    UNION ALL
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'Student ID',
           OLD."Student ID", NEW."Student ID"
    WHERE OLD."Student ID" IS NOT NEW."Student ID"
      AND NOT (coalesce(OLD."Student ID", '') = '' AND coalesce(NEW."Student ID", '') = '')
    UNION ALL
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'Level',
           OLD."Level", NEW."Level"
    WHERE OLD."Level" IS NOT NEW."Level"
      AND NOT (coalesce(OLD."Level", '') = '' AND coalesce(NEW."Level", '') = '')
    UNION ALL
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'Room',
           OLD."Room", NEW."Room"
    WHERE OLD."Room" IS NOT NEW."Room"
      AND NOT (coalesce(OLD."Room", '') = '' AND coalesce(NEW."Room", '') = '')
    UNION ALL
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'Date of Birth',
           OLD."Date of Birth", NEW."Date of Birth"
    WHERE OLD."Date of Birth" IS NOT NEW."Date of Birth"
      AND NOT (coalesce(OLD."Date of Birth", '') = '' AND coalesce(NEW."Date of Birth", '') = '')
    UNION ALL
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'E-mail Address',
           OLD."E-mail Address", NEW."E-mail Address"
    WHERE OLD."E-mail Address" IS NOT NEW."E-mail Address"
      AND NOT (coalesce(OLD."E-mail Address", '') = '' AND coalesce(NEW."E-mail Address", '') = '')
    UNION ALL
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'Web Page',
           OLD."Web Page", NEW."Web Page"
    WHERE OLD."Web Page" IS NOT NEW."Web Page"
      AND NOT (coalesce(OLD."Web Page", '') = '' AND coalesce(NEW."Web Page", '') = '')
    UNION ALL
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'Home Phone',
           OLD."Home Phone", NEW."Home Phone"
    WHERE OLD."Home Phone" IS NOT NEW."Home Phone"
      AND NOT (coalesce(OLD."Home Phone", '') = '' AND coalesce(NEW."Home Phone", '') = '')
    UNION ALL
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'Mobile Phone',
           OLD."Mobile Phone", NEW."Mobile Phone"
    WHERE OLD."Mobile Phone" IS NOT NEW."Mobile Phone"
      AND NOT (coalesce(OLD."Mobile Phone", '') = '' AND coalesce(NEW."Mobile Phone", '') = '')
    UNION ALL
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'Address',
           OLD."Address", NEW."Address"
    WHERE OLD."Address" IS NOT NEW."Address"
      AND NOT (coalesce(OLD."Address", '') = '' AND coalesce(NEW."Address", '') = '')
    UNION ALL
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'City',
           OLD."City", NEW."City"
    WHERE OLD."City" IS NOT NEW."City"
      AND NOT (coalesce(OLD."City", '') = '' AND coalesce(NEW."City", '') = '')
    UNION ALL
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'State/Province',
           OLD."State/Province", NEW."State/Province"
    WHERE OLD."State/Province" IS NOT NEW."State/Province"
      AND NOT (coalesce(OLD."State/Province", '') = '' AND coalesce(NEW."State/Province", '') = '')
    UNION ALL
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'ZIP/Postal Code',
           OLD."ZIP/Postal Code", NEW."ZIP/Postal Code"
    WHERE OLD."ZIP/Postal Code" IS NOT NEW."ZIP/Postal Code"
      AND NOT (coalesce(OLD."ZIP/Postal Code", '') = '' AND coalesce(NEW."ZIP/Postal Code", '') = '')
    UNION ALL
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'Country/Region',
           OLD."Country/Region", NEW."Country/Region"
    WHERE OLD."Country/Region" IS NOT NEW."Country/Region"
      AND NOT (coalesce(OLD."Country/Region", '') = '' AND coalesce(NEW."Country/Region", '') = '')
    UNION ALL
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'Notes',
           OLD."Notes", NEW."Notes"
    WHERE OLD."Notes" IS NOT NEW."Notes"
      AND NOT (coalesce(OLD."Notes", '') = '' AND coalesce(NEW."Notes", '') = '')
    UNION ALL
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'Physician Name',
           OLD."Physician Name", NEW."Physician Name"
    WHERE OLD."Physician Name" IS NOT NEW."Physician Name"
      AND NOT (coalesce(OLD."Physician Name", '') = '' AND coalesce(NEW."Physician Name", '') = '')
    UNION ALL
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'Physician Phone Number',
           OLD."Physician Phone Number", NEW."Physician Phone Number"
    WHERE OLD."Physician Phone Number" IS NOT NEW."Physician Phone Number"
      AND NOT (coalesce(OLD."Physician Phone Number", '') = '' AND coalesce(NEW."Physician Phone Number", '') = '')
    UNION ALL
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'Insurance Carrier',
           OLD."Insurance Carrier", NEW."Insurance Carrier"
    WHERE OLD."Insurance Carrier" IS NOT NEW."Insurance Carrier"
      AND NOT (coalesce(OLD."Insurance Carrier", '') = '' AND coalesce(NEW."Insurance Carrier", '') = '')
    UNION ALL
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'Insurance Number',
           OLD."Insurance Number", NEW."Insurance Number"
    WHERE OLD."Insurance Number" IS NOT NEW."Insurance Number"
      AND NOT (coalesce(OLD."Insurance Number", '') = '' AND coalesce(NEW."Insurance Number", '') = '')
    UNION ALL
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'Allergies',
           OLD."Allergies", NEW."Allergies"
    WHERE OLD."Allergies" IS NOT NEW."Allergies"
      AND NOT (coalesce(OLD."Allergies", '') = '' AND coalesce(NEW."Allergies", '') = '')
    UNION ALL
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'Medications',
           OLD."Medications", NEW."Medications"
    WHERE OLD."Medications" IS NOT NEW."Medications"
      AND NOT (coalesce(OLD."Medications", '') = '' AND coalesce(NEW."Medications", '') = '')
    UNION ALL
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'ID Number',
           OLD."ID Number", NEW."ID Number"
    WHERE OLD."ID Number" IS NOT NEW."ID Number"
      AND NOT (coalesce(OLD."ID Number", '') = '' AND coalesce(NEW."ID Number", '') = '')
    UNION ALL
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'Special Circumstances',
           OLD."Special Circumstances", NEW."Special Circumstances"
    WHERE OLD."Special Circumstances" IS NOT NEW."Special Circumstances"
      AND NOT (coalesce(OLD."Special Circumstances", '') = '' AND coalesce(NEW."Special Circumstances", '') = '')
    UNION ALL
    SELECT 'Students', OLD."ID", NEW."ID", 'update', 'Attachments',
           CASE WHEN OLD."Attachments" IS NULL THEN NULL ELSE printf('(picture, %d bytes)', length(OLD."Attachments")) END, CASE WHEN NEW."Attachments" IS NULL THEN NULL ELSE printf('(picture, %d bytes)', length(NEW."Attachments")) END
    WHERE OLD."Attachments" IS NOT NEW."Attachments";
END;

CREATE TRIGGER IF NOT EXISTS "Students History Delete" AFTER DELETE ON "Students"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old")
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', NULL, NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'ID', OLD."ID" WHERE OLD."ID" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'Last Name', OLD."Last Name" WHERE OLD."Last Name" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'First Name', OLD."First Name" WHERE OLD."First Name" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'Student ID', OLD."Student ID" WHERE OLD."Student ID" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'Level', OLD."Level" WHERE OLD."Level" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'Room', OLD."Room" WHERE OLD."Room" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'Date of Birth', OLD."Date of Birth" WHERE OLD."Date of Birth" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'E-mail Address', OLD."E-mail Address" WHERE OLD."E-mail Address" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'Web Page', OLD."Web Page" WHERE OLD."Web Page" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'Home Phone', OLD."Home Phone" WHERE OLD."Home Phone" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'Mobile Phone', OLD."Mobile Phone" WHERE OLD."Mobile Phone" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'Address', OLD."Address" WHERE OLD."Address" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'City', OLD."City" WHERE OLD."City" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'State/Province', OLD."State/Province" WHERE OLD."State/Province" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'ZIP/Postal Code', OLD."ZIP/Postal Code" WHERE OLD."ZIP/Postal Code" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'Country/Region', OLD."Country/Region" WHERE OLD."Country/Region" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'Notes', OLD."Notes" WHERE OLD."Notes" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'Physician Name', OLD."Physician Name" WHERE OLD."Physician Name" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'Physician Phone Number', OLD."Physician Phone Number" WHERE OLD."Physician Phone Number" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'Insurance Carrier', OLD."Insurance Carrier" WHERE OLD."Insurance Carrier" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'Insurance Number', OLD."Insurance Number" WHERE OLD."Insurance Number" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'Allergies', OLD."Allergies" WHERE OLD."Allergies" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'Medications', OLD."Medications" WHERE OLD."Medications" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'ID Number', OLD."ID Number" WHERE OLD."ID Number" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'Special Circumstances', OLD."Special Circumstances" WHERE OLD."Special Circumstances" IS NOT NULL
    UNION ALL
    SELECT 'Students', OLD."ID", OLD."ID", 'delete', 'Attachments', OLD."Attachments" WHERE OLD."Attachments" IS NOT NULL;
END;

CREATE TRIGGER IF NOT EXISTS "Guardians History Insert" AFTER INSERT ON "Guardians"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    VALUES ('Guardians', NEW."ID", NULL, 'insert', NULL, NULL, NULL);
END;

CREATE TRIGGER IF NOT EXISTS "Guardians History Update" AFTER UPDATE ON "Guardians"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    SELECT 'Guardians', OLD."ID", NULL, 'update', 'Last Name',
           OLD."Last Name", NEW."Last Name"
    WHERE OLD."Last Name" IS NOT NEW."Last Name"
      AND NOT (coalesce(OLD."Last Name", '') = '' AND coalesce(NEW."Last Name", '') = '')
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'update', 'First Name',
           OLD."First Name", NEW."First Name"
    WHERE OLD."First Name" IS NOT NEW."First Name"
      AND NOT (coalesce(OLD."First Name", '') = '' AND coalesce(NEW."First Name", '') = '')
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'update', 'Company',
           OLD."Company", NEW."Company"
    WHERE OLD."Company" IS NOT NEW."Company"
      AND NOT (coalesce(OLD."Company", '') = '' AND coalesce(NEW."Company", '') = '')
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'update', 'Job Title',
           OLD."Job Title", NEW."Job Title"
    WHERE OLD."Job Title" IS NOT NEW."Job Title"
      AND NOT (coalesce(OLD."Job Title", '') = '' AND coalesce(NEW."Job Title", '') = '')
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'update', 'Business Phone',
           OLD."Business Phone", NEW."Business Phone"
    WHERE OLD."Business Phone" IS NOT NEW."Business Phone"
      AND NOT (coalesce(OLD."Business Phone", '') = '' AND coalesce(NEW."Business Phone", '') = '')
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'update', 'Home Phone',
           OLD."Home Phone", NEW."Home Phone"
    WHERE OLD."Home Phone" IS NOT NEW."Home Phone"
      AND NOT (coalesce(OLD."Home Phone", '') = '' AND coalesce(NEW."Home Phone", '') = '')
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'update', 'Mobile Phone',
           OLD."Mobile Phone", NEW."Mobile Phone"
    WHERE OLD."Mobile Phone" IS NOT NEW."Mobile Phone"
      AND NOT (coalesce(OLD."Mobile Phone", '') = '' AND coalesce(NEW."Mobile Phone", '') = '')
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'update', 'Fax Number',
           OLD."Fax Number", NEW."Fax Number"
    WHERE OLD."Fax Number" IS NOT NEW."Fax Number"
      AND NOT (coalesce(OLD."Fax Number", '') = '' AND coalesce(NEW."Fax Number", '') = '')
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'update', 'Address',
           OLD."Address", NEW."Address"
    WHERE OLD."Address" IS NOT NEW."Address"
      AND NOT (coalesce(OLD."Address", '') = '' AND coalesce(NEW."Address", '') = '')
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'update', 'City',
           OLD."City", NEW."City"
    WHERE OLD."City" IS NOT NEW."City"
      AND NOT (coalesce(OLD."City", '') = '' AND coalesce(NEW."City", '') = '')
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'update', 'State/Province',
           OLD."State/Province", NEW."State/Province"
    WHERE OLD."State/Province" IS NOT NEW."State/Province"
      AND NOT (coalesce(OLD."State/Province", '') = '' AND coalesce(NEW."State/Province", '') = '')
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'update', 'ZIP/Postal Code',
           OLD."ZIP/Postal Code", NEW."ZIP/Postal Code"
    WHERE OLD."ZIP/Postal Code" IS NOT NEW."ZIP/Postal Code"
      AND NOT (coalesce(OLD."ZIP/Postal Code", '') = '' AND coalesce(NEW."ZIP/Postal Code", '') = '')
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'update', 'Country/Region',
           OLD."Country/Region", NEW."Country/Region"
    WHERE OLD."Country/Region" IS NOT NEW."Country/Region"
      AND NOT (coalesce(OLD."Country/Region", '') = '' AND coalesce(NEW."Country/Region", '') = '')
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'update', 'E-mail Address',
           OLD."E-mail Address", NEW."E-mail Address"
    WHERE OLD."E-mail Address" IS NOT NEW."E-mail Address"
      AND NOT (coalesce(OLD."E-mail Address", '') = '' AND coalesce(NEW."E-mail Address", '') = '')
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'update', 'Web Page',
           OLD."Web Page", NEW."Web Page"
    WHERE OLD."Web Page" IS NOT NEW."Web Page"
      AND NOT (coalesce(OLD."Web Page", '') = '' AND coalesce(NEW."Web Page", '') = '')
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'update', 'Notes',
           OLD."Notes", NEW."Notes"
    WHERE OLD."Notes" IS NOT NEW."Notes"
      AND NOT (coalesce(OLD."Notes", '') = '' AND coalesce(NEW."Notes", '') = '')
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'update', 'Attachments',
           CASE WHEN OLD."Attachments" IS NULL THEN NULL ELSE printf('(picture, %d bytes)', length(OLD."Attachments")) END, CASE WHEN NEW."Attachments" IS NULL THEN NULL ELSE printf('(picture, %d bytes)', length(NEW."Attachments")) END
    WHERE OLD."Attachments" IS NOT NEW."Attachments";
END;

CREATE TRIGGER IF NOT EXISTS "Guardians History Delete" AFTER DELETE ON "Guardians"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old")
    SELECT 'Guardians', OLD."ID", NULL, 'delete', NULL, NULL
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'delete', 'ID', OLD."ID" WHERE OLD."ID" IS NOT NULL
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'delete', 'Last Name', OLD."Last Name" WHERE OLD."Last Name" IS NOT NULL
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'delete', 'First Name', OLD."First Name" WHERE OLD."First Name" IS NOT NULL
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'delete', 'Company', OLD."Company" WHERE OLD."Company" IS NOT NULL
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'delete', 'Job Title', OLD."Job Title" WHERE OLD."Job Title" IS NOT NULL
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'delete', 'Business Phone', OLD."Business Phone" WHERE OLD."Business Phone" IS NOT NULL
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'delete', 'Home Phone', OLD."Home Phone" WHERE OLD."Home Phone" IS NOT NULL
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'delete', 'Mobile Phone', OLD."Mobile Phone" WHERE OLD."Mobile Phone" IS NOT NULL
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'delete', 'Fax Number', OLD."Fax Number" WHERE OLD."Fax Number" IS NOT NULL
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'delete', 'Address', OLD."Address" WHERE OLD."Address" IS NOT NULL
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'delete', 'City', OLD."City" WHERE OLD."City" IS NOT NULL
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'delete', 'State/Province', OLD."State/Province" WHERE OLD."State/Province" IS NOT NULL
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'delete', 'ZIP/Postal Code', OLD."ZIP/Postal Code" WHERE OLD."ZIP/Postal Code" IS NOT NULL
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'delete', 'Country/Region', OLD."Country/Region" WHERE OLD."Country/Region" IS NOT NULL
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'delete', 'E-mail Address', OLD."E-mail Address" WHERE OLD."E-mail Address" IS NOT NULL
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'delete', 'Web Page', OLD."Web Page" WHERE OLD."Web Page" IS NOT NULL
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'delete', 'Notes', OLD."Notes" WHERE OLD."Notes" IS NOT NULL
    UNION ALL
    SELECT 'Guardians', OLD."ID", NULL, 'delete', 'Attachments', OLD."Attachments" WHERE OLD."Attachments" IS NOT NULL;
END;

CREATE TRIGGER IF NOT EXISTS "Students and Guardians History Insert" AFTER INSERT ON "Students and Guardians"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    VALUES ('Students and Guardians', NEW."GuardianID", NEW."StudentID", 'insert', NULL, NULL, NULL);
END;

CREATE TRIGGER IF NOT EXISTS "Students and Guardians History Update" AFTER UPDATE ON "Students and Guardians"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    SELECT 'Students and Guardians', OLD."GuardianID", NEW."StudentID", 'update', 'StudentID',
           OLD."StudentID", NEW."StudentID"
    WHERE OLD."StudentID" IS NOT NEW."StudentID"
    UNION ALL
    SELECT 'Students and Guardians', OLD."GuardianID", NEW."StudentID", 'update', 'GuardianID',
           OLD."GuardianID", NEW."GuardianID"
    WHERE OLD."GuardianID" IS NOT NEW."GuardianID"
    UNION ALL
    SELECT 'Students and Guardians', OLD."GuardianID", NEW."StudentID", 'update', 'Relationship',
           OLD."Relationship", NEW."Relationship"
    WHERE OLD."Relationship" IS NOT NEW."Relationship"
      AND NOT (coalesce(OLD."Relationship", '') = '' AND coalesce(NEW."Relationship", '') = '');
END;

CREATE TRIGGER IF NOT EXISTS "Students and Guardians History Delete" AFTER DELETE ON "Students and Guardians"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old")
    SELECT 'Students and Guardians', OLD."GuardianID", OLD."StudentID", 'delete', NULL, NULL
    UNION ALL
    SELECT 'Students and Guardians', OLD."GuardianID", OLD."StudentID", 'delete', 'StudentID', OLD."StudentID" WHERE OLD."StudentID" IS NOT NULL
    UNION ALL
    SELECT 'Students and Guardians', OLD."GuardianID", OLD."StudentID", 'delete', 'GuardianID', OLD."GuardianID" WHERE OLD."GuardianID" IS NOT NULL
    UNION ALL
    SELECT 'Students and Guardians', OLD."GuardianID", OLD."StudentID", 'delete', 'Relationship', OLD."Relationship" WHERE OLD."Relationship" IS NOT NULL;
END;

CREATE TRIGGER IF NOT EXISTS "Student Attendance History Insert" AFTER INSERT ON "Student Attendance"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    VALUES ('Student Attendance', NEW."ID", NEW."Student", 'insert', NULL, NULL, NULL);
END;

CREATE TRIGGER IF NOT EXISTS "Student Attendance History Update" AFTER UPDATE ON "Student Attendance"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    SELECT 'Student Attendance', OLD."ID", NEW."Student", 'update', 'Student',
           OLD."Student", NEW."Student"
    WHERE OLD."Student" IS NOT NEW."Student"
    UNION ALL
    SELECT 'Student Attendance', OLD."ID", NEW."Student", 'update', 'Attendance Date',
           OLD."Attendance Date", NEW."Attendance Date"
    WHERE OLD."Attendance Date" IS NOT NEW."Attendance Date"
      AND NOT (coalesce(OLD."Attendance Date", '') = '' AND coalesce(NEW."Attendance Date", '') = '')
    UNION ALL
    SELECT 'Student Attendance', OLD."ID", NEW."Student", 'update', 'Status',
           OLD."Status", NEW."Status"
    WHERE OLD."Status" IS NOT NEW."Status"
      AND NOT (coalesce(OLD."Status", '') = '' AND coalesce(NEW."Status", '') = '');
END;

CREATE TRIGGER IF NOT EXISTS "Student Attendance History Delete" AFTER DELETE ON "Student Attendance"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old")
    SELECT 'Student Attendance', OLD."ID", OLD."Student", 'delete', NULL, NULL
    UNION ALL
    SELECT 'Student Attendance', OLD."ID", OLD."Student", 'delete', 'ID', OLD."ID" WHERE OLD."ID" IS NOT NULL
    UNION ALL
    SELECT 'Student Attendance', OLD."ID", OLD."Student", 'delete', 'Student', OLD."Student" WHERE OLD."Student" IS NOT NULL
    UNION ALL
    SELECT 'Student Attendance', OLD."ID", OLD."Student", 'delete', 'Attendance Date', OLD."Attendance Date" WHERE OLD."Attendance Date" IS NOT NULL
    UNION ALL
    SELECT 'Student Attendance', OLD."ID", OLD."Student", 'delete', 'Status', OLD."Status" WHERE OLD."Status" IS NOT NULL;
END;

CREATE TRIGGER IF NOT EXISTS "Financial History Insert" AFTER INSERT ON "Financial"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    VALUES ('Financial', NEW."id", NEW."StudentID", 'insert', NULL, NULL, NULL);
END;

CREATE TRIGGER IF NOT EXISTS "Financial History Update" AFTER UPDATE ON "Financial"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    SELECT 'Financial', OLD."id", NEW."StudentID", 'update', 'StudentID',
           OLD."StudentID", NEW."StudentID"
    WHERE OLD."StudentID" IS NOT NEW."StudentID"
    UNION ALL
    SELECT 'Financial', OLD."id", NEW."StudentID", 'update', 'Description',
           OLD."Description", NEW."Description"
    WHERE OLD."Description" IS NOT NEW."Description"
      AND NOT (coalesce(OLD."Description", '') = '' AND coalesce(NEW."Description", '') = '')
    UNION ALL
    SELECT 'Financial', OLD."id", NEW."StudentID", 'update', 'Income',
           OLD."Income", NEW."Income"
    WHERE OLD."Income" IS NOT NEW."Income"
    UNION ALL
    SELECT 'Financial', OLD."id", NEW."StudentID", 'update', 'Expenses',
           OLD."Expenses", NEW."Expenses"
    WHERE OLD."Expenses" IS NOT NEW."Expenses";
END;

CREATE TRIGGER IF NOT EXISTS "Financial History Delete" AFTER DELETE ON "Financial"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old")
    SELECT 'Financial', OLD."id", OLD."StudentID", 'delete', NULL, NULL
    UNION ALL
    SELECT 'Financial', OLD."id", OLD."StudentID", 'delete', 'id', OLD."id" WHERE OLD."id" IS NOT NULL
    UNION ALL
    SELECT 'Financial', OLD."id", OLD."StudentID", 'delete', 'StudentID', OLD."StudentID" WHERE OLD."StudentID" IS NOT NULL
    UNION ALL
    SELECT 'Financial', OLD."id", OLD."StudentID", 'delete', 'Description', OLD."Description" WHERE OLD."Description" IS NOT NULL
    UNION ALL
    SELECT 'Financial', OLD."id", OLD."StudentID", 'delete', 'Income', OLD."Income" WHERE OLD."Income" IS NOT NULL
    UNION ALL
    SELECT 'Financial', OLD."id", OLD."StudentID", 'delete', 'Expenses', OLD."Expenses" WHERE OLD."Expenses" IS NOT NULL;
END;

CREATE TRIGGER IF NOT EXISTS "Levels History Insert" AFTER INSERT ON "Levels"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    VALUES ('Levels', NEW."ID", NULL, 'insert', NULL, NULL, NULL);
END;

CREATE TRIGGER IF NOT EXISTS "Levels History Update" AFTER UPDATE ON "Levels"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    SELECT 'Levels', OLD."ID", NULL, 'update', 'Title',
           OLD."Title", NEW."Title"
    WHERE OLD."Title" IS NOT NEW."Title"
      AND NOT (coalesce(OLD."Title", '') = '' AND coalesce(NEW."Title", '') = '');
END;

CREATE TRIGGER IF NOT EXISTS "Levels History Delete" AFTER DELETE ON "Levels"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old")
    SELECT 'Levels', OLD."ID", NULL, 'delete', NULL, NULL
    UNION ALL
    SELECT 'Levels', OLD."ID", NULL, 'delete', 'ID', OLD."ID" WHERE OLD."ID" IS NOT NULL
    UNION ALL
    SELECT 'Levels', OLD."ID", NULL, 'delete', 'Title', OLD."Title" WHERE OLD."Title" IS NOT NULL;
END;

-- END History

-- BEGIN Accounts
-- Fees and family accounts. They live in these tables alone and never count
-- the entries of the Financial table (a student's own notes of income and
-- expenses, which its tab lists and totals as ever); the tab shows none of
-- these, so no amount is counted twice. Amounts are whole cents. A file
-- from before the accounts gets this section on its upgrade.
-- Payers: a family (its guardians in Account Payer Guardians) or a student
-- who pays for itself.
CREATE TABLE IF NOT EXISTS "Account Payers" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Name" TEXT,
    "Student" INTEGER,
    "Notes" TEXT
);
-- The guardians billed together as one family.
CREATE TABLE IF NOT EXISTS "Account Payer Guardians" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Payer" INTEGER,
    "Guardian" INTEGER
);
CREATE UNIQUE INDEX IF NOT EXISTS "Account Payer Guardians Pair" ON "Account Payer Guardians" ("Payer", "Guardian");
-- Who pays for each student; a student without a row has no payer.
CREATE TABLE IF NOT EXISTS "Account Students" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Student" INTEGER,
    "Payer" INTEGER
);
CREATE UNIQUE INDEX IF NOT EXISTS "Account Students Student" ON "Account Students" ("Student");
CREATE INDEX IF NOT EXISTS "Account Students Payer" ON "Account Students" ("Payer");
-- Fee items: charged once, per month or per term; for every level when
-- Levels is empty, else for the levels it names, one a line.
CREATE TABLE IF NOT EXISTS "Account Fee Items" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Name" TEXT,
    "Amount" INTEGER,
    "Levels" TEXT,
    "Frequency" TEXT
);
-- Terms: what a run of invoices is for.
CREATE TABLE IF NOT EXISTS "Account Terms" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Name" TEXT,
    "Starts" TEXT,
    "Ends" TEXT,
    "Due" TEXT
);
-- Discounts: Kind 'sibling' (the second child of a family Second, the third
-- and later Third, in hundredths of a percent) or 'student' (Percent, or a
-- fixed Amount); on the fee items Items names (their IDs, comma-separated),
-- or all when it is empty.
CREATE TABLE IF NOT EXISTS "Account Discounts" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Kind" TEXT,
    "Student" INTEGER,
    "Second" INTEGER,
    "Third" INTEGER,
    "Percent" INTEGER,
    "Amount" INTEGER,
    "Items" TEXT
);
-- Invoices: Number, Year and Sequence stay empty until issued and never
-- change after. Status: Draft, Issued, Part-paid, Paid, Cancelled.
CREATE TABLE IF NOT EXISTS "Account Invoices" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Number" TEXT,
    "Year" INTEGER,
    "Sequence" INTEGER,
    "Status" TEXT,
    "Payer" INTEGER,
    "Term" INTEGER,
    "Issued" TEXT,
    "Due" TEXT,
    "Total" INTEGER
);
CREATE UNIQUE INDEX IF NOT EXISTS "Account Invoices Number" ON "Account Invoices" ("Number");
CREATE INDEX IF NOT EXISTS "Account Invoices Payer" ON "Account Invoices" ("Payer");
CREATE INDEX IF NOT EXISTS "Account Invoices Term" ON "Account Invoices" ("Term");
-- An invoice's lines: a fee (Quantity x Unit) or a discount (a negative
-- Amount).
CREATE TABLE IF NOT EXISTS "Account Invoice Lines" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Invoice" INTEGER,
    "Student" INTEGER,
    "Fee Item" INTEGER,
    "Kind" TEXT,
    "Description" TEXT,
    "Quantity" INTEGER,
    "Unit" INTEGER,
    "Amount" INTEGER
);
CREATE INDEX IF NOT EXISTS "Account Invoice Lines Invoice" ON "Account Invoice Lines" ("Invoice");
CREATE INDEX IF NOT EXISTS "Account Invoice Lines Student" ON "Account Invoice Lines" ("Student", "Fee Item");
-- A credit note cancels the invoice it names, for its whole total.
CREATE TABLE IF NOT EXISTS "Account Credit Notes" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Number" TEXT,
    "Year" INTEGER,
    "Sequence" INTEGER,
    "Invoice" INTEGER,
    "Payer" INTEGER,
    "Issued" TEXT,
    "Amount" INTEGER,
    "Reason" TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS "Account Credit Notes Number" ON "Account Credit Notes" ("Number");
CREATE INDEX IF NOT EXISTS "Account Credit Notes Payer" ON "Account Credit Notes" ("Payer");
-- Payments. A reversal is a payment of the opposite amount naming the one
-- it Reverses, which names it in Reversed By; none is ever deleted.
CREATE TABLE IF NOT EXISTS "Account Payments" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Payer" INTEGER,
    "Paid" TEXT,
    "Amount" INTEGER,
    "Method" TEXT,
    "Reference" TEXT,
    "Reverses" INTEGER,
    "Reversed By" INTEGER
);
CREATE INDEX IF NOT EXISTS "Account Payments Payer" ON "Account Payments" ("Payer");
-- What part of a payment settles which invoice (negative when a reversal or
-- a cancellation takes it back).
CREATE TABLE IF NOT EXISTS "Account Allocations" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Payment" INTEGER,
    "Invoice" INTEGER,
    "Amount" INTEGER
);
CREATE INDEX IF NOT EXISTS "Account Allocations Invoice" ON "Account Allocations" ("Invoice");
CREATE INDEX IF NOT EXISTS "Account Allocations Payment" ON "Account Allocations" ("Payment");
-- Reminders sent, per invoice, with their level (1 to 3).
CREATE TABLE IF NOT EXISTS "Account Reminders" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Invoice" INTEGER,
    "Level" INTEGER,
    "Sent" TEXT
);
CREATE INDEX IF NOT EXISTS "Account Reminders Invoice" ON "Account Reminders" ("Invoice");
-- The last number given per series ('invoice', 'credit') and year: issuing
-- holds its row, so two desks never give one number twice.
CREATE TABLE IF NOT EXISTS "Account Numbers" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Series" TEXT,
    "Year" INTEGER,
    "Last" INTEGER
);
CREATE UNIQUE INDEX IF NOT EXISTS "Account Numbers Series" ON "Account Numbers" ("Series", "Year");

-- The history of every table above, as the register's own tables keep it.
CREATE TRIGGER IF NOT EXISTS "Account Payers History Insert" AFTER INSERT ON "Account Payers"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    VALUES ('Account Payers', NEW."ID", NULL, 'insert', NULL, NULL, NULL);
END;

CREATE TRIGGER IF NOT EXISTS "Account Payers History Update" AFTER UPDATE ON "Account Payers"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    SELECT 'Account Payers', OLD."ID", NULL, 'update', 'Name',
           OLD."Name", NEW."Name"
    WHERE OLD."Name" IS NOT NEW."Name"
      AND NOT (coalesce(OLD."Name", '') = '' AND coalesce(NEW."Name", '') = '')
    UNION ALL
    SELECT 'Account Payers', OLD."ID", NULL, 'update', 'Student',
           OLD."Student", NEW."Student"
    WHERE OLD."Student" IS NOT NEW."Student"
    UNION ALL
    SELECT 'Account Payers', OLD."ID", NULL, 'update', 'Notes',
           OLD."Notes", NEW."Notes"
    WHERE OLD."Notes" IS NOT NEW."Notes"
      AND NOT (coalesce(OLD."Notes", '') = '' AND coalesce(NEW."Notes", '') = '');
END;

CREATE TRIGGER IF NOT EXISTS "Account Payers History Delete" AFTER DELETE ON "Account Payers"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old")
    SELECT 'Account Payers', OLD."ID", NULL, 'delete', NULL, NULL
    UNION ALL
    SELECT 'Account Payers', OLD."ID", NULL, 'delete', 'ID', OLD."ID" WHERE OLD."ID" IS NOT NULL
    UNION ALL
    SELECT 'Account Payers', OLD."ID", NULL, 'delete', 'Name', OLD."Name" WHERE OLD."Name" IS NOT NULL
    UNION ALL
    SELECT 'Account Payers', OLD."ID", NULL, 'delete', 'Student', OLD."Student" WHERE OLD."Student" IS NOT NULL
    UNION ALL
    SELECT 'Account Payers', OLD."ID", NULL, 'delete', 'Notes', OLD."Notes" WHERE OLD."Notes" IS NOT NULL;
END;

CREATE TRIGGER IF NOT EXISTS "Account Payer Guardians History Insert" AFTER INSERT ON "Account Payer Guardians"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    VALUES ('Account Payer Guardians', NEW."ID", NULL, 'insert', NULL, NULL, NULL);
END;

CREATE TRIGGER IF NOT EXISTS "Account Payer Guardians History Update" AFTER UPDATE ON "Account Payer Guardians"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    SELECT 'Account Payer Guardians', OLD."ID", NULL, 'update', 'Payer',
           OLD."Payer", NEW."Payer"
    WHERE OLD."Payer" IS NOT NEW."Payer"
    UNION ALL
    SELECT 'Account Payer Guardians', OLD."ID", NULL, 'update', 'Guardian',
           OLD."Guardian", NEW."Guardian"
    WHERE OLD."Guardian" IS NOT NEW."Guardian";
END;

CREATE TRIGGER IF NOT EXISTS "Account Payer Guardians History Delete" AFTER DELETE ON "Account Payer Guardians"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old")
    SELECT 'Account Payer Guardians', OLD."ID", NULL, 'delete', NULL, NULL
    UNION ALL
    SELECT 'Account Payer Guardians', OLD."ID", NULL, 'delete', 'ID', OLD."ID" WHERE OLD."ID" IS NOT NULL
    UNION ALL
    SELECT 'Account Payer Guardians', OLD."ID", NULL, 'delete', 'Payer', OLD."Payer" WHERE OLD."Payer" IS NOT NULL
    UNION ALL
    SELECT 'Account Payer Guardians', OLD."ID", NULL, 'delete', 'Guardian', OLD."Guardian" WHERE OLD."Guardian" IS NOT NULL;
END;

CREATE TRIGGER IF NOT EXISTS "Account Students History Insert" AFTER INSERT ON "Account Students"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    VALUES ('Account Students', NEW."ID", NEW."Student", 'insert', NULL, NULL, NULL);
END;

CREATE TRIGGER IF NOT EXISTS "Account Students History Update" AFTER UPDATE ON "Account Students"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    SELECT 'Account Students', OLD."ID", NEW."Student", 'update', 'Student',
           OLD."Student", NEW."Student"
    WHERE OLD."Student" IS NOT NEW."Student"
    UNION ALL
    SELECT 'Account Students', OLD."ID", NEW."Student", 'update', 'Payer',
           OLD."Payer", NEW."Payer"
    WHERE OLD."Payer" IS NOT NEW."Payer";
END;

CREATE TRIGGER IF NOT EXISTS "Account Students History Delete" AFTER DELETE ON "Account Students"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old")
    SELECT 'Account Students', OLD."ID", OLD."Student", 'delete', NULL, NULL
    UNION ALL
    SELECT 'Account Students', OLD."ID", OLD."Student", 'delete', 'ID', OLD."ID" WHERE OLD."ID" IS NOT NULL
    UNION ALL
    SELECT 'Account Students', OLD."ID", OLD."Student", 'delete', 'Student', OLD."Student" WHERE OLD."Student" IS NOT NULL
    UNION ALL
    SELECT 'Account Students', OLD."ID", OLD."Student", 'delete', 'Payer', OLD."Payer" WHERE OLD."Payer" IS NOT NULL;
END;

CREATE TRIGGER IF NOT EXISTS "Account Fee Items History Insert" AFTER INSERT ON "Account Fee Items"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    VALUES ('Account Fee Items', NEW."ID", NULL, 'insert', NULL, NULL, NULL);
END;

CREATE TRIGGER IF NOT EXISTS "Account Fee Items History Update" AFTER UPDATE ON "Account Fee Items"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    SELECT 'Account Fee Items', OLD."ID", NULL, 'update', 'Name',
           OLD."Name", NEW."Name"
    WHERE OLD."Name" IS NOT NEW."Name"
      AND NOT (coalesce(OLD."Name", '') = '' AND coalesce(NEW."Name", '') = '')
    UNION ALL
    SELECT 'Account Fee Items', OLD."ID", NULL, 'update', 'Amount',
           OLD."Amount", NEW."Amount"
    WHERE OLD."Amount" IS NOT NEW."Amount"
    UNION ALL
    SELECT 'Account Fee Items', OLD."ID", NULL, 'update', 'Levels',
           OLD."Levels", NEW."Levels"
    WHERE OLD."Levels" IS NOT NEW."Levels"
      AND NOT (coalesce(OLD."Levels", '') = '' AND coalesce(NEW."Levels", '') = '')
    UNION ALL
    SELECT 'Account Fee Items', OLD."ID", NULL, 'update', 'Frequency',
           OLD."Frequency", NEW."Frequency"
    WHERE OLD."Frequency" IS NOT NEW."Frequency"
      AND NOT (coalesce(OLD."Frequency", '') = '' AND coalesce(NEW."Frequency", '') = '');
END;

CREATE TRIGGER IF NOT EXISTS "Account Fee Items History Delete" AFTER DELETE ON "Account Fee Items"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old")
    SELECT 'Account Fee Items', OLD."ID", NULL, 'delete', NULL, NULL
    UNION ALL
    SELECT 'Account Fee Items', OLD."ID", NULL, 'delete', 'ID', OLD."ID" WHERE OLD."ID" IS NOT NULL
    UNION ALL
    SELECT 'Account Fee Items', OLD."ID", NULL, 'delete', 'Name', OLD."Name" WHERE OLD."Name" IS NOT NULL
    UNION ALL
    SELECT 'Account Fee Items', OLD."ID", NULL, 'delete', 'Amount', OLD."Amount" WHERE OLD."Amount" IS NOT NULL
    UNION ALL
    SELECT 'Account Fee Items', OLD."ID", NULL, 'delete', 'Levels', OLD."Levels" WHERE OLD."Levels" IS NOT NULL
    UNION ALL
    SELECT 'Account Fee Items', OLD."ID", NULL, 'delete', 'Frequency', OLD."Frequency" WHERE OLD."Frequency" IS NOT NULL;
END;

CREATE TRIGGER IF NOT EXISTS "Account Terms History Insert" AFTER INSERT ON "Account Terms"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    VALUES ('Account Terms', NEW."ID", NULL, 'insert', NULL, NULL, NULL);
END;

CREATE TRIGGER IF NOT EXISTS "Account Terms History Update" AFTER UPDATE ON "Account Terms"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    SELECT 'Account Terms', OLD."ID", NULL, 'update', 'Name',
           OLD."Name", NEW."Name"
    WHERE OLD."Name" IS NOT NEW."Name"
      AND NOT (coalesce(OLD."Name", '') = '' AND coalesce(NEW."Name", '') = '')
    UNION ALL
    SELECT 'Account Terms', OLD."ID", NULL, 'update', 'Starts',
           OLD."Starts", NEW."Starts"
    WHERE OLD."Starts" IS NOT NEW."Starts"
      AND NOT (coalesce(OLD."Starts", '') = '' AND coalesce(NEW."Starts", '') = '')
    UNION ALL
    SELECT 'Account Terms', OLD."ID", NULL, 'update', 'Ends',
           OLD."Ends", NEW."Ends"
    WHERE OLD."Ends" IS NOT NEW."Ends"
      AND NOT (coalesce(OLD."Ends", '') = '' AND coalesce(NEW."Ends", '') = '')
    UNION ALL
    SELECT 'Account Terms', OLD."ID", NULL, 'update', 'Due',
           OLD."Due", NEW."Due"
    WHERE OLD."Due" IS NOT NEW."Due"
      AND NOT (coalesce(OLD."Due", '') = '' AND coalesce(NEW."Due", '') = '');
END;

CREATE TRIGGER IF NOT EXISTS "Account Terms History Delete" AFTER DELETE ON "Account Terms"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old")
    SELECT 'Account Terms', OLD."ID", NULL, 'delete', NULL, NULL
    UNION ALL
    SELECT 'Account Terms', OLD."ID", NULL, 'delete', 'ID', OLD."ID" WHERE OLD."ID" IS NOT NULL
    UNION ALL
    SELECT 'Account Terms', OLD."ID", NULL, 'delete', 'Name', OLD."Name" WHERE OLD."Name" IS NOT NULL
    UNION ALL
    SELECT 'Account Terms', OLD."ID", NULL, 'delete', 'Starts', OLD."Starts" WHERE OLD."Starts" IS NOT NULL
    UNION ALL
    SELECT 'Account Terms', OLD."ID", NULL, 'delete', 'Ends', OLD."Ends" WHERE OLD."Ends" IS NOT NULL
    UNION ALL
    SELECT 'Account Terms', OLD."ID", NULL, 'delete', 'Due', OLD."Due" WHERE OLD."Due" IS NOT NULL;
END;

CREATE TRIGGER IF NOT EXISTS "Account Discounts History Insert" AFTER INSERT ON "Account Discounts"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    VALUES ('Account Discounts', NEW."ID", NEW."Student", 'insert', NULL, NULL, NULL);
END;

CREATE TRIGGER IF NOT EXISTS "Account Discounts History Update" AFTER UPDATE ON "Account Discounts"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    SELECT 'Account Discounts', OLD."ID", NEW."Student", 'update', 'Kind',
           OLD."Kind", NEW."Kind"
    WHERE OLD."Kind" IS NOT NEW."Kind"
      AND NOT (coalesce(OLD."Kind", '') = '' AND coalesce(NEW."Kind", '') = '')
    UNION ALL
    SELECT 'Account Discounts', OLD."ID", NEW."Student", 'update', 'Student',
           OLD."Student", NEW."Student"
    WHERE OLD."Student" IS NOT NEW."Student"
    UNION ALL
    SELECT 'Account Discounts', OLD."ID", NEW."Student", 'update', 'Second',
           OLD."Second", NEW."Second"
    WHERE OLD."Second" IS NOT NEW."Second"
    UNION ALL
    SELECT 'Account Discounts', OLD."ID", NEW."Student", 'update', 'Third',
           OLD."Third", NEW."Third"
    WHERE OLD."Third" IS NOT NEW."Third"
    UNION ALL
    SELECT 'Account Discounts', OLD."ID", NEW."Student", 'update', 'Percent',
           OLD."Percent", NEW."Percent"
    WHERE OLD."Percent" IS NOT NEW."Percent"
    UNION ALL
    SELECT 'Account Discounts', OLD."ID", NEW."Student", 'update', 'Amount',
           OLD."Amount", NEW."Amount"
    WHERE OLD."Amount" IS NOT NEW."Amount"
    UNION ALL
    SELECT 'Account Discounts', OLD."ID", NEW."Student", 'update', 'Items',
           OLD."Items", NEW."Items"
    WHERE OLD."Items" IS NOT NEW."Items"
      AND NOT (coalesce(OLD."Items", '') = '' AND coalesce(NEW."Items", '') = '');
END;

CREATE TRIGGER IF NOT EXISTS "Account Discounts History Delete" AFTER DELETE ON "Account Discounts"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old")
    SELECT 'Account Discounts', OLD."ID", OLD."Student", 'delete', NULL, NULL
    UNION ALL
    SELECT 'Account Discounts', OLD."ID", OLD."Student", 'delete', 'ID', OLD."ID" WHERE OLD."ID" IS NOT NULL
    UNION ALL
    SELECT 'Account Discounts', OLD."ID", OLD."Student", 'delete', 'Kind', OLD."Kind" WHERE OLD."Kind" IS NOT NULL
    UNION ALL
    SELECT 'Account Discounts', OLD."ID", OLD."Student", 'delete', 'Student', OLD."Student" WHERE OLD."Student" IS NOT NULL
    UNION ALL
    SELECT 'Account Discounts', OLD."ID", OLD."Student", 'delete', 'Second', OLD."Second" WHERE OLD."Second" IS NOT NULL
    UNION ALL
    SELECT 'Account Discounts', OLD."ID", OLD."Student", 'delete', 'Third', OLD."Third" WHERE OLD."Third" IS NOT NULL
    UNION ALL
    SELECT 'Account Discounts', OLD."ID", OLD."Student", 'delete', 'Percent', OLD."Percent" WHERE OLD."Percent" IS NOT NULL
    UNION ALL
    SELECT 'Account Discounts', OLD."ID", OLD."Student", 'delete', 'Amount', OLD."Amount" WHERE OLD."Amount" IS NOT NULL
    UNION ALL
    SELECT 'Account Discounts', OLD."ID", OLD."Student", 'delete', 'Items', OLD."Items" WHERE OLD."Items" IS NOT NULL;
END;

CREATE TRIGGER IF NOT EXISTS "Account Invoices History Insert" AFTER INSERT ON "Account Invoices"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    VALUES ('Account Invoices', NEW."ID", NULL, 'insert', NULL, NULL, NULL);
END;

CREATE TRIGGER IF NOT EXISTS "Account Invoices History Update" AFTER UPDATE ON "Account Invoices"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    SELECT 'Account Invoices', OLD."ID", NULL, 'update', 'Number',
           OLD."Number", NEW."Number"
    WHERE OLD."Number" IS NOT NEW."Number"
      AND NOT (coalesce(OLD."Number", '') = '' AND coalesce(NEW."Number", '') = '')
    UNION ALL
    SELECT 'Account Invoices', OLD."ID", NULL, 'update', 'Year',
           OLD."Year", NEW."Year"
    WHERE OLD."Year" IS NOT NEW."Year"
    UNION ALL
    SELECT 'Account Invoices', OLD."ID", NULL, 'update', 'Sequence',
           OLD."Sequence", NEW."Sequence"
    WHERE OLD."Sequence" IS NOT NEW."Sequence"
    UNION ALL
    SELECT 'Account Invoices', OLD."ID", NULL, 'update', 'Status',
           OLD."Status", NEW."Status"
    WHERE OLD."Status" IS NOT NEW."Status"
      AND NOT (coalesce(OLD."Status", '') = '' AND coalesce(NEW."Status", '') = '')
    UNION ALL
    SELECT 'Account Invoices', OLD."ID", NULL, 'update', 'Payer',
           OLD."Payer", NEW."Payer"
    WHERE OLD."Payer" IS NOT NEW."Payer"
    UNION ALL
    SELECT 'Account Invoices', OLD."ID", NULL, 'update', 'Term',
           OLD."Term", NEW."Term"
    WHERE OLD."Term" IS NOT NEW."Term"
    UNION ALL
    SELECT 'Account Invoices', OLD."ID", NULL, 'update', 'Issued',
           OLD."Issued", NEW."Issued"
    WHERE OLD."Issued" IS NOT NEW."Issued"
      AND NOT (coalesce(OLD."Issued", '') = '' AND coalesce(NEW."Issued", '') = '')
    UNION ALL
    SELECT 'Account Invoices', OLD."ID", NULL, 'update', 'Due',
           OLD."Due", NEW."Due"
    WHERE OLD."Due" IS NOT NEW."Due"
      AND NOT (coalesce(OLD."Due", '') = '' AND coalesce(NEW."Due", '') = '')
    UNION ALL
    SELECT 'Account Invoices', OLD."ID", NULL, 'update', 'Total',
           OLD."Total", NEW."Total"
    WHERE OLD."Total" IS NOT NEW."Total";
END;

CREATE TRIGGER IF NOT EXISTS "Account Invoices History Delete" AFTER DELETE ON "Account Invoices"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old")
    SELECT 'Account Invoices', OLD."ID", NULL, 'delete', NULL, NULL
    UNION ALL
    SELECT 'Account Invoices', OLD."ID", NULL, 'delete', 'ID', OLD."ID" WHERE OLD."ID" IS NOT NULL
    UNION ALL
    SELECT 'Account Invoices', OLD."ID", NULL, 'delete', 'Number', OLD."Number" WHERE OLD."Number" IS NOT NULL
    UNION ALL
    SELECT 'Account Invoices', OLD."ID", NULL, 'delete', 'Year', OLD."Year" WHERE OLD."Year" IS NOT NULL
    UNION ALL
    SELECT 'Account Invoices', OLD."ID", NULL, 'delete', 'Sequence', OLD."Sequence" WHERE OLD."Sequence" IS NOT NULL
    UNION ALL
    SELECT 'Account Invoices', OLD."ID", NULL, 'delete', 'Status', OLD."Status" WHERE OLD."Status" IS NOT NULL
    UNION ALL
    SELECT 'Account Invoices', OLD."ID", NULL, 'delete', 'Payer', OLD."Payer" WHERE OLD."Payer" IS NOT NULL
    UNION ALL
    SELECT 'Account Invoices', OLD."ID", NULL, 'delete', 'Term', OLD."Term" WHERE OLD."Term" IS NOT NULL
    UNION ALL
    SELECT 'Account Invoices', OLD."ID", NULL, 'delete', 'Issued', OLD."Issued" WHERE OLD."Issued" IS NOT NULL
    UNION ALL
    SELECT 'Account Invoices', OLD."ID", NULL, 'delete', 'Due', OLD."Due" WHERE OLD."Due" IS NOT NULL
    UNION ALL
    SELECT 'Account Invoices', OLD."ID", NULL, 'delete', 'Total', OLD."Total" WHERE OLD."Total" IS NOT NULL;
END;

-- An invoice's lines are written with it, once: the invoice's own entry
-- stands for them (a term of a large school is a quarter of a million
-- lines). A change to a line, which Corvane never makes, is recorded.
CREATE TRIGGER IF NOT EXISTS "Account Invoice Lines History Update" AFTER UPDATE ON "Account Invoice Lines"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    SELECT 'Account Invoice Lines', OLD."ID", NEW."Student", 'update', 'Invoice',
           OLD."Invoice", NEW."Invoice"
    WHERE OLD."Invoice" IS NOT NEW."Invoice"
    UNION ALL
    SELECT 'Account Invoice Lines', OLD."ID", NEW."Student", 'update', 'Student',
           OLD."Student", NEW."Student"
    WHERE OLD."Student" IS NOT NEW."Student"
    UNION ALL
    SELECT 'Account Invoice Lines', OLD."ID", NEW."Student", 'update', 'Fee Item',
           OLD."Fee Item", NEW."Fee Item"
    WHERE OLD."Fee Item" IS NOT NEW."Fee Item"
    UNION ALL
    SELECT 'Account Invoice Lines', OLD."ID", NEW."Student", 'update', 'Kind',
           OLD."Kind", NEW."Kind"
    WHERE OLD."Kind" IS NOT NEW."Kind"
      AND NOT (coalesce(OLD."Kind", '') = '' AND coalesce(NEW."Kind", '') = '')
    UNION ALL
    SELECT 'Account Invoice Lines', OLD."ID", NEW."Student", 'update', 'Description',
           OLD."Description", NEW."Description"
    WHERE OLD."Description" IS NOT NEW."Description"
      AND NOT (coalesce(OLD."Description", '') = '' AND coalesce(NEW."Description", '') = '')
    UNION ALL
    SELECT 'Account Invoice Lines', OLD."ID", NEW."Student", 'update', 'Quantity',
           OLD."Quantity", NEW."Quantity"
    WHERE OLD."Quantity" IS NOT NEW."Quantity"
    UNION ALL
    SELECT 'Account Invoice Lines', OLD."ID", NEW."Student", 'update', 'Unit',
           OLD."Unit", NEW."Unit"
    WHERE OLD."Unit" IS NOT NEW."Unit"
    UNION ALL
    SELECT 'Account Invoice Lines', OLD."ID", NEW."Student", 'update', 'Amount',
           OLD."Amount", NEW."Amount"
    WHERE OLD."Amount" IS NOT NEW."Amount";
END;

CREATE TRIGGER IF NOT EXISTS "Account Invoice Lines History Delete" AFTER DELETE ON "Account Invoice Lines"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old")
    SELECT 'Account Invoice Lines', OLD."ID", OLD."Student", 'delete', NULL, NULL
    UNION ALL
    SELECT 'Account Invoice Lines', OLD."ID", OLD."Student", 'delete', 'ID', OLD."ID" WHERE OLD."ID" IS NOT NULL
    UNION ALL
    SELECT 'Account Invoice Lines', OLD."ID", OLD."Student", 'delete', 'Invoice', OLD."Invoice" WHERE OLD."Invoice" IS NOT NULL
    UNION ALL
    SELECT 'Account Invoice Lines', OLD."ID", OLD."Student", 'delete', 'Student', OLD."Student" WHERE OLD."Student" IS NOT NULL
    UNION ALL
    SELECT 'Account Invoice Lines', OLD."ID", OLD."Student", 'delete', 'Fee Item', OLD."Fee Item" WHERE OLD."Fee Item" IS NOT NULL
    UNION ALL
    SELECT 'Account Invoice Lines', OLD."ID", OLD."Student", 'delete', 'Kind', OLD."Kind" WHERE OLD."Kind" IS NOT NULL
    UNION ALL
    SELECT 'Account Invoice Lines', OLD."ID", OLD."Student", 'delete', 'Description', OLD."Description" WHERE OLD."Description" IS NOT NULL
    UNION ALL
    SELECT 'Account Invoice Lines', OLD."ID", OLD."Student", 'delete', 'Quantity', OLD."Quantity" WHERE OLD."Quantity" IS NOT NULL
    UNION ALL
    SELECT 'Account Invoice Lines', OLD."ID", OLD."Student", 'delete', 'Unit', OLD."Unit" WHERE OLD."Unit" IS NOT NULL
    UNION ALL
    SELECT 'Account Invoice Lines', OLD."ID", OLD."Student", 'delete', 'Amount', OLD."Amount" WHERE OLD."Amount" IS NOT NULL;
END;

CREATE TRIGGER IF NOT EXISTS "Account Credit Notes History Insert" AFTER INSERT ON "Account Credit Notes"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    VALUES ('Account Credit Notes', NEW."ID", NULL, 'insert', NULL, NULL, NULL);
END;

CREATE TRIGGER IF NOT EXISTS "Account Credit Notes History Update" AFTER UPDATE ON "Account Credit Notes"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    SELECT 'Account Credit Notes', OLD."ID", NULL, 'update', 'Number',
           OLD."Number", NEW."Number"
    WHERE OLD."Number" IS NOT NEW."Number"
      AND NOT (coalesce(OLD."Number", '') = '' AND coalesce(NEW."Number", '') = '')
    UNION ALL
    SELECT 'Account Credit Notes', OLD."ID", NULL, 'update', 'Year',
           OLD."Year", NEW."Year"
    WHERE OLD."Year" IS NOT NEW."Year"
    UNION ALL
    SELECT 'Account Credit Notes', OLD."ID", NULL, 'update', 'Sequence',
           OLD."Sequence", NEW."Sequence"
    WHERE OLD."Sequence" IS NOT NEW."Sequence"
    UNION ALL
    SELECT 'Account Credit Notes', OLD."ID", NULL, 'update', 'Invoice',
           OLD."Invoice", NEW."Invoice"
    WHERE OLD."Invoice" IS NOT NEW."Invoice"
    UNION ALL
    SELECT 'Account Credit Notes', OLD."ID", NULL, 'update', 'Payer',
           OLD."Payer", NEW."Payer"
    WHERE OLD."Payer" IS NOT NEW."Payer"
    UNION ALL
    SELECT 'Account Credit Notes', OLD."ID", NULL, 'update', 'Issued',
           OLD."Issued", NEW."Issued"
    WHERE OLD."Issued" IS NOT NEW."Issued"
      AND NOT (coalesce(OLD."Issued", '') = '' AND coalesce(NEW."Issued", '') = '')
    UNION ALL
    SELECT 'Account Credit Notes', OLD."ID", NULL, 'update', 'Amount',
           OLD."Amount", NEW."Amount"
    WHERE OLD."Amount" IS NOT NEW."Amount"
    UNION ALL
    SELECT 'Account Credit Notes', OLD."ID", NULL, 'update', 'Reason',
           OLD."Reason", NEW."Reason"
    WHERE OLD."Reason" IS NOT NEW."Reason"
      AND NOT (coalesce(OLD."Reason", '') = '' AND coalesce(NEW."Reason", '') = '');
END;

CREATE TRIGGER IF NOT EXISTS "Account Credit Notes History Delete" AFTER DELETE ON "Account Credit Notes"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old")
    SELECT 'Account Credit Notes', OLD."ID", NULL, 'delete', NULL, NULL
    UNION ALL
    SELECT 'Account Credit Notes', OLD."ID", NULL, 'delete', 'ID', OLD."ID" WHERE OLD."ID" IS NOT NULL
    UNION ALL
    SELECT 'Account Credit Notes', OLD."ID", NULL, 'delete', 'Number', OLD."Number" WHERE OLD."Number" IS NOT NULL
    UNION ALL
    SELECT 'Account Credit Notes', OLD."ID", NULL, 'delete', 'Year', OLD."Year" WHERE OLD."Year" IS NOT NULL
    UNION ALL
    SELECT 'Account Credit Notes', OLD."ID", NULL, 'delete', 'Sequence', OLD."Sequence" WHERE OLD."Sequence" IS NOT NULL
    UNION ALL
    SELECT 'Account Credit Notes', OLD."ID", NULL, 'delete', 'Invoice', OLD."Invoice" WHERE OLD."Invoice" IS NOT NULL
    UNION ALL
    SELECT 'Account Credit Notes', OLD."ID", NULL, 'delete', 'Payer', OLD."Payer" WHERE OLD."Payer" IS NOT NULL
    UNION ALL
    SELECT 'Account Credit Notes', OLD."ID", NULL, 'delete', 'Issued', OLD."Issued" WHERE OLD."Issued" IS NOT NULL
    UNION ALL
    SELECT 'Account Credit Notes', OLD."ID", NULL, 'delete', 'Amount', OLD."Amount" WHERE OLD."Amount" IS NOT NULL
    UNION ALL
    SELECT 'Account Credit Notes', OLD."ID", NULL, 'delete', 'Reason', OLD."Reason" WHERE OLD."Reason" IS NOT NULL;
END;

CREATE TRIGGER IF NOT EXISTS "Account Payments History Insert" AFTER INSERT ON "Account Payments"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    VALUES ('Account Payments', NEW."ID", NULL, 'insert', NULL, NULL, NULL);
END;

CREATE TRIGGER IF NOT EXISTS "Account Payments History Update" AFTER UPDATE ON "Account Payments"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    SELECT 'Account Payments', OLD."ID", NULL, 'update', 'Payer',
           OLD."Payer", NEW."Payer"
    WHERE OLD."Payer" IS NOT NEW."Payer"
    UNION ALL
    SELECT 'Account Payments', OLD."ID", NULL, 'update', 'Paid',
           OLD."Paid", NEW."Paid"
    WHERE OLD."Paid" IS NOT NEW."Paid"
      AND NOT (coalesce(OLD."Paid", '') = '' AND coalesce(NEW."Paid", '') = '')
    UNION ALL
    SELECT 'Account Payments', OLD."ID", NULL, 'update', 'Amount',
           OLD."Amount", NEW."Amount"
    WHERE OLD."Amount" IS NOT NEW."Amount"
    UNION ALL
    SELECT 'Account Payments', OLD."ID", NULL, 'update', 'Method',
           OLD."Method", NEW."Method"
    WHERE OLD."Method" IS NOT NEW."Method"
      AND NOT (coalesce(OLD."Method", '') = '' AND coalesce(NEW."Method", '') = '')
    UNION ALL
    SELECT 'Account Payments', OLD."ID", NULL, 'update', 'Reference',
           OLD."Reference", NEW."Reference"
    WHERE OLD."Reference" IS NOT NEW."Reference"
      AND NOT (coalesce(OLD."Reference", '') = '' AND coalesce(NEW."Reference", '') = '')
    UNION ALL
    SELECT 'Account Payments', OLD."ID", NULL, 'update', 'Reverses',
           OLD."Reverses", NEW."Reverses"
    WHERE OLD."Reverses" IS NOT NEW."Reverses"
    UNION ALL
    SELECT 'Account Payments', OLD."ID", NULL, 'update', 'Reversed By',
           OLD."Reversed By", NEW."Reversed By"
    WHERE OLD."Reversed By" IS NOT NEW."Reversed By";
END;

CREATE TRIGGER IF NOT EXISTS "Account Payments History Delete" AFTER DELETE ON "Account Payments"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old")
    SELECT 'Account Payments', OLD."ID", NULL, 'delete', NULL, NULL
    UNION ALL
    SELECT 'Account Payments', OLD."ID", NULL, 'delete', 'ID', OLD."ID" WHERE OLD."ID" IS NOT NULL
    UNION ALL
    SELECT 'Account Payments', OLD."ID", NULL, 'delete', 'Payer', OLD."Payer" WHERE OLD."Payer" IS NOT NULL
    UNION ALL
    SELECT 'Account Payments', OLD."ID", NULL, 'delete', 'Paid', OLD."Paid" WHERE OLD."Paid" IS NOT NULL
    UNION ALL
    SELECT 'Account Payments', OLD."ID", NULL, 'delete', 'Amount', OLD."Amount" WHERE OLD."Amount" IS NOT NULL
    UNION ALL
    SELECT 'Account Payments', OLD."ID", NULL, 'delete', 'Method', OLD."Method" WHERE OLD."Method" IS NOT NULL
    UNION ALL
    SELECT 'Account Payments', OLD."ID", NULL, 'delete', 'Reference', OLD."Reference" WHERE OLD."Reference" IS NOT NULL
    UNION ALL
    SELECT 'Account Payments', OLD."ID", NULL, 'delete', 'Reverses', OLD."Reverses" WHERE OLD."Reverses" IS NOT NULL
    UNION ALL
    SELECT 'Account Payments', OLD."ID", NULL, 'delete', 'Reversed By', OLD."Reversed By" WHERE OLD."Reversed By" IS NOT NULL;
END;

CREATE TRIGGER IF NOT EXISTS "Account Allocations History Insert" AFTER INSERT ON "Account Allocations"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    VALUES ('Account Allocations', NEW."ID", NULL, 'insert', NULL, NULL, NULL);
END;

CREATE TRIGGER IF NOT EXISTS "Account Allocations History Update" AFTER UPDATE ON "Account Allocations"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    SELECT 'Account Allocations', OLD."ID", NULL, 'update', 'Payment',
           OLD."Payment", NEW."Payment"
    WHERE OLD."Payment" IS NOT NEW."Payment"
    UNION ALL
    SELECT 'Account Allocations', OLD."ID", NULL, 'update', 'Invoice',
           OLD."Invoice", NEW."Invoice"
    WHERE OLD."Invoice" IS NOT NEW."Invoice"
    UNION ALL
    SELECT 'Account Allocations', OLD."ID", NULL, 'update', 'Amount',
           OLD."Amount", NEW."Amount"
    WHERE OLD."Amount" IS NOT NEW."Amount";
END;

CREATE TRIGGER IF NOT EXISTS "Account Allocations History Delete" AFTER DELETE ON "Account Allocations"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old")
    SELECT 'Account Allocations', OLD."ID", NULL, 'delete', NULL, NULL
    UNION ALL
    SELECT 'Account Allocations', OLD."ID", NULL, 'delete', 'ID', OLD."ID" WHERE OLD."ID" IS NOT NULL
    UNION ALL
    SELECT 'Account Allocations', OLD."ID", NULL, 'delete', 'Payment', OLD."Payment" WHERE OLD."Payment" IS NOT NULL
    UNION ALL
    SELECT 'Account Allocations', OLD."ID", NULL, 'delete', 'Invoice', OLD."Invoice" WHERE OLD."Invoice" IS NOT NULL
    UNION ALL
    SELECT 'Account Allocations', OLD."ID", NULL, 'delete', 'Amount', OLD."Amount" WHERE OLD."Amount" IS NOT NULL;
END;

CREATE TRIGGER IF NOT EXISTS "Account Reminders History Insert" AFTER INSERT ON "Account Reminders"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    VALUES ('Account Reminders', NEW."ID", NULL, 'insert', NULL, NULL, NULL);
END;

CREATE TRIGGER IF NOT EXISTS "Account Reminders History Update" AFTER UPDATE ON "Account Reminders"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    SELECT 'Account Reminders', OLD."ID", NULL, 'update', 'Invoice',
           OLD."Invoice", NEW."Invoice"
    WHERE OLD."Invoice" IS NOT NEW."Invoice"
    UNION ALL
    SELECT 'Account Reminders', OLD."ID", NULL, 'update', 'Level',
           OLD."Level", NEW."Level"
    WHERE OLD."Level" IS NOT NEW."Level"
    UNION ALL
    SELECT 'Account Reminders', OLD."ID", NULL, 'update', 'Sent',
           OLD."Sent", NEW."Sent"
    WHERE OLD."Sent" IS NOT NEW."Sent"
      AND NOT (coalesce(OLD."Sent", '') = '' AND coalesce(NEW."Sent", '') = '');
END;

CREATE TRIGGER IF NOT EXISTS "Account Reminders History Delete" AFTER DELETE ON "Account Reminders"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old")
    SELECT 'Account Reminders', OLD."ID", NULL, 'delete', NULL, NULL
    UNION ALL
    SELECT 'Account Reminders', OLD."ID", NULL, 'delete', 'ID', OLD."ID" WHERE OLD."ID" IS NOT NULL
    UNION ALL
    SELECT 'Account Reminders', OLD."ID", NULL, 'delete', 'Invoice', OLD."Invoice" WHERE OLD."Invoice" IS NOT NULL
    UNION ALL
    SELECT 'Account Reminders', OLD."ID", NULL, 'delete', 'Level', OLD."Level" WHERE OLD."Level" IS NOT NULL
    UNION ALL
    SELECT 'Account Reminders', OLD."ID", NULL, 'delete', 'Sent', OLD."Sent" WHERE OLD."Sent" IS NOT NULL;
END;

CREATE TRIGGER IF NOT EXISTS "Account Numbers History Insert" AFTER INSERT ON "Account Numbers"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    VALUES ('Account Numbers', NEW."ID", NULL, 'insert', NULL, NULL, NULL);
END;

CREATE TRIGGER IF NOT EXISTS "Account Numbers History Update" AFTER UPDATE ON "Account Numbers"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    SELECT 'Account Numbers', OLD."ID", NULL, 'update', 'Series',
           OLD."Series", NEW."Series"
    WHERE OLD."Series" IS NOT NEW."Series"
      AND NOT (coalesce(OLD."Series", '') = '' AND coalesce(NEW."Series", '') = '')
    UNION ALL
    SELECT 'Account Numbers', OLD."ID", NULL, 'update', 'Year',
           OLD."Year", NEW."Year"
    WHERE OLD."Year" IS NOT NEW."Year"
    UNION ALL
    SELECT 'Account Numbers', OLD."ID", NULL, 'update', 'Last',
           OLD."Last", NEW."Last"
    WHERE OLD."Last" IS NOT NEW."Last";
END;

CREATE TRIGGER IF NOT EXISTS "Account Numbers History Delete" AFTER DELETE ON "Account Numbers"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old")
    SELECT 'Account Numbers', OLD."ID", NULL, 'delete', NULL, NULL
    UNION ALL
    SELECT 'Account Numbers', OLD."ID", NULL, 'delete', 'ID', OLD."ID" WHERE OLD."ID" IS NOT NULL
    UNION ALL
    SELECT 'Account Numbers', OLD."ID", NULL, 'delete', 'Series', OLD."Series" WHERE OLD."Series" IS NOT NULL
    UNION ALL
    SELECT 'Account Numbers', OLD."ID", NULL, 'delete', 'Year', OLD."Year" WHERE OLD."Year" IS NOT NULL
    UNION ALL
    SELECT 'Account Numbers', OLD."ID", NULL, 'delete', 'Last', OLD."Last" WHERE OLD."Last" IS NOT NULL;
END;
-- END Accounts

-- BEGIN Mail
-- Messages to families, queued before any is sent: each holds its whole
-- text as it goes out (Message, with the Message-ID fixed when queued), so
-- a run that stops resumes with the same bytes. State is 'queued',
-- 'sending' (handed to the server, its answer not yet written), 'sent' or
-- 'failed'; Answer is the server's last reply.
CREATE TABLE IF NOT EXISTS "Mail Outbox" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Guardian" INTEGER,
    "Recipient" TEXT,
    "Subject" TEXT,
    "Body" TEXT,
    "Attachments" TEXT,
    "Message-ID" TEXT,
    "Message" BLOB,
    "State" TEXT,
    "Answer" TEXT,
    "Queued" TEXT,
    "Sent" TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS "Mail Outbox Message-ID" ON "Mail Outbox" ("Message-ID");
CREATE INDEX IF NOT EXISTS "Mail Outbox State" ON "Mail Outbox" ("State");
CREATE INDEX IF NOT EXISTS "Mail Outbox Guardian" ON "Mail Outbox" ("Guardian");

-- The message's own bytes stay out of the history: its parts are there.
CREATE TRIGGER IF NOT EXISTS "Mail Outbox History Insert" AFTER INSERT ON "Mail Outbox"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    VALUES ('Mail Outbox', NEW."ID", NULL, 'insert', NULL, NULL, NULL);
END;

CREATE TRIGGER IF NOT EXISTS "Mail Outbox History Update" AFTER UPDATE ON "Mail Outbox"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    SELECT 'Mail Outbox', OLD."ID", NULL, 'update', 'Guardian',
           OLD."Guardian", NEW."Guardian"
    WHERE OLD."Guardian" IS NOT NEW."Guardian"
    UNION ALL
    SELECT 'Mail Outbox', OLD."ID", NULL, 'update', 'Recipient',
           OLD."Recipient", NEW."Recipient"
    WHERE OLD."Recipient" IS NOT NEW."Recipient"
      AND NOT (coalesce(OLD."Recipient", '') = '' AND coalesce(NEW."Recipient", '') = '')
    UNION ALL
    SELECT 'Mail Outbox', OLD."ID", NULL, 'update', 'Subject',
           OLD."Subject", NEW."Subject"
    WHERE OLD."Subject" IS NOT NEW."Subject"
      AND NOT (coalesce(OLD."Subject", '') = '' AND coalesce(NEW."Subject", '') = '')
    UNION ALL
    SELECT 'Mail Outbox', OLD."ID", NULL, 'update', 'Body',
           OLD."Body", NEW."Body"
    WHERE OLD."Body" IS NOT NEW."Body"
      AND NOT (coalesce(OLD."Body", '') = '' AND coalesce(NEW."Body", '') = '')
    UNION ALL
    SELECT 'Mail Outbox', OLD."ID", NULL, 'update', 'Attachments',
           OLD."Attachments", NEW."Attachments"
    WHERE OLD."Attachments" IS NOT NEW."Attachments"
      AND NOT (coalesce(OLD."Attachments", '') = '' AND coalesce(NEW."Attachments", '') = '')
    UNION ALL
    SELECT 'Mail Outbox', OLD."ID", NULL, 'update', 'Message-ID',
           OLD."Message-ID", NEW."Message-ID"
    WHERE OLD."Message-ID" IS NOT NEW."Message-ID"
      AND NOT (coalesce(OLD."Message-ID", '') = '' AND coalesce(NEW."Message-ID", '') = '')
    UNION ALL
    SELECT 'Mail Outbox', OLD."ID", NULL, 'update', 'State',
           OLD."State", NEW."State"
    WHERE OLD."State" IS NOT NEW."State"
      AND NOT (coalesce(OLD."State", '') = '' AND coalesce(NEW."State", '') = '')
    UNION ALL
    SELECT 'Mail Outbox', OLD."ID", NULL, 'update', 'Answer',
           OLD."Answer", NEW."Answer"
    WHERE OLD."Answer" IS NOT NEW."Answer"
      AND NOT (coalesce(OLD."Answer", '') = '' AND coalesce(NEW."Answer", '') = '')
    UNION ALL
    SELECT 'Mail Outbox', OLD."ID", NULL, 'update', 'Queued',
           OLD."Queued", NEW."Queued"
    WHERE OLD."Queued" IS NOT NEW."Queued"
      AND NOT (coalesce(OLD."Queued", '') = '' AND coalesce(NEW."Queued", '') = '')
    UNION ALL
    SELECT 'Mail Outbox', OLD."ID", NULL, 'update', 'Sent',
           OLD."Sent", NEW."Sent"
    WHERE OLD."Sent" IS NOT NEW."Sent"
      AND NOT (coalesce(OLD."Sent", '') = '' AND coalesce(NEW."Sent", '') = '');
END;

CREATE TRIGGER IF NOT EXISTS "Mail Outbox History Delete" AFTER DELETE ON "Mail Outbox"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old")
    SELECT 'Mail Outbox', OLD."ID", NULL, 'delete', NULL, NULL
    UNION ALL
    SELECT 'Mail Outbox', OLD."ID", NULL, 'delete', 'ID', OLD."ID" WHERE OLD."ID" IS NOT NULL
    UNION ALL
    SELECT 'Mail Outbox', OLD."ID", NULL, 'delete', 'Guardian', OLD."Guardian" WHERE OLD."Guardian" IS NOT NULL
    UNION ALL
    SELECT 'Mail Outbox', OLD."ID", NULL, 'delete', 'Recipient', OLD."Recipient" WHERE OLD."Recipient" IS NOT NULL
    UNION ALL
    SELECT 'Mail Outbox', OLD."ID", NULL, 'delete', 'Subject', OLD."Subject" WHERE OLD."Subject" IS NOT NULL
    UNION ALL
    SELECT 'Mail Outbox', OLD."ID", NULL, 'delete', 'Body', OLD."Body" WHERE OLD."Body" IS NOT NULL
    UNION ALL
    SELECT 'Mail Outbox', OLD."ID", NULL, 'delete', 'Attachments', OLD."Attachments" WHERE OLD."Attachments" IS NOT NULL
    UNION ALL
    SELECT 'Mail Outbox', OLD."ID", NULL, 'delete', 'Message-ID', OLD."Message-ID" WHERE OLD."Message-ID" IS NOT NULL
    UNION ALL
    SELECT 'Mail Outbox', OLD."ID", NULL, 'delete', 'State', OLD."State" WHERE OLD."State" IS NOT NULL
    UNION ALL
    SELECT 'Mail Outbox', OLD."ID", NULL, 'delete', 'Answer', OLD."Answer" WHERE OLD."Answer" IS NOT NULL
    UNION ALL
    SELECT 'Mail Outbox', OLD."ID", NULL, 'delete', 'Queued', OLD."Queued" WHERE OLD."Queued" IS NOT NULL
    UNION ALL
    SELECT 'Mail Outbox', OLD."ID", NULL, 'delete', 'Sent', OLD."Sent" WHERE OLD."Sent" IS NOT NULL;
END;
-- END Mail

-- Whether a guardian may be e-mailed: on unless the office turns it off
-- (a guardian without an address is left out anyway). Null reads as on, so
-- a row written without it keeps the default's meaning. The upgrade adds
-- these two columns where they are missing (SQLite has no ADD COLUMN IF NOT
-- EXISTS), then runs the section below.
ALTER TABLE "Guardians" ADD COLUMN "May E-mail" INTEGER DEFAULT 1;
-- The run that is handing a message over: "host pid token", so that a run
-- tells its own messages from another desk's and from a run that is gone.
ALTER TABLE "Mail Outbox" ADD COLUMN "Claim" TEXT;

-- BEGIN Mail recipients
-- Which students each message is about, for the log per student.
CREATE TABLE IF NOT EXISTS "Mail Outbox Students" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Message" INTEGER NOT NULL,
    "Student" INTEGER NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS "Mail Outbox Students Pair"
    ON "Mail Outbox Students" ("Student", "Message");
CREATE INDEX IF NOT EXISTS "Mail Outbox Students Message"
    ON "Mail Outbox Students" ("Message");

CREATE TRIGGER IF NOT EXISTS "Guardians History May E-mail" AFTER UPDATE OF "May E-mail"
ON "Guardians" WHEN OLD."May E-mail" IS NOT NEW."May E-mail"
BEGIN
    INSERT INTO "History" ("Table", "Row", "Student", "Action", "Field", "Old", "New")
    VALUES ('Guardians', OLD."ID", NULL, 'update', 'May E-mail', OLD."May E-mail",
            NEW."May E-mail");
END;
-- END Mail recipients

-- BEGIN Leavers
-- The day a student left; a student without a row has not left. Apart from
-- the students' own table, whose columns the main list and its exports show.
-- An older register gets it on its upgrade.
CREATE TABLE IF NOT EXISTS "Students Left" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Student" INTEGER NOT NULL,
    "Left On" DATE NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS "Students Left Student" ON "Students Left" ("Student");
-- END Leavers

-- BEGIN School years
-- The levels in the school's order, each with the level its students move up
-- to (or the mark that they leave) and, when it has one, the room it is
-- taught in. Apart from "Levels", whose window shows every column it has.
CREATE TABLE IF NOT EXISTS "Level Order" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Level" INTEGER NOT NULL,
    "Position" INTEGER NOT NULL,
    "Next Level" INTEGER,
    "Leaves" INTEGER NOT NULL DEFAULT 0,
    "Room" TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS "Level Order Level" ON "Level Order" ("Level");

-- The school years, and each student's level and room in every one of them.
-- The current year is the one that starts last; the students' own row holds
-- its level and room as they are now.
CREATE TABLE IF NOT EXISTS "School Years" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Name" TEXT NOT NULL,
    "Starts" DATE NOT NULL,
    "Ends" DATE NOT NULL
);
CREATE TABLE IF NOT EXISTS "Student Years" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Student" INTEGER NOT NULL,
    "Year" INTEGER NOT NULL,
    "Level" TEXT,
    "Room" TEXT,
    "Repeats" INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX IF NOT EXISTS "Student Years Pair" ON "Student Years" ("Year", "Student");
CREATE INDEX IF NOT EXISTS "Student Years Student" ON "Student Years" ("Student");

-- The last move to a new year, with what it changed of each student, so
-- that it can be undone while nothing has changed since.
CREATE TABLE IF NOT EXISTS "Year Steps" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "From Year" INTEGER NOT NULL,
    "To Year" INTEGER NOT NULL,
    "Made At" TEXT NOT NULL,
    "History Mark" INTEGER NOT NULL DEFAULT 0,
    "Leavers Count" INTEGER NOT NULL DEFAULT 0,
    "Leavers Mark" INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS "Year Step Students" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Step" INTEGER NOT NULL,
    "Student" INTEGER NOT NULL,
    "Old Level" TEXT,
    "Old Room" TEXT,
    "New Level" TEXT,
    "New Room" TEXT,
    "Left On" DATE
);
CREATE UNIQUE INDEX IF NOT EXISTS "Year Step Students Pair"
    ON "Year Step Students" ("Step", "Student");

-- An older register with students starts its first year as the one holding
-- today (September to August), with every student still there at its level and
-- room. An empty one gets its year when it is first asked for.
INSERT INTO "School Years" ("Name", "Starts", "Ends")
SELECT y || '-' || (y + 1), y || '-09-01', (y + 1) || '-08-31'
FROM (SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) -
             CASE WHEN CAST(strftime('%m', 'now', 'localtime') AS INTEGER) < 9 THEN 1 ELSE 0
             END AS y)
WHERE EXISTS (SELECT 1 FROM "Students") AND NOT EXISTS (SELECT 1 FROM "School Years");
INSERT INTO "Student Years" ("Student", "Year", "Level", "Room")
SELECT s."ID", y."ID", s."Level", s."Room" FROM "Students" s, "School Years" y
WHERE y."ID" = (SELECT max("ID") FROM "School Years")
  AND NOT EXISTS (SELECT 1 FROM "Student Years" t WHERE t."Year" = y."ID")
  AND s."ID" NOT IN (SELECT "Student" FROM "Students Left" WHERE "Left On" < y."Starts");
-- END School years
