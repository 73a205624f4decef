// The report menu over a real database: which rows each report prints, how
// the main list's search narrows them, the previews it opens, and the
// attendance-by-date window, driven through the main window and the scripted
// interaction service.
#include "apperror.h"
#include "connection.h"
#include "environment.h"
#include "form1.h"
#include "frmattendancebydate.h"
#include "nameorder.h"
#include "reportcatalogue.h"
#include "reportpreview.h"
#include "scriptedinteraction.h"
#include "shortdate.h"
#include "testdb.h"
#include "testserver.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>
#include <memory>

using namespace corvane;
using namespace corvane::reports;
using namespace corvane::test;

namespace {

// Five students, four guardians (three linked, one not) and attendance on
// some days of March 2024. The three runs of blanks sit in fields that only
// some of the searches look at.
struct Register {
    // Each test builds its own register, which lasts as long as this object.
    TestDb db;
    qint64 ann, bob, cy, dee, eve;

    Register()
    {
        // Ann is found by "smith" through her last name, by "peanuts" through her allergy and by
        // "dublin" through her city.
        ann = db.addStudent({{"First Name", "Ann"},
                             {"Last Name", "Smith"},
                             {"Level", "Grade 2"},
                             {"Room", "B"},
                             {"City", "Dublin"},
                             {"Allergies", "Peanuts"},
                             {"Physician Name", "Dr Jones"}});
        // A lower-case name sorts among the others, not after them.
        bob = db.addStudent({{"First Name", "bob"},
                             {"Last Name", "O'Neil"},
                             {"Level", "Grade 1"},
                             {"Room", "A"},
                             {"Physician Name", "Dr Smith"}});
        // Cy's address holds a run of three blanks, and only his e-mail contains "smith". So
        // reports that search e-mail find him for "smith", and the address book finds him for
        // blanks.
        cy = db.addStudent({{"First Name", "Cy"},
                            {"Last Name", "Young"},
                            {"Level", "Grade 1"},
                            {"Room", "B"},
                            {"Address", "1   Main St"},
                            {"E-mail Address", "cy@smith.example"}});
        // Dee's notes and allergies hold the other runs of blanks, so reports that search those
        // fields find her for a search of blanks.
        dee = db.addStudent({{"First Name", "Dee"},
                             {"Last Name", "Adams"},
                             {"Level", "Grade 2"},
                             {"Room", "A"},
                             {"Notes", "late   pickups"},
                             {"Allergies", "dust   mites"}});
        // "smith" matches Eve only inside her last name, Smithers.
        eve = db.addStudent({{"First Name", "Eve"},
                             {"Last Name", "Smithers"},
                             {"Level", "Grade 1"},
                             {"Room", "A"}});

        const qint64 gail = db.addGuardian({{"First Name", "Gail"}, {"Last Name", "Smith"}});
        const qint64 hal = db.addGuardian({{"First Name", "Hal"}, {"Last Name", "Smith"}});
        const qint64 ida = db.addGuardian({{"First Name", "Ida"}, {"Last Name", "Young"}});
        // Jo is linked to no one: the guardian report lists four guardians, while the emergency
        // report shows three under students.
        db.addGuardian({{"First Name", "Jo"}, {"Last Name", "Nobody"}});
        link(ann, gail, "Mother");
        link(cy, ida, "Aunt");
        // Hal's link comes after Cy's, so Ann's two links are not neighbouring rows.
        link(ann, hal, "Father");

        // March 2 has two entries (Ann and Cy) and March 3 none; attendanceByDate counts on both.
        attend(ann, "2024-03-01", "Present");
        attend(cy, "2024-03-02", "Absent");
        attend(ann, "2024-03-02", "Present");
        attend(cy, "2024-03-04", "Late");
        attend(ann, "2024-03-05", "Present");
    }

