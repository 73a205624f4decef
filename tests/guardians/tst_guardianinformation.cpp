// The guardian window on its own: showing, saving, linking, its photo and its
// renamable labels, driven through the scripted interaction service.
#include "apperror.h"
#include "clickablelabel.h"
#include "connection.h"
#include "flatedit.h"
#include "frmguardianinformation.h"
#include "guardiantesting.h"
#include "photoframe.h"
#include "renamablelabels.h"
#include "testdb.h"
#include "twips.h"

#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

using namespace corvane;
using namespace corvane::test;

namespace {

// Turns a row ID into the decimal text that SelectedID, StudentID and the SQL conditions below
// expect; 42 becomes "42".
QString id(qint64 n)
{
    return QString::number(n);
}

// Shows a fresh guardian window on `selectedId` and runs `body` while it is open.
void withGuardian(ScriptedInteraction& si, const QString& selectedId, const QString& studentId,
                  std::function<void(frmGuardianInformation&)> body,
                  QString* selectedAfter = nullptr)
{
    frmGuardianInformation window;
    window.SelectedID = selectedId;
    window.StudentID = studentId;
    // The handler is queued before showModal so that it is waiting when the window is shown; on<>
    // fails the test if some other window shows up instead.
    si.modalHandlers.push_back(on<frmGuardianInformation>(body));
    interaction().showModal(&window, nullptr);
    // SelectedID is read only after showModal has returned, so it holds whatever the window ended
    // on, such as the new row's ID after a save.
    if (selectedAfter)
        *selectedAfter = window.SelectedID;
}

// A null QVariant means the guardian has no photo; otherwise the result holds the stored bytes.
QVariant storedPhoto(const TestDb& db, qint64 guardian)
{
    return db.scalar("SELECT Attachments FROM Guardians WHERE ID = ?", {guardian});
}

} // namespace

// QtTest calls initTestCase once and init before each test function and each data row, so every
// case starts with no settings file.
class TestGuardianInformation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void editBoxesFollowTheTable_data();
    void editBoxesFollowTheTable();
    void newGuardianIsStoredAsText_data();
    void newGuardianIsStoredAsText();
    void existingGuardian_data();
    void existingGuardian();
    void unreadablePhotoLeavesTheGuardianEditable();
    void saveAndNewKeepsLinkingToTheStudent();
    void failedPhotoOrLinkStoresNothing_data();
    void failedPhotoOrLinkStoresNothing();
    void refusedRowTakesNoPhotoAndNoLink();
    void photo_data();
    void photo();
    void linkIsMadeOnce();
    void unchangedSaveChangesNoByte();
    void labelsStartWithTheirDesignedCaptions();
    void renamedLabelIsStoredAndSurvivesReopening();

private:
    // Holds the settings file and the picture files written by the tests, all in one temporary
    // folder.
    QTemporaryDir m_dir;
};

void TestGuardianInformation::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Points CORVANE_SETTINGS_FILE at a file in the temporary folder, which init deletes, so a
    // label renamed by one test cannot carry over into another.
    qputenv("CORVANE_SETTINGS_FILE", (m_dir.path() + "/settings.ini").toLocal8Bit());
}

void TestGuardianInformation::init()
{
    // Removing a file that is not there just fails quietly, so the first test starts the same way
    // as the rest.
    QFile::remove(m_dir.path() + "/settings.ini");
}

// The index is the position in FlatEdit1, and it does not run top to bottom: Mobile Phone (y 3060)
// and Fax Number (y 3480) sit at 11 and 12, between Home Phone and Address.
void TestGuardianInformation::editBoxesFollowTheTable_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<bool>("multiLine");
    // Each entry gives x, y, width and height as passed to twips::rect, plus whether the box takes
    // several lines.
    const struct {
        const char* tag;
        int x, y, w, h;
        bool multi;
    } rows[] = {{"First Name", 2160, 120, 3735, 375, false},
                {"Last Name", 2160, 540, 3735, 375, false},
                {"Company", 2160, 960, 3735, 375, false},
                {"Job Title", 2160, 1380, 3735, 375, false},
                {"Business Phone", 2160, 2220, 3735, 375, false},
                {"Home Phone", 2160, 2640, 3735, 375, false},
                {"Address", 2160, 4500, 3735, 675, true},
                {"City", 2160, 5220, 3735, 375, false},
                {"State/Province", 2160, 5640, 3735, 375, false},
                {"ZIP/Postal Code", 2160, 6060, 3735, 375, false},
                {"Country/Region", 2160, 6480, 3735, 375, false},
                {"Mobile Phone", 2160, 3060, 3735, 375, false},
                {"Fax Number", 2160, 3480, 3735, 375, false},
                {"Notes", 6060, 3660, 5355, 3195, true},
                {"E-mail Address", 9120, 120, 2595, 375, false},
                {"Web Page", 9120, 540, 2595, 375, false}};
    // The bound must match the 16 entries of rows; the data rows are named like "13 Notes".
    for (int i = 0; i < 16; ++i)
        QTest::addRow("%d %s", i, rows[i].tag)
            << i << QString::fromLatin1(rows[i].tag)
            << twips::rect(rows[i].x, rows[i].y, rows[i].w, rows[i].h) << rows[i].multi;
}

void TestGuardianInformation::editBoxesFollowTheTable()
{
    QFETCH(int, index);
    QFETCH(QString, tag);
    QFETCH(QRect, place);
    QFETCH(bool, multiLine);
    frmGuardianInformation window;
    // The size check comes first so that indexing with 0 to 15 below stays in range.
    QCOMPARE(int(window.FlatEdit1.size()), 16);
    FlatEdit* box = window.FlatEdit1[size_t(index)];
    QCOMPARE(box->tag(), tag);
    QCOMPARE(box->parentWidget(), window.Frame1);
    QCOMPARE(box->geometry(), place);
    QCOMPARE(box->isMultiLine(), multiLine);
    QCOMPARE(window.Frame1->geometry(), twips::rect(120, 600, 11775, 6915));
}

void TestGuardianInformation::newGuardianIsStoredAsText_data()
{
    QTest::addColumn<QString>("openedWith");
    // An empty SelectedID and one that names no row should both end in an insert.
    QTest::newRow("opened empty") << QString();
    QTest::newRow("opened on a guardian that does not exist") << QString("999");
}

void TestGuardianInformation::newGuardianIsStoredAsText()
{
    QFETCH(QString, openedWith);
    TestDb db;
    ScriptedInteraction si;
    QString selectedAfter;
    withGuardian(
        si, openedWith, QString(),
        [&](frmGuardianInformation& g) {
            // IsEdit is false when no stored guardian was found, so saving adds a row.
            QVERIFY(!g.IsEdit);
            for (FlatEdit* box : g.FlatEdit1)
                QCOMPARE(box->text(), QString());
            // keyClicks types through the real editor widget, while the Notes box gets its two
            // lines through setText.
            QTest::keyClicks(g.FlatEdit1[0]->editor(), "Eve");
            QTest::keyClicks(g.FlatEdit1[1]->editor(), "Ng");
            g.FlatEdit1[13]->setText("first line\nsecond line");
            g.PushButton2->click(); // Save and Exit
            // After Save and Exit the window is hidden inside the handler, so showModal can
            // return.
            QVERIFY(!g.isVisible());
        },
        &selectedAfter);
    QCOMPARE(si.messages(), QStringList());
    QCOMPARE(db.count("Guardians"), 1);
    const qint64 created = db.scalar("SELECT ID FROM Guardians").toLongLong();
    // The new row must not take the ID the window was opened with.
    QVERIFY(created != 999);
    QCOMPARE(selectedAfter, id(created));
    // Three columns joined with "|" so a single scalar can compare them all at once.
    QCOMPARE(db.scalar("SELECT [First Name] || '|' || [Last Name] || '|' || Notes FROM Guardians")
                 .toString(),
             QString("Eve|Ng|first line\nsecond line"));
    // Empty boxes are stored as the empty text, never as null.
    QCOMPARE(db.scalar("SELECT quote(Company) || quote([Fax Number]) FROM Guardians").toString(),
             QString("''''"));
    // No photo was chosen, so Attachments stays null.
    QVERIFY(storedPhoto(db, created).isNull());
    // Opened without a student, it links nobody.
    QCOMPARE(db.count("Students and Guardians"), 0);
}