    void link(qint64 student, qint64 guardian, const char* relationship)
    {
        db.insert(
            "Students and Guardians",
            {{"StudentID", student}, {"GuardianID", guardian}, {"Relationship", relationship}});
    }
    void attend(qint64 student, const char* day, const char* status)
    {
        db.insert("Student Attendance",
                  {{"Student", student}, {"Attendance Date", day}, {"Status", status}});
    }
};

// Written in the order `sorted()` gives, so an unordered result can be compared after sorting. For
// example, "bob" falls between "Ann" and "Cy" because case is ignored.
const QStringList everyStudent = {"Ann Smith", "bob O'Neil", "Cy Young", "Dee Adams",
                                  "Eve Smithers"};
const QStringList everyGuardian = {"Gail Smith", "Hal Smith", "Ida Young", "Jo Nobody"};

// What a report printed in the column of one field box, in printing order.
// Labels that share the column (the emergency report's headings) are left out.
QStringList printedField(const std::vector<Page>& pages, const QString& layoutName,
                         const QString& field)
{
    // A missing layout or field comes back as a one-line text naming it, so the comparison fails
    // with that name visible.
    const Layout* layout = layoutByName(layoutName);
    if (!layout)
        return {QStringLiteral("no layout %1").arg(layoutName)};
    const Band* band = nullptr;
    Twips left = -1;
    // The first field box with this text fixes both the band and the column; `!band` stops later
    // matches from replacing it.
    for (const Band& b : layout->bands)
        for (const Control& c : b.controls)
            if (c.kind == ControlKind::FieldBox && c.text == field && !band) {
                band = &b;
                left = c.left;
            }
    if (!band)
        return {QStringLiteral("no field %1").arg(field)};
    // Labels in the same band and column are collected so their printed text can be dropped from
    // the result.
    QStringList labels;
    for (const Control& c : band->controls)
        if (c.kind == ControlKind::Label && c.left == left)
            labels << c.text;
    QStringList out;
    // Items are matched by band kind and by left edge measured from each page's margin, over every
    // page in order.
    for (const Page& page : pages)
        for (const PageItem& item : page.items)
            if (item.kind == PageItem::Kind::Text && item.band == band->kind &&
                item.rect.left() - page.margins.left == left && !labels.contains(item.text))
                out << item.text;
    return out;
}

QString nameFieldOf(int index)
{
    // Report 4 lists guardians, so its name column is "Guardian Name"; every other report prints
    // "Student Name".
    return index == 4 ? QStringLiteral("Guardian Name") : QStringLiteral("Student Name");
}

// The open previews, newest last.
QList<ReportPreview*> previews()
{
    QList<ReportPreview*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<ReportPreview*>(w); preview && preview->isVisible())
            out << preview;
    return out;
}

ReportPreview* previewTitled(const QString& title)
{
    for (ReportPreview* preview : previews())
        if (preview->windowTitle() == title)
            return preview;
    return nullptr;
}

void closePreviews()
{
    for (ReportPreview* preview : previews())
        preview->close();
    // Processes pending deferred deletions, so a preview deleted when closed is gone before the
    // next test looks for one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs a search in the main list the way the user does, through its input box.
void search(Form1& form, ScriptedInteraction& ui, const QString& text)
{
    // The answer is queued before the click, so the input box the button opens receives this text.
    ui.inputAnswers = {text};
    form.PushButton7_Click();
}

QStringList mainListNames(Form1& form)
{
    QStringList names;
    Recordset& rs = require(form.StudentRecord);
    for (int p = 0; p < rs.recordCount(); ++p)
        names << rs.valueAt(p, rs.fieldIndex("Student Name")).toString();
    return names;
}

// Six students of one name and six guardians of one name, apart by their
// address, city and phone; two of each are then changed, which moves their
// rows to the end of a server's table (a file keeps them in place).
void addNamesakes(TestDb& db)
{
    // The cities are added in this order while the street numbers run from 9 down to 4, so
    // ordering by address and ordering by ID disagree.
    const char* cities[] = {"Springfield", "Austin", "Boston", "Portland", "Dublin", "Zürich"};
    for (int i = 0; i < 6; ++i) {
        db.addStudent({{"First Name", "Jürgen"},
                       {"Last Name", "Harris"},
                       {"Level", "Grade 3"},
                       {"Room", "B"},
                       {"Address", QString("%1 Maple Street").arg(9 - i)},
                       {"City", cities[i]}});
        db.addGuardian({{"First Name", "Alex"},
                        {"Last Name", "Lee"},
                        {"Home Phone", QString("555-01%1").arg(9 - i)},
                        {"City", cities[i]}});
    }
    // Rewrites the rows with IDs 1 and 3; what the reports print must not depend on where the
    // engine keeps rewritten rows.
    db.conn()->exec("UPDATE Students SET Notes = 'changed' WHERE ID IN (1, 3)");
    db.conn()->exec("UPDATE Guardians SET Notes = 'changed' WHERE ID IN (1, 3)");
}

// Every field of every row a report prints from, in its order.
QStringList reportRowsOf(int index)
{
    // Prepares report `index` without search or filter and returns each source row's fields joined
    // by " | ", so both engines' data can be compared before layout. The result is empty when the
    // report has no rows.
    ErrorTrap trap(QStringLiteral("Form1"), QStringLiteral("submnuReport_Click"));
    const PreparedReport report = prepareMenuReport(index, QString(), QString(), trapSteps(trap));
    QStringList out;
    if (!report.data.rows)
        return out;
    const ReportRows& rows = *report.data.rows;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList fields;
        for (int f = 0; f < rows.fieldCount(); ++f)
            fields << rows.value(r, f).toString();
        out << fields.join(" | ");
    }
    return out;
}

QStringList sorted(QStringList list)
{
    list.sort(Qt::CaseInsensitive);
    return list;
}

} // namespace