void TestGuardianInformation::existingGuardian_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("storedFirstName");
    QTest::addColumn<QString>("storedCompany");
    // When the guardian is saved, the empty Company box is stored as the empty text, replacing the
    // null.
    QTest::newRow("Save and Exit") << true << "Hallie"
                                   << "";
    // When it is not saved the row is untouched; coalesce in the query below turns the null
    // Company into "(null)".
    QTest::newRow("close box") << false << "Hal" << QString("(null)");
}

void TestGuardianInformation::existingGuardian()
{
    QFETCH(bool, save);
    QFETCH(QString, storedFirstName);
    QFETCH(QString, storedCompany);
    TestDb db;
    ScriptedInteraction si;
    const qint64 g =
        db.addGuardian({{"First Name", "Hal"}, {"Fax Number", "555-01"}, {"Company", QVariant()}});
    QString selectedAfter;
    withGuardian(
        si, id(g), QString(),
        [&](frmGuardianInformation& w) {
            // IsEdit is true because SelectedID names a stored row.
            QVERIFY(w.IsEdit);
            QCOMPARE(w.FlatEdit1[0]->text(), QString("Hal"));
            // Index 12 is the Fax Number box and index 2 is Company, as in the geometry table.
            QCOMPARE(w.FlatEdit1[12]->text(), QString("555-01"));
            QCOMPARE(w.FlatEdit1[2]->text(), QString()); // null shows as empty
            w.FlatEdit1[0]->setText("Hallie");
            // In the "close box" row the handler returns without clicking, so nothing is saved.
            if (save)
                w.PushButton2->click();
        },
        &selectedAfter);
    QCOMPARE(si.messages(), QStringList());
    // Only the guardian window was shown modally, with no other dialog.
    QCOMPARE(modalWindows(si), QStringList({"corvane::frmGuardianInformation"}));
    QCOMPARE(db.count("Guardians"), 1);
    // The selected ID stays the guardian's own, whether or not it was saved.
    QCOMPARE(selectedAfter, id(g));
    QCOMPARE(db.scalar("SELECT [First Name] FROM Guardians").toString(), storedFirstName);
    QCOMPARE(db.scalar("SELECT coalesce(Company, '(null)') FROM Guardians").toString(),
             storedCompany);
    // A box that was not touched keeps its stored value through the save.
    QCOMPARE(db.scalar("SELECT [Fax Number] FROM Guardians").toString(), QString("555-01"));
}

// A stored photo that cannot be shown is reported, and the guardian is still
// the one shown: saving changes it rather than adding a copy.
void TestGuardianInformation::unreadablePhotoLeavesTheGuardianEditable()
{
    TestDb db;
    ScriptedInteraction si;
    const qint64 g =
        db.addGuardian({{"First Name", "Uma"}, {"Attachments", QByteArray("not a picture")}});
    withGuardian(si, id(g), QString(), [&](frmGuardianInformation& w) {
        QVERIFY(w.IsEdit);
        // The window opens with no picture but still loaded the fields, so it is still editing
        // this guardian.
        QVERIFY(!w.Image1->hasPicture());
        QCOMPARE(w.FlatEdit1[0]->text(), QString("Uma"));
        w.FlatEdit1[1]->setText("Ure");
        w.PushButton2->click();
    });
    // Exactly one error, raised while loading; its routine name and number are whatever
    // formatErrorMessage is given.
    QCOMPARE(si.messages(),
             QStringList({formatErrorMessage("The stored photo cannot be shown: its data is not a "
                                             "picture.",
                                             "frmGuardianInformation", "Form_Load", 100)}));
    // Still one row, so the save updated the guardian and did not add a copy.
    QCOMPARE(db.count("Guardians"), 1);
    QCOMPARE(db.scalar("SELECT [Last Name] FROM Guardians").toString(), QString("Ure"));
    // No new photo was chosen, so the save leaves the unreadable bytes as they were.
    QCOMPARE(storedPhoto(db, g).toByteArray(), QByteArray("not a picture"));
}

void TestGuardianInformation::saveAndNewKeepsLinkingToTheStudent()
{
    TestDb db;
    ScriptedInteraction si;
    const qint64 s = db.addStudent({{"First Name", "Sam"}});
    QString selectedAfter;
    int refills = 0;
    frmGuardianInformation window;
    // With StudentID set, every save also links the saved guardian to this student.
    window.StudentID = id(s);
    window.onGuardianLinked = [&] { ++refills; };
    si.modalHandlers.push_back(on<frmGuardianInformation>([&](frmGuardianInformation& g) {
        g.FlatEdit1[0]->setText("One");
        // Save and New stores the row and keeps the window open with cleared boxes; SelectedID
        // then holds the row just saved, which is the highest ID.
        g.PushButton1->click(); // Save and New
        QVERIFY(g.isVisible());
        QVERIFY(!g.IsEdit);
        QCOMPARE(g.FlatEdit1[0]->text(), QString());
        QCOMPARE(g.SelectedID, db.scalar("SELECT max(ID) FROM Guardians").toString());
        g.FlatEdit1[0]->setText("Two");
        g.PushButton2->click();
    }));
    interaction().showModal(&window, nullptr);
    QCOMPARE(si.messages(), QStringList());
    QCOMPARE(db.count("Guardians"), 2);
    // Both guardians are linked to the student, and onGuardianLinked ran once for each link.
    QCOMPARE(db.count("Students and Guardians", "StudentID = " + id(s)), 2);
    QCOMPARE(refills, 2);
    QCOMPARE(window.SelectedID,
             db.scalar("SELECT ID FROM Guardians WHERE [First Name] = 'Two'").toString());
}

// A guardian with its photo and its link is one write: when the photo or
// the link fails, the save reports it and stores none of the three; the
// window keeps what was typed and chosen, and saving again stores them all.
void TestGuardianInformation::failedPhotoOrLinkStoresNothing_data()
{
    QTest::addColumn<QString>("fault");
    // "file": the chosen picture is gone by the time of the save; "photo": writing Attachments is
    // refused; "link": the link row is refused.
    QTest::newRow("photo file gone") << "file";
    QTest::newRow("photo refused by the database") << "photo";
    QTest::newRow("link refused") << "link";
}