class TestReportCatalogue : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void withoutSearchEveryStudentPrintsOnce_data();
    void withoutSearchEveryStudentPrintsOnce();
    void guardiansPrintUnderTheirStudent();
    void namesPrintAsAReaderExpects_data();
    void namesPrintAsAReaderExpects();
    void levelsAndRoomsPrintAsAReaderExpects_data();
    void levelsAndRoomsPrintAsAReaderExpects();
    void searchNarrowsTheReports_data();
    void searchNarrowsTheReports();
    void wordsTypedNarrowTheReportsAlike_data();
    void wordsTypedNarrowTheReportsAlike();
    void rejectedFilterShowsTheReportUnfiltered();
    void contactNumber_data();
    void contactNumber();
    void previewsAreTitledAndLeaveTheListUsable_data();
    void previewsAreTitledAndLeaveTheListUsable();
    void choosingAgainRefreshesTheOpenPreview();
    void unreadableSourceIsReportedAndStillPreviews();
    void attendanceWindowOpensOnAllRecordsAndToday();
    void attendanceByDate_data();
    void attendanceByDate();
    void sameNamesPrintInOneOrderOnBothEngines_data();
    void sameNamesPrintInOneOrderOnBothEngines();

private:
    // Created by the first sameNames row and kept, so all four rows use one server.
    std::unique_ptr<TestServer> m_server;
};

void TestReportCatalogue::cleanup()
{
    // Runs after every test function and data row: it closes the previews left open and clears the
    // date fixed by the attendance window test.
    closePreviews();
    env::setToday({});
}

void TestReportCatalogue::withoutSearchEveryStudentPrintsOnce_data()
{
    QTest::addColumn<int>("index");
    // An empty list means the order is not checked, and the names are compared after sorting.
    QTest::addColumn<QStringList>("expected"); // empty: any order
    QTest::newRow("All Student") << 1 << everyStudent;
    QTest::newRow("Allergies and Medication") << 2 << everyStudent;
    QTest::newRow("Emergency and Contact Information") << 3 << QStringList();
    QTest::newRow("Student Address Book") << 5 << everyStudent;
    QTest::newRow("Student Phone List") << 7 << everyStudent;
    // Ordered by level, then room, then name: Grade 1 room A (bob, Eve), Grade 1 room B (Cy),
    // Grade 2 room A (Dee), Grade 2 room B (Ann).
    QTest::newRow("Student by Level")
        << 8 << QStringList{"bob O'Neil", "Eve Smithers", "Cy Young", "Dee Adams", "Ann Smith"};
    // Ordered by room, then level, then name: room A Grade 1 (bob, Eve), room A Grade 2 (Dee),
    // room B Grade 1 (Cy), room B Grade 2 (Ann).
    QTest::newRow("Student by Room")
        << 9 << QStringList{"bob O'Neil", "Eve Smithers", "Dee Adams", "Cy Young", "Ann Smith"};
}

void TestReportCatalogue::withoutSearchEveryStudentPrintsOnce()
{
    QFETCH(int, index);
    QFETCH(QStringList, expected);
    Register reg;
    ScriptedInteraction ui;
    ErrorTrap trap(QStringLiteral("Form1"), QStringLiteral("submnuReport_Click"));
    // Empty search and filter, so every student of the register is in the source.
    const PreparedReport report = prepareMenuReport(index, QString(), QString(), trapSteps(trap));
    QCOMPARE(ui.errors(), QStringList());
    const QStringList printed =
        printedField(report.layOut(), reportEntry(index)->layoutName, nameFieldOf(index));
    if (expected.isEmpty())
        QCOMPARE(sorted(printed), everyStudent);
    else
        QCOMPARE(printed, expected);
}

// The shaped source: each student with exactly the guardians linked to it,
// and a student without guardians still listed.
void TestReportCatalogue::guardiansPrintUnderTheirStudent()
{
    Register reg;
    ScriptedInteraction ui;
    ErrorTrap trap(QStringLiteral("Form1"), QStringLiteral("submnuReport_Click"));
    const PreparedReport report = prepareMenuReport(3, QString(), QString(), trapSteps(trap));
    QVERIFY(!trap.anyFailed());
    QMap<QString, QStringList> guardiansOf;
    QString student;
    for (const Page& page : report.layOut())
        for (const PageItem& item : page.items) {
            // Only items at the left margin are read: a group header carrying a student's name
            // opens that student, and each detail item after it is one of their guardians.
            if (item.kind != PageItem::Kind::Text || item.rect.left() != page.margins.left)
                continue;
            if (item.band == BandKind::GroupHeader && everyStudent.contains(item.text)) {
                student = item.text;
                // Indexing creates an empty entry, so a student without guardians still shows up
                // as a key.
                guardiansOf[student];
            } else if (item.band == BandKind::Detail) {
                guardiansOf[student] << item.text;
            }
        }
    QCOMPARE(sorted(guardiansOf.keys()), everyStudent);
    QCOMPARE(guardiansOf["Ann Smith"], QStringList({"Gail Smith", "Hal Smith"}));
    QCOMPARE(guardiansOf["Cy Young"], QStringList({"Ida Young"}));
    for (const char* alone : {"bob O'Neil", "Dee Adams", "Eve Smithers"})
        QVERIFY2(guardiansOf[alone].isEmpty(), alone);
}