void TestGuardianInformation::failedPhotoOrLinkStoresNothing()
{
    QFETCH(QString, fault);
    TestDb db;
    ScriptedInteraction si;
    const qint64 s = db.addStudent({{"First Name", "Sam"}});
    const QString photo = writePicture(m_dir.path(), "gone.bmp", Qt::blue);
    const QByteArray photoBytes = fileBytes(photo);
    si.fileAnswers.push_back(photo);
    QString expectedError;
    // The expected text uses the error QFile gives when opening a path that does not exist yet, so
    // it matches the platform's own wording.
    if (fault == "file") {
        QFile missing(photo + ".moved");
        missing.open(QIODevice::ReadOnly);
        expectedError = formatErrorMessage(
            QString("The picture file '%1' cannot be read: %2").arg(photo, missing.errorString()),
            "frmGuardianInformation", "SaveRecord", 108);
    } else if (fault == "photo") {
        // Fires on an update of Attachments after the guardian row exists; since no guardian may
        // remain afterwards, the row's insert has to be undone as well.
        db.conn()->exec("CREATE TRIGGER refuse AFTER UPDATE OF Attachments ON Guardians "
                        "BEGIN SELECT RAISE(ABORT, 'photo refused'); END");
        expectedError =
            formatErrorMessage("photo refused", "frmGuardianInformation", "SaveRecord", 108);
    } else {
        // Refuses the link row, which comes after the guardian and its photo.
        db.conn()->exec("CREATE TRIGGER refuse BEFORE INSERT ON [Students and Guardians] "
                        "BEGIN SELECT RAISE(ABORT, 'link refused'); END");
        expectedError =
            formatErrorMessage("link refused", "frmGuardianInformation", "SaveRecord", 110);
    }
    int refills = 0;
    frmGuardianInformation window;
    window.StudentID = id(s);
    window.onGuardianLinked = [&] { ++refills; };
    si.modalHandlers.push_back(on<frmGuardianInformation>([&](frmGuardianInformation& g) {
        g.FlatEdit1[0]->setText("Ivy");
        // Add Photo takes the file answer queued before the window was shown.
        g.PushButton3->click(); // Add Photo
        // The file is moved after it was chosen, so it existed when picked but is missing at save
        // time.
        if (fault == "file")
            QVERIFY(QFile::rename(photo, photo + ".moved"));
        g.PushButton2->click(); // Save and Exit fails
        QCOMPARE(si.errors(), QStringList({expectedError}));
        QVERIFY(g.isVisible());
        QCOMPARE(g.FlatEdit1[0]->text(), QString("Ivy"));
        // The failed save keeps the typed name and the chosen photo path, and SelectedID stays
        // "0", so saving again inserts a row.
        QCOMPARE(g.pendingPhotoPath(), photo);
        QVERIFY(!g.IsEdit);
        QCOMPARE(g.SelectedID, QString("0"));
        QCOMPARE(db.count("Guardians"), 0);
        QCOMPARE(db.count("Students and Guardians"), 0);
        // No guardian row and no link, so the linked callback has not run.
        QCOMPARE(refills, 0);

        // The user mends the cause and saves again.
        if (fault == "file")
            QVERIFY(QFile::rename(photo + ".moved", photo));
        else
            db.conn()->exec("DROP TRIGGER refuse");
        // Changes one more field before the second save, so the stored row shows it is a fresh
        // write and not a leftover.
        g.FlatEdit1[1]->setText("Ives");
        g.PushButton2->click();
        QVERIFY(!g.isVisible());
    }));
    interaction().showModal(&window, nullptr);
    // Over the whole run the only message is the single error from the failed save.
    QCOMPARE(si.messages(), QStringList({expectedError}));
    QCOMPARE(db.count("Guardians"), 1);
    const QString stored = db.scalar("SELECT ID FROM Guardians").toString();
    QCOMPARE(window.SelectedID, stored);
    QCOMPARE(db.scalar("SELECT [First Name] || ' ' || [Last Name] FROM Guardians").toString(),
             QString("Ivy Ives"));
    QCOMPARE(
        db.count("Students and Guardians", "StudentID = " + id(s) + " AND GuardianID = " + stored),
        1);
    QCOMPARE(db.count("Students and Guardians"), 1);
    QCOMPARE(refills, 1);
    // The stored photo equals the bytes read before any rename, so the file was read again on the
    // second save.
    QCOMPARE(storedPhoto(db, stored.toLongLong()).toByteArray(), photoBytes);
}