void TestReportCatalogue::namesPrintAsAReaderExpects_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<People>("people");
    // Every report but the attendance one (6), crossed with every name-order case.
    for (int index : {1, 2, 3, 4, 5, 7, 8, 9})
        for (const NameOrderCase& c : nameOrderCases())
            QTest::addRow("%s: %s", qPrintable(reportEntry(index)->menuCaption), c.name)
                << index << c.people;
}

// Every report prints its names in the order of a register; those without a
// level or a room (8, 9) by name alone, the guardians (4) by their name.
void TestReportCatalogue::namesPrintAsAReaderExpects()
{
    QFETCH(int, index);
    QFETCH(People, people);
    TestDb db;
    ScriptedInteraction ui;
    for (const QVariantMap& names : enteredLastFirst(people))
        index == 4 ? db.addGuardian(names) : db.addStudent(names);
    ErrorTrap trap(QStringLiteral("Form1"), QStringLiteral("submnuReport_Click"));
    const PreparedReport report = prepareMenuReport(index, QString(), QString(), trapSteps(trap));
    QCOMPARE(ui.errors(), QStringList());
    QStringList expected;
    for (const QString& name : displayNames(people))
        if (!name.trimmed().isEmpty()) // a null or empty name prints nothing
            expected << name.trimmed();
    QStringList printed;
    for (const QString& name :
         printedField(report.layOut(), reportEntry(index)->layoutName, nameFieldOf(index)))
        printed << name.trimmed();
    QCOMPARE(printed, expected);
}

void TestReportCatalogue::levelsAndRoomsPrintAsAReaderExpects_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<QVariantList>>("students"); // level, room, name; entered in this order
    QTest::addColumn<QStringList>("expected");
    // A null QVariant stands for no level at all, as distinct from the empty text "".
    const QVariant null;
    QTest::newRow("by level: numbers in a level count as numbers")
        << 8 << QList<QVariantList>{{"Grade 10", "A", "Ann"}, {"Grade 9", "A", "Bob"}}
        << QStringList{"Bob", "Ann"};
    QTest::newRow("by level: an accented level among the others")
        << 8 << QList<QVariantList>{{"Zenith", "A", "Ann"}, {"Élan", "A", "Bob"}}
        << QStringList{"Bob", "Ann"};
    QTest::newRow("by level: levels equal but for case are one level, then by room")
        << 8 << QList<QVariantList>{{"Élan", "B", "Ann"}, {"élan", "A", "Bob"}}
        << QStringList{"Bob", "Ann"};
    // Cy, with no level, sorts before Bob, whose level is empty, and both come before "Alpha".
    QTest::newRow("by level: no level, then the empty level, first")
        << 8 << QList<QVariantList>{{"Alpha", "A", "Ann"}, {"", "A", "Bob"}, {null, "B", "Cy"}}
        << QStringList{"Cy", "Bob", "Ann"};
    QTest::newRow("by level: names within a level and room")
        << 8 << QList<QVariantList>{{"A", "1", "Zoë"}, {"A", "1", "Émile"}}
        << QStringList{"Émile", "Zoë"};
    QTest::newRow("by room: numbers in a room count as numbers")
        << 9 << QList<QVariantList>{{"A", "Room 10", "Ann"}, {"A", "Room 9", "Bob"}}
        << QStringList{"Bob", "Ann"};
    QTest::newRow("by room: rooms equal but for case are one room, then by level")
        << 9 << QList<QVariantList>{{"Beta", "Élysée", "Ann"}, {"Alpha", "élysée", "Bob"}}
        << QStringList{"Bob", "Ann"};
    QTest::newRow("by room: names within a room and level")
        << 9 << QList<QVariantList>{{"A", "1", "Zuniga"}, {"A", "1", "Łoś"}, {"A", "1", "amy"}}
        << QStringList{"amy", "Łoś", "Zuniga"};
}

void TestReportCatalogue::levelsAndRoomsPrintAsAReaderExpects()
{
    QFETCH(int, index);
    QFETCH(QList<QVariantList>, students);
    QFETCH(QStringList, expected);
    TestDb db;
    ScriptedInteraction ui;
    for (const QVariantList& s : students)
        db.addStudent({{"Level", s[0]}, {"Room", s[1]}, {"First Name", s[2]}});
    ErrorTrap trap(QStringLiteral("Form1"), QStringLiteral("submnuReport_Click"));
    const PreparedReport report = prepareMenuReport(index, QString(), QString(), trapSteps(trap));
    QCOMPARE(ui.errors(), QStringList());
    QCOMPARE(printedField(report.layOut(), reportEntry(index)->layoutName, "Student Name"),
             expected);
}

void TestReportCatalogue::searchNarrowsTheReports_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("expected");
    // When false, printed and expected names are compared after sorting both.
    QTest::addColumn<bool>("ordered");

    // The main list shows Ann, bob (his physician), Cy (his e-mail) and Eve.
    QTest::newRow("All Student: the main list's students by name")
        << "smith" << 1 << QStringList{"Ann Smith", "bob O'Neil", "Cy Young", "Eve Smithers"}
        << true;
    QTest::newRow("Student by Level: the same by level, room, name")
        << "smith" << 8 << QStringList{"bob O'Neil", "Eve Smithers", "Cy Young", "Ann Smith"}
        << true;
    // "grade 1" keeps bob, Eve and Cy, ordered with room A before room B.
    QTest::newRow("Student by Room: by room, level, name")
        << "grade 1" << 9 << QStringList{"bob O'Neil", "Eve Smithers", "Cy Young"} << true;
    QTest::newRow("Allergies and Medication")
        << "smith" << 2 << QStringList{"Ann Smith", "bob O'Neil", "Cy Young", "Eve Smithers"}
        << true;
    QTest::newRow("Student Phone List with an apostrophe")
        << "O'Neil" << 7 << QStringList{"bob O'Neil"} << true;
    // Its own five fields do not include the e-mail address.
    QTest::newRow("Emergency: its own fields")
        << "smith" << 3 << QStringList{"Ann Smith", "Eve Smithers", "bob O'Neil"} << false;
    QTest::newRow("Emergency with an apostrophe")
        << "O'Neil" << 3 << QStringList{"bob O'Neil"} << false;
    // Its own seven fields include neither physician nor e-mail.
    QTest::newRow("Address Book: its own fields")
        << "smith" << 5 << QStringList{"Ann Smith", "Eve Smithers"} << true;
    QTest::newRow("Address Book with an apostrophe")
        << "O'Neil" << 5 << QStringList{"bob O'Neil"} << true;
    QTest::newRow("Guardian Information ignores the search")
        << "smith" << 4 << everyGuardian << true;

    // The main list ignores a search for blanks only; the reports do not.
    QTest::newRow("blanks: All Student")
        << "   " << 1 << QStringList{"Cy Young", "Dee Adams"} << true;
    QTest::newRow("blanks: Emergency") << "   " << 3 << QStringList{"Dee Adams"} << false;
    QTest::newRow("blanks: Address Book") << "   " << 5 << QStringList{"Cy Young"} << true;
    QTest::newRow("blanks: Guardian Information") << "   " << 4 << everyGuardian << true;
}

void TestReportCatalogue::searchNarrowsTheReports()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QStringList, expected);
    QFETCH(bool, ordered);
    Register reg;
    ScriptedInteraction ui;
    Form1 form;
    // Loads the main list unfiltered before the search narrows it.
    form.BindToGrid(QString());
    search(form, ui, text);
    // The search text is kept exactly as typed, blanks included.
    QCOMPARE(form.SearchText, text);

    form.submnuReport_Click(index);
    QCOMPARE(ui.errors(), QStringList());
    ReportPreview* preview = previewTitled(reportEntry(index)->title);
    QVERIFY(preview);
    const QStringList printed =
        printedField(preview->pages(), reportEntry(index)->layoutName, nameFieldOf(index));
    if (ordered)
        QCOMPARE(printed, expected);
    else
        QCOMPARE(sorted(printed), sorted(expected));

    // The reports that take the main list's own filter show exactly its students.
    if (QList<int>{1, 2, 7, 8, 9}.contains(index) && !text.trimmed().isEmpty())
        QCOMPARE(sorted(printed), sorted(mainListNames(form)));
}

void TestReportCatalogue::wordsTypedNarrowTheReportsAlike_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("All Student: the main list's students")
        << "grade 1 smith" << 1 << QStringList{"bob O'Neil", "Cy Young", "Eve Smithers"};
    QTest::newRow("Student by Level")
        << "smith  grade 1" << 8 << QStringList{"bob O'Neil", "Eve Smithers", "Cy Young"};
    // The reports with fields of their own take the words over those fields.
    QTest::newRow("Emergency: a name and an allergy")
        << "peanuts smith" << 3 << QStringList{"Ann Smith"};
    QTest::newRow("Address Book: a name and a city")
        << "ann dublin" << 5 << QStringList{"Ann Smith"};
    QTest::newRow("Address Book: one word")
        << "smith" << 5 << QStringList{"Ann Smith", "Eve Smithers"};
}

// Search as you type narrows the reports as it narrows the list: every word
// found in one of the report's searched fields.
void TestReportCatalogue::wordsTypedNarrowTheReportsAlike()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QStringList, expected);
    Register reg;
    ScriptedInteraction ui;
    Form1 form;
    form.BindToGrid(QString());
    // Typing starts a search on its own; QTRY_COMPARE keeps the event loop running until
    // SearchText catches up or the time limit runs out.
    form.SearchBox->setText(text);
    QTRY_COMPARE(form.SearchText, text);
    form.submnuReport_Click(index);
    QCOMPARE(ui.errors(), QStringList());
    ReportPreview* preview = previewTitled(reportEntry(index)->title);
    QVERIFY(preview);
    const QStringList printed =
        printedField(preview->pages(), reportEntry(index)->layoutName, nameFieldOf(index));
    // The emergency report's order is not checked, so its names are sorted first.
    QCOMPARE(index == 3 ? sorted(printed) : printed, expected);
    if (index == 1 || index == 8)
        QCOMPARE(sorted(printed), sorted(mainListNames(form)));
}