// A row the database refuses is reported once; its photo and link are not
// put on the guardian saved before it, and they follow once the row is stored.
void TestGuardianInformation::refusedRowTakesNoPhotoAndNoLink()
{
    TestDb db;
    ScriptedInteraction si;
    const qint64 s = db.addStudent({{"First Name", "Sam"}});
    const QString photo = writePicture(m_dir.path(), "second.bmp", Qt::magenta);
    QString first;
    withGuardian(si, QString(), id(s), [&](frmGuardianInformation& g) {
        g.FlatEdit1[0]->setText("First");
        g.PushButton1->click(); // Save and New
        // Holds the ID of the first guardian, saved before the trigger exists.
        first = g.SelectedID;
        // From here on every guardian insert is refused until the trigger is dropped.
        db.conn()->exec("CREATE TRIGGER refuse_guardians BEFORE INSERT ON Guardians "
                        "BEGIN SELECT RAISE(ABORT, 'guardian refused'); END");
        g.FlatEdit1[0]->setText("Second");
        si.fileAnswers.push_back(photo);
        g.PushButton3->click();
        g.PushButton2->click(); // Save and Exit is refused
        QVERIFY(g.isVisible());
        QVERIFY(!g.IsEdit);
        // The refused insert leaves SelectedID on the first guardian, while IsEdit stays false so
        // the next save inserts.
        QCOMPARE(g.SelectedID, first);
        QCOMPARE(g.pendingPhotoPath(), photo);
        QCOMPARE(g.FlatEdit1[0]->text(), QString("Second"));
        db.conn()->exec("DROP TRIGGER refuse_guardians");
        g.PushButton2->click();
        QVERIFY(!g.isVisible());
    });
    QCOMPARE(si.messages(), QStringList({formatErrorMessage(
                                "guardian refused", "frmGuardianInformation", "SaveRecord", 104)}));
    QCOMPARE(db.count("Guardians"), 2);
    // The photo chosen for the refused row was not put on the first guardian, even though
    // SelectedID still named it.
    QVERIFY(storedPhoto(db, first.toLongLong()).isNull());
    const qint64 second =
        db.scalar("SELECT ID FROM Guardians WHERE [First Name] = 'Second'").toLongLong();
    QCOMPARE(storedPhoto(db, second).toByteArray(), fileBytes(photo));
    // The student has two links, one for each guardian, and the second guardian is linked exactly
    // once.
    QCOMPARE(db.count("Students and Guardians", "StudentID = " + id(s)), 2);
    QCOMPARE(db.count("Students and Guardians", "GuardianID = " + id(second)), 1);
}

void TestGuardianInformation::photo_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("saveAndExit");
    // "old" and "new" name the picture file whose bytes should be stored.
    QTest::addColumn<QString>("stored"); // "none", "old" or "new"
    // Removal on a stored guardian is written at once, so closing without saving still leaves no
    // photo.
    QTest::newRow("removed from an existing guardian, then closed")
        << true << QStringList{"remove"} << false << "none";
    QTest::newRow("removed from an existing guardian, then saved")
        << true << QStringList{"remove"} << true << "none";
    QTest::newRow("chosen then removed before saving")
        << false << QStringList{"add", "remove"} << true << "none";
    // With no file answer queued the dialog returns nothing; the picture is cleared from view, yet
    // saving keeps the stored photo.
    QTest::newRow("Add Photo cancelled on an existing guardian")
        << true << QStringList{"cancel"} << true << "old";
    QTest::newRow("chosen for a new guardian") << false << QStringList{"add"} << true << "new";
    QTest::newRow("replacing the stored photo") << true << QStringList{"add"} << true << "new";
    // A chosen photo is written only by a save, so closing keeps the old one.
    QTest::newRow("chosen, closed without saving") << true << QStringList{"add"} << false << "old";
}

void TestGuardianInformation::photo()
{
    QFETCH(bool, existing);
    QFETCH(QStringList, actions);
    QFETCH(bool, saveAndExit);
    QFETCH(QString, stored);
    TestDb db;
    ScriptedInteraction si;
    const QString oldPhoto = writePicture(m_dir.path(), "old.bmp", Qt::red);
    const QString newPhoto = writePicture(m_dir.path(), "new.bmp", Qt::yellow);
    // Zero for a new guardian; after the window closes the ID comes from selectedAfter in every
    // case.
    qint64 g = 0;
    if (existing)
        g = db.addGuardian({{"First Name", "Pia"}, {"Attachments", fileBytes(oldPhoto)}});
    QString selectedAfter;
    withGuardian(
        si, existing ? id(g) : QString(), QString(),
        [&](frmGuardianInformation& w) {
            QCOMPARE(w.Image1->hasPicture(), existing);
            for (const QString& action : actions) {
                if (action == "add") {
                    si.fileAnswers.push_back(newPhoto);
                    w.PushButton3->click();
                    QVERIFY(w.Image1->hasPicture());
                    QCOMPARE(w.pendingPhotoPath(), newPhoto);
                } else if (action == "cancel") {
                    w.PushButton3->click(); // the dialog answers nothing
                    QVERIFY(!w.Image1->hasPicture());
                    QCOMPARE(w.pendingPhotoPath(), QString());
                } else {
                    w.PushButton4->click();
                    QVERIFY(!w.Image1->hasPicture());
                    QCOMPARE(w.pendingPhotoPath(), QString());
                    // On a stored guardian the removal is written at once.
                    if (existing)
                        QVERIFY(storedPhoto(db, g).isNull());
                }
            }
            if (saveAndExit)
                w.PushButton2->click();
        },
        &selectedAfter);
    QCOMPARE(si.messages(), QStringList());
    // Each row ends with one guardian: every new-guardian row saves, and every existing one was
    // stored beforehand.
    QCOMPARE(db.count("Guardians"), 1);
    const qint64 guardian = selectedAfter.toLongLong();
    const QVariant photo = storedPhoto(db, guardian);
    if (stored == "none")
        QVERIFY(photo.isNull());
    else
        QCOMPARE(photo.toByteArray(), fileBytes(stored == "old" ? oldPhoto : newPhoto));
    // Reopened, the window shows what is stored.
    withGuardian(si, id(guardian), QString(), [&](frmGuardianInformation& w) {
        QCOMPARE(w.Image1->hasPicture(), stored != "none");
        if (stored != "none")
            QCOMPARE(w.Image1->picture().pixelColor(0, 0),
                     QColor(stored == "old" ? Qt::red : Qt::yellow));
    });
}