// An expression the rows cannot take (here an apostrophe left single, so the
// pattern ends early) is reported, and the report shows every student.
void TestReportCatalogue::rejectedFilterShowsTheReportUnfiltered()
{
    Register reg;
    ScriptedInteraction ui;
    // The unpaired apostrophe inside the Like pattern makes the filter unreadable. Exactly one
    // error must name the handler and its step, and the preview must still list all five students.
    showReportFromMenu(1, "[Last Name] Like '*O'Neil*' ", "O'Neil", nullptr);
    const QStringList errors = ui.errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains("in Tessivar2021/08/31.Form1.submnuReport_Click at line 102"),
             qPrintable(errors[0]));
    ReportPreview* preview = previewTitled("All Students");
    QVERIFY(preview);
    QCOMPARE(printedField(preview->pages(), "rptAllStudent", "Student Name"), everyStudent);
}

void TestReportCatalogue::contactNumber_data()
{
    QTest::addColumn<QVariant>("mobile");
    QTest::addColumn<QVariant>("home");
    QTest::addColumn<QVariant>("business");
    QTest::addColumn<QString>("expected");
    const QVariant none;
    // With all three the parts are joined by "/"; the other rows fix each case with a missing
    // part. For example, mobile with business gives "m1//b3", and home alone gives "h2".
    QTest::newRow("all three") << QVariant("m1") << QVariant("h2") << QVariant("b3") << "m1/h2/b3";
    QTest::newRow("mobile and business") << QVariant("m1") << none << QVariant("b3") << "m1//b3";
    QTest::newRow("mobile only") << QVariant("m1") << none << none << "m1/";
    QTest::newRow("business only") << none << none << QVariant("b3") << "/b3";
    QTest::newRow("home only") << none << QVariant("h2") << none << "h2";
    QTest::newRow("none") << none << none << none << "";
    // Empty texts behave like missing ones: they give "/b3", just as the business-only row does.
    QTest::newRow("empty texts count as none")
        << QVariant("") << QVariant("") << QVariant("b3") << "/b3";
}

void TestReportCatalogue::contactNumber()
{
    QFETCH(QVariant, mobile);
    QFETCH(QVariant, home);
    QFETCH(QVariant, business);
    QFETCH(QString, expected);
    TestDb db;
    ScriptedInteraction ui;
    db.addGuardian({{"First Name", "Gail"},
                    {"Last Name", "Smith"},
                    {"E-mail Address", "gail@example.org"},
                    {"Mobile Phone", mobile},
                    {"Home Phone", home},
                    {"Business Phone", business}});
    ErrorTrap trap(QStringLiteral("Form1"), QStringLiteral("submnuReport_Click"));
    const PreparedReport report = prepareMenuReport(4, QString(), QString(), trapSteps(trap));
    QCOMPARE(ui.errors(), QStringList());
    const auto pages = report.layOut();
    QCOMPARE(printedField(pages, "rptGuardianInformation", "ContactNo"),
             expected.isEmpty() ? QStringList() : QStringList{expected});
    QCOMPARE(printedField(pages, "rptGuardianInformation", "Email"),
             QStringList{"gail@example.org"});
}

void TestReportCatalogue::previewsAreTitledAndLeaveTheListUsable_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("1") << 1 << "All Students" << false;
    QTest::newRow("2") << 2 << "Allergies and Medications" << false;
    QTest::newRow("3") << 3 << "Emergency and Contact Information" << false;
    QTest::newRow("4") << 4 << "Guardian Information" << false;
    // The address book is the only report laid out in landscape.
    QTest::newRow("5") << 5 << "Student Address Book" << true;
    QTest::newRow("7") << 7 << "Student Phone List" << false;
    QTest::newRow("8") << 8 << "Student By Level" << false;
    QTest::newRow("9") << 9 << "Student By Room" << false;
}

void TestReportCatalogue::previewsAreTitledAndLeaveTheListUsable()
{
    QFETCH(int, index);
    QFETCH(QString, title);
    QFETCH(bool, landscape);
    Register reg;
    ScriptedInteraction ui;
    Form1 form;
    form.BindToGrid(QString());
    form.submnuReport_Click(index);
    QCOMPARE(ui.errors(), QStringList());
    // Choosing a report records exactly one modeless prompt, titled like the preview.
    QCOMPARE(ui.prompts.size(), 1);
    QVERIFY(ui.prompts[0].kind == Prompt::Kind::Modeless);
    QCOMPARE(ui.prompts[0].title, title);
    ReportPreview* preview = previewTitled(title);
    QVERIFY(preview);
    QVERIFY(!preview->isModal());
    QVERIFY(preview->pageCount() >= 1);
    for (const Page& page : preview->pages())
        QCOMPARE(page.orientation() == Orientation::Landscape, landscape);
}

// A report chosen again shows the data as it is now, in the preview already open.
void TestReportCatalogue::choosingAgainRefreshesTheOpenPreview()
{
    Register reg;
    ScriptedInteraction ui;
    Form1 form;
    form.BindToGrid(QString());
    form.submnuReport_Click(7);
    ReportPreview* first = previewTitled("Student Phone List");
    QVERIFY(first);
    // The preview is moved off its first page before the same report is chosen again.
    first->showPage(1);
    reg.db.addStudent({{"First Name", "Fay"}, {"Last Name", "Newcomer"}});
    form.submnuReport_Click(7);
    // The second choice reuses the open preview rather than adding one, and that preview now lists
    // the new student.
    QCOMPARE(previews().size(), 1);
    QCOMPARE(previewTitled("Student Phone List"), first);
    QVERIFY(printedField(first->pages(), "rptStudentPhoneList", "Student Name")
                .contains("Fay Newcomer"));
}

// Without a source the error names the step, and the report still shows its
// headings, as the later steps run on no rows.
void TestReportCatalogue::unreadableSourceIsReportedAndStillPreviews()
{
    ScriptedInteraction ui;
    // Dropping the global connection leaves the report without a source.
    DbConnection.reset();
    showReportFromMenu(1, QString(), QString(), nullptr);
    QStringList errors = ui.errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains("Form1.submnuReport_Click at line 100"), qPrintable(errors[0]));
    ReportPreview* preview = previewTitled("All Students");
    QVERIFY(preview);
    // The later steps still run on no rows, giving one page with headings and no names.
    QCOMPARE(preview->pageCount(), 1);
    QVERIFY(printedField(preview->pages(), "rptAllStudent", "Student Name").isEmpty());
    closePreviews();

    // Forgets the first part's errors and prompts before the attendance report is tried the same
    // way.
    ui.clear();
    // Handlers are taken in order: this one presses the attendance window's show button, and the
    // next one captures the preview that button opens.
    ui.modalHandlers.push_back([](QWidget* w) {
        auto* window = qobject_cast<frmAttendanceByDate*>(w);
        QVERIFY(window);
        window->PushButton1->click();
    });
    int previewPages = -1;
    ui.modalHandlers.push_back([&](QWidget* w) {
        auto* preview = qobject_cast<ReportPreview*>(w);
        QVERIFY(preview);
        previewPages = preview->pageCount();
    });
    showReportFromMenu(6, QString(), QString(), nullptr);
    errors = ui.errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains("frmAttendanceByDate.PushButton1_Click at line 102"),
             qPrintable(errors[0]));
    QCOMPARE(previewPages, 1);
}

void TestReportCatalogue::attendanceWindowOpensOnAllRecordsAndToday()
{
    Register reg;
    ScriptedInteraction ui;
    // A fixed today, so both pickers must start at March 2, 2024.
    env::setToday([] { return QDate(2024, 3, 2); });
    Form1 form;
    bool handled = false;
    ui.modalHandlers.push_back([&](QWidget* w) {
        auto* window = qobject_cast<frmAttendanceByDate*>(w);
        QVERIFY(window);
        handled = true;
        QCOMPARE(window->windowTitle(), QString("Attendance By Date"));
        QVERIFY(!window->parentWidget()); // shown without an owner
        QCOMPARE(window->Option1[0]->text(), QString("All Records"));
        QCOMPARE(window->Option1[1]->text(), QString("Selected Date"));
        QVERIFY(window->Option1[0]->isChecked());
        for (QDateEdit* picker : window->DateTimePicker1) {
            QCOMPARE(picker->date(), QDate(2024, 3, 2));
            QVERIFY(!picker->isEnabled());
        }
        window->Option1[1]->click();
        for (QDateEdit* picker : window->DateTimePicker1)
            QVERIFY(picker->isEnabled());
        window->Option1[0]->click();
        for (QDateEdit* picker : window->DateTimePicker1)
            QVERIFY(!picker->isEnabled());
        // Close must hide the window, which ends its modal run.
        window->PushButton2->click(); // "Close"
        QVERIFY(!window->isVisible());
    });
    form.submnuReport_Click(6);
    QVERIFY(handled);
    QCOMPARE(ui.prompts.size(), 1);
    QVERIFY(ui.prompts[0].kind == Prompt::Kind::Modal);
    QCOMPARE(ui.errors(), QStringList());
}