// Opening a guardian and saving it without a change changes no byte of it:
// line ends, no-break spaces and long names stay as they were stored.
void TestGuardianInformation::unchangedSaveChangesNoByte()
{
    TestDb db;
    ScriptedInteraction si;
    // CRLF line ends, a no-break space (U+00A0) and a 33000-character name, any of which could
    // change if a save rewrote them.
    const QVariantMap stored = {{"Notes", "Call after 5\r\nNot on Fridays\r\n"},
                                {"Address", QString("2\u00a0Mill Lane\r\nUpper Floor")},
                                {"Last Name", QString(33000, 'x')}};
    const qint64 g = db.addGuardian(stored);
    // Save and Exit with no edits.
    withGuardian(si, id(g), QString(), [](frmGuardianInformation& w) { w.PushButton2->click(); });
    QCOMPARE(si.messages(), QStringList());
    // Casting to BLOB compares the raw stored bytes with the UTF-8 of each value, so a CRLF turned
    // into LF or any other change shows up.
    for (auto it = stored.begin(); it != stored.end(); ++it)
        QCOMPARE(db.scalar("SELECT CAST(" + quoteIdentifier(it.key()) +
                               " AS BLOB) FROM Guardians WHERE ID = ?",
                           {g})
                     .toByteArray(),
                 it.value().toString().toUtf8());
}

void TestGuardianInformation::linkIsMadeOnce()
{
    TestDb db;
    ScriptedInteraction si;
    const qint64 s = db.addStudent({{"First Name", "Sam"}});
    const qint64 g = db.addGuardian({{"First Name", "Gil"}});
    frmGuardianInformation window;
    int refills = 0;
    window.onGuardianLinked = [&] { ++refills; };
    // Called directly, without showing the window; the first call makes the link and runs
    // onGuardianLinked once.
    window.AddGuardianToStudent(id(g), id(s));
    QCOMPARE(si.messages(), QStringList());
    QCOMPARE(refills, 1);
    // The second call for the same pair shows an OK message with the application title and no
    // icon, and adds neither a link nor a callback.
    window.AddGuardianToStudent(id(g), id(s));
    QCOMPARE(si.messages(), QStringList({"Guardian is already on the list"}));
    QCOMPARE(si.prompts.last().title, applicationTitle());
    QCOMPARE(si.prompts.last().buttons, MsgButtons::Ok);
    QCOMPARE(si.prompts.last().icon, MsgIcon::None);
    QCOMPARE(refills, 1);
    QCOMPARE(db.count("Students and Guardians"), 1);
    QCOMPARE(
        db.count("Students and Guardians", "StudentID = " + id(s) + " AND GuardianID = " + id(g)),
        1);
}

namespace {

// Label index to designed caption; 15 and 16 are not used. The order is what LabelsIndex reports
// and what the stored settings text follows.
const QList<QPair<int, QString>> guardianLabels = {
    {0, "First Name"},      {1, "Last Name"},      {2, "Company"},         {3, "Job Title"},
    {4, "Phone Numbers"},   {5, "Business Phone"}, {6, "Home Phone"},      {7, "Address"},
    {8, "Street"},          {9, "City"},           {10, "State/Province"}, {11, "Zip/Postal Code"},
    {12, "Country/Region"}, {13, "Email"},         {14, "Web Page"},       {17, "Notes"},
    {18, "Mobile Phone"},   {19, "Fax Number"}};

} // namespace

void TestGuardianInformation::labelsStartWithTheirDesignedCaptions()
{
    TestDb db;
    ScriptedInteraction si;
    withGuardian(si, QString(), QString(), [&](frmGuardianInformation& w) {
        QStringList indexes;
        for (const auto& [index, caption] : guardianLabels) {
            indexes << QString::number(index);
            // Checked for null before its text is read.
            QVERIFY(w.Label1->label(index));
            QCOMPARE(w.Label1->label(index)->text(), caption);
        }
        QCOMPARE(w.Label1->LabelsIndex(), indexes);
        QVERIFY(!w.Label1->label(15));
        QVERIFY(!w.Label1->label(16));
        // Each field label sits on the panel, on the line of its box.
        QCOMPARE(w.Label1->label(19)->parentWidget(), w.Frame1);
        // Label 19 (Fax Number) lies left of box 12, with vertical centres less than 4 pixels
        // apart.
        QVERIFY(w.Label1->label(19)->geometry().right() < w.FlatEdit1[12]->geometry().left());
        QVERIFY(qAbs(w.Label1->label(19)->geometry().center().y() -
                     w.FlatEdit1[12]->geometry().center().y()) < 4);
    });
    // No label was renamed, so nothing is written to the settings.
    QVERIFY(!settingsStore()->contains("frmGuardianInformationLabel"));
}

void TestGuardianInformation::renamedLabelIsStoredAndSurvivesReopening()
{
    TestDb db;
    ScriptedInteraction si;
    withGuardian(si, QString(), QString(), [&](frmGuardianInformation& w) {
        // The answer is queued before the click, so the rename prompt gets "Fax".
        si.inputAnswers.push_back("Fax");
        QTest::mouseClick(w.Label1->label(19), Qt::LeftButton);
        QCOMPARE(w.Label1->label(19)->text(), QString("Fax"));
    });
    // The first prompt is the modal guardian window itself, and the second is the rename question.
    QCOMPARE(si.prompts.size(), 2);
    const Prompt& asked = si.prompts[1];
    QCOMPARE(asked.kind, Prompt::Kind::Input);
    QCOMPARE(asked.text, QString("Would you like to rename this field?"));
    QCOMPARE(asked.title, applicationTitle());
    // The question starts with the label's current caption.
    QCOMPARE(asked.preset, QString("Fax Number"));

    // Every label is stored, not just the renamed one: the caption, "***---***", the index, then
    // the separator literal; the entry for label 0 begins "First Name***---***0".
    QString expected;
    for (const auto& [index, caption] : guardianLabels)
        expected += (index == 19 ? QString("Fax") : caption) + "***---***" +
                    QString::number(index) + "\\\\\\\\\\------/////";
    QCOMPARE(settingsStore()->value("frmGuardianInformationLabel").toString(), expected);
    // The key is per window, so the student window's key is left untouched.
    QVERIFY(!settingsStore()->contains("frmStudentInformationLabel"));

    // A fresh window reads the stored captions: label 19 shows the new name and the others keep
    // theirs.
    withGuardian(si, QString(), QString(), [&](frmGuardianInformation& w) {
        QCOMPARE(w.Label1->label(19)->text(), QString("Fax"));
        QCOMPARE(w.Label1->label(17)->text(), QString("Notes"));
    });
    QCOMPARE(si.errors(), QStringList());
}

// Creates the application object and runs every private slot of the class.
QTEST_MAIN(TestGuardianInformation)
#include "tst_guardianinformation.moc"