void TestReportCatalogue::attendanceByDate_data()
{
    QTest::addColumn<bool>("selectedDate");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("days"); // ISO, as printed from top to bottom
    const QDate d1(2024, 3, 1), d2(2024, 3, 2), d3(2024, 3, 3), d4(2024, 3, 4);
    // The pickers are set to March 3, which has no entries; all five rows printing shows that "All
    // Records" ignores the pickers.
    QTest::newRow("all records, newest first")
        << false << d3 << d3
        << QStringList{"2024-03-05", "2024-03-04", "2024-03-02", "2024-03-02", "2024-03-01"};
    QTest::newRow("the same day in both pickers")
        << true << d2 << d2 << QStringList{"2024-03-02", "2024-03-02"};
    QTest::newRow("both ends included")
        << true << d1 << d2 << QStringList{"2024-03-02", "2024-03-02", "2024-03-01"};
    QTest::newRow("a range") << true << d2 << d4
                             << QStringList{"2024-03-04", "2024-03-02", "2024-03-02"};
    QTest::newRow("a day without entries") << true << d3 << d3 << QStringList();
    // When the start date is after the end date, no days match.
    QTest::newRow("from after to") << true << d4 << d2 << QStringList();
}

// Each preview is modal over the window, which stays open with its settings
// for the next one.
void TestReportCatalogue::attendanceByDate()
{
    QFETCH(bool, selectedDate);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, days);
    Register reg;
    ScriptedInteraction ui;
    QStringList expected;
    // Converted to the short date format the report prints.
    for (const QString& day : days)
        expected << formatShortDate(QDate::fromString(day, Qt::ISODate));

    QList<QStringList> printed;
    frmAttendanceByDate* window = nullptr;
    const auto capture = [&](QWidget* w) {
        auto* preview = qobject_cast<ReportPreview*>(w);
        QVERIFY(preview);
        QCOMPARE(preview->windowTitle(), QString("Attendance By Date"));
        // The preview must be owned by the attendance window, so it is modal over that window.
        QCOMPARE(preview->parentWidget(), window);
        printed << printedField(preview->pages(), "rptAttendanceByDate", "Attendance Date");
    };
    // The window's handler shows the report twice, checking between the two that the window is
    // still open, and then closes it. Each preview is handled by the next capture handler in turn.
    ui.modalHandlers.push_back([&](QWidget* w) {
        window = qobject_cast<frmAttendanceByDate*>(w);
        QVERIFY(window);
        window->Option1[selectedDate ? 1 : 0]->click();
        window->DateTimePicker1[0]->setDate(from);
        window->DateTimePicker1[1]->setDate(to);
        window->PushButton1->click();
        QVERIFY(window->isVisible());
        window->PushButton1->click();
        window->PushButton2->click();
    });
    ui.modalHandlers.push_back(capture);
    ui.modalHandlers.push_back(capture);
    showReportFromMenu(6, QString(), QString(), nullptr);

    QCOMPARE(ui.errors(), QStringList());
    QCOMPARE(printed.size(), 2);
    QCOMPARE(printed[0], expected);
    QCOMPARE(printed[1], expected);
}

void TestReportCatalogue::sameNamesPrintInOneOrderOnBothEngines_data()
{
    QTest::addColumn<int>("index");
    // Reports 1, 4, 5 and 8, the namesake cases checked on both engines.
    for (int index : {1, 4, 5, 8})
        QTest::addRow("%s", qPrintable(reportEntry(index)->menuCaption)) << index;
}

// People of the same name print in one order from a file and from a server:
// by their ID where the report reads it, otherwise by what else it prints.
void TestReportCatalogue::sameNamesPrintInOneOrderOnBothEngines()
{
    QFETCH(int, index);
    // The server is started once and reused by later data rows; if it could not start, its error
    // fails the test.
    if (!m_server)
        m_server = std::make_unique<TestServer>();
    QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
    ScriptedInteraction ui;
    QStringList onFile, onServer;
    {
        // Each register lives only inside its own block, and its report rows are read while it
        // exists.
        TestDb db;
        addNamesakes(db);
        onFile = reportRowsOf(index);
    }
    {
        const QString uri = m_server->createDatabase();
        QVERIFY2(!uri.isEmpty(), qPrintable(m_server->error()));
        TestDb db(uri);
        addNamesakes(db);
        onServer = reportRowsOf(index);
    }
    QCOMPARE(ui.errors(), QStringList());
    // All six namesakes are present, and the server gives back exactly the same rows in the same
    // order as the file.
    QCOMPARE(onFile.size(), 6);
    QCOMPARE(onServer, onFile);
    // Where the report reads the ID, the namesakes come in its order.
    if (index == 1 || index == 8) {
        // Reports 1 and 8 read the ID, so the cities must come out in the order the rows were
        // added, Springfield first.
        QStringList cities;
        for (const QString& row : onFile)
            for (const char* city :
                 {"Springfield", "Austin", "Boston", "Portland", "Dublin", "Zürich"})
                if (row.contains(QString::fromUtf8(city)))
                    cities << QString::fromUtf8(city);
        QCOMPARE(cities,
                 QStringList({"Springfield", "Austin", "Boston", "Portland", "Dublin", "Zürich"}));
    }
}

QTEST_MAIN(TestReportCatalogue)
#include "test_reportcatalogue.moc"
