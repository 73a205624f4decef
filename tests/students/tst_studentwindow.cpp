// The student window: loading, saving, the photo and the renamable labels,
// driven through the scripted interaction service.
#include "clickablelabel.h"
#include "connection.h"
#include "datagrid.h"
#include "datepicker.h"
#include "financialtab.h"
#include "flatedit.h"
#include "frmstudentinformation.h"
#include "moddatabase.h"
#include "photoframe.h"
#include "renamablelabels.h"
#include "scriptedinteraction.h"
#include "searchfilter.h"
#include "testdb.h"
#include "testpictures.h"
#include "twips.h"

#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

QString writePicture(const QTemporaryDir& dir, const QString& name, QColor colour)
{
    // A 6 × 4 picture of one colour, so pixelColor(0, 0) shows which picture a frame holds. The
    // save result is not checked.
    QImage img(6, 4, QImage::Format_RGB32);
    img.fill(colour);
    const QString path = dir.path() + "/" + name;
    img.save(path, "BMP");
    return path;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// One student window over a fresh database, with its own settings file.
struct Fixture {
    TestDb db;
    QTemporaryDir files;
    ScriptedInteraction ui;
    frmStudentInformation window;
    // Gives each fixture its own settings file, so captions renamed in one test never reach
    // another.
    Fixture() { qputenv("CORVANE_SETTINGS_FILE", (files.path() + "/settings.ini").toUtf8()); }

    // Shows the window for `id` and runs `body` while it is open.
    void open(const QString& id, const std::function<void(frmStudentInformation&)>& body)
    {
        // An empty id, or one of no stored student, opens an empty new student; a stored id opens
        // that record. body is queued as the handler for the modal showing and runs while the
        // window is open.
        window.SelectedID = id;
        ui.modalHandlers.push_back([&](QWidget*) { body(window); });
        interaction().showModal(&window, nullptr);
    }
    QVariant column(qint64 id, const QString& name)
    {
        // Column names hold spaces and slashes, hence quoteIdentifier.
        return db.scalar("SELECT " + quoteIdentifier(name) + " FROM Students WHERE ID = ?", {id});
    }
    QString storedLabels()
    {
        // Every caption of this window is stored under this one settings key.
        return settingsStore()->value("frmStudentInformationLabel").toString();
    }
};

// Compared whole, line breaks included, with the only message the failed duplicate save shows.
const QString duplicateMessage =
    "Error #1505: The changes you made were not successful because they would create duplicate "
    "values in the 'Student ID' field.\r\n\r\nPlease change the data in the 'Student ID' field "
    "and try again.\r\n\r\nPlease email support@brevant.com with a screenshot of this message if "
    "you have any questions.";

} // namespace

class TestStudentWindow : public QObject {
    Q_OBJECT

private slots:
    void opensEmptyForANewStudent_data();
    void opensEmptyForANewStudent();
    void showsAStoredStudent();
    void savingTwiceChangesOneRow();
    void duplicateStudentIdKeepsTheWindow();
    void saveAndNewEmptiesTheWindow();
    void cancelChangeRestoresTheStoredStudent();
    void removingThePhotoTakesEffectAtOnce();
    void cancelledBrowseLeavesTheStoredPhoto();
    void pendingPhotoNeverReachesAnotherStudent();
    void unreadablePicturesAreReported();
    void badIdentifierIsReported();
    void failedPhotoStoresNothing_data();
    void failedPhotoStoresNothing();
    void refusedPictureKeepsTheWindow_data();
    void refusedPictureKeepsTheWindow();
    void storedPictureThatCannotBeShown_data();
    void storedPictureThatCannotBeShown();
    void largeStoredPictureIsShownScaled();
    void unchangedSaveChangesNoByte_data();
    void unchangedSaveChangesNoByte();
    void editedTextKeepsItsLineEnds();
    void longTextIsNeverCut();
    void hostileTextIsStoredAndFoundLiterally_data();
    void hostileTextIsStoredAndFoundLiterally();
    void labelsStartWithDefaults();
    void renamingStoresEveryLabel();
    void renameAnswers_data();
    void renameAnswers();
    void storedCaptionsAreReadBack_data();
    void storedCaptionsAreReadBack();
    void financialControlsSitOnTheTabControl_data();
    void financialControlsSitOnTheTabControl();
};

void TestStudentWindow::opensEmptyForANewStudent_data()
{
    QTest::addColumn<QString>("id");
    // An empty id and the id of no stored student must give the same empty window.
    QTest::newRow("new") << "";
    QTest::newRow("no such student") << "999";
}

void TestStudentWindow::opensEmptyForANewStudent()
{
    QFETCH(QString, id);
    Fixture fx;
    fx.db.insert("Levels", {{"Title", "Grade 1"}});
    // FlatEdit1 holds every text box. The tag names the box that failed.
    fx.open(id, [](frmStudentInformation& w) {
        for (FlatEdit* box : w.FlatEdit1)
            QVERIFY2(box->text().isEmpty(), qPrintable(box->tag()));
        QVERIFY(!w.DateTimePicker1->hasDate());
        // The combo is filled from Levels, so the one level inserted gives a count of 1, yet
        // nothing is chosen.
        QVERIFY(w.DataCombo1->currentText().isEmpty());
        QCOMPARE(w.DataCombo1->count(), 1);
        QVERIFY(!w.Image1->hasPicture());
        QVERIFY(!w.IsEdit);
        // SelectedID becomes 0 for a new student, whichever id was asked for.
        QCOMPARE(w.SelectedID, QString("0"));
        QCOMPARE(w.TabControl1->currentIndex(), 0);
        QCOMPARE(w.TabControl1->tabText(4), QString("Attendance"));
    });
    QCOMPARE(fx.window.SelectedID, QString("0"));
    QVERIFY(fx.ui.errors().isEmpty());
}

void TestStudentWindow::showsAStoredStudent()
{
    Fixture fx;
    // Last Name is null, Level names no row of Levels, and Allergies holds a line break.
    qint64 id = fx.db.addStudent({{"First Name", "Ann"},
                                  {"Last Name", QVariant()},
                                  {"Student ID", "S-7"},
                                  {"Level", "Gone Level"},
                                  {"Date of Birth", "2012-03-04"},
                                  {"Allergies", "Peanuts\nPollen"}});
    fx.open(QString::number(id), [&](frmStudentInformation& w) {
        QVERIFY(w.IsEdit);
        // The boxes used: 0 First Name, 1 Last Name, 11 Student ID, 18 Allergies.
        QCOMPARE(w.FlatEdit1[0]->text(), QString("Ann"));
        QCOMPARE(w.FlatEdit1[1]->text(), QString("")); // null shows as empty
        QCOMPARE(w.FlatEdit1[11]->text(), QString("S-7"));
        QCOMPARE(w.FlatEdit1[18]->text(), QString("Peanuts\nPollen"));
        QCOMPARE(w.DateTimePicker1->date(), QDate(2012, 3, 4));
        // A level missing from Levels is still shown as stored.
        QCOMPARE(w.DataCombo1->currentText(), QString("Gone Level"));
    });
    QCOMPARE(fx.window.SelectedID, QString::number(id));
}

void TestStudentWindow::savingTwiceChangesOneRow()
{
    Fixture fx;
    fx.open("", [&](frmStudentInformation& w) {
        w.FlatEdit1[0]->setText("Zoë");
        // Text typed into the combo but absent from Levels is stored as it stands.
        w.DataCombo1->setEditText("Typed Level");
        // The first save inserts and sets IsEdit, so the second save updates that same row: one
        // row in all.
        w.PushButton3->click(); // "Save"
        QVERIFY(w.IsEdit);
        w.FlatEdit1[12]->setText("Room 5");
        w.DateTimePicker1->setDate(QDate(2010, 12, 31));
        w.PushButton3->click();
    });
    QCOMPARE(fx.db.count("Students"), 1);
    const qint64 id = fx.window.SelectedID.toLongLong();
    QVERIFY(id > 0);
    QCOMPARE(fx.column(id, "First Name").toString(), QString("Zoë"));
    QCOMPARE(fx.column(id, "Room").toString(), QString("Room 5"));
    QCOMPARE(fx.column(id, "Level").toString(), QString("Typed Level"));
    QCOMPARE(fx.column(id, "Date of Birth").toString(), QString("2010-12-31"));
    // An empty box stores the empty text, never null.
    QVERIFY(fx.column(id, "Notes").isValid());
    QCOMPARE(fx.column(id, "Notes").toString(), QString(""));
    QVERIFY(fx.ui.errors().isEmpty());

    // A picker without a date stores null.
    fx.open(QString::number(id), [](frmStudentInformation& w) {
        // A cleared picker must store null, not a date.
        w.DateTimePicker1->clear();
        w.PushButton2->click(); // "Save and Exit"
        // Save and Exit hides the window only when the save succeeds.
        QVERIFY(!w.isVisible());
    });
    QVERIFY(!fx.column(id, "Date of Birth").isValid());
}

void TestStudentWindow::duplicateStudentIdKeepsTheWindow()
{
    Fixture fx;
    fx.db.addStudent({{"First Name", "Ann"}, {"Student ID", "S-1"}});
    fx.open("", [&](frmStudentInformation& w) {
        w.FlatEdit1[0]->setText("Bob");
        w.FlatEdit1[11]->setText("S-1");
        // S-1 is Ann's, so the save fails with the duplicate message and the window stays open.
        w.PushButton2->click(); // "Save and Exit"
        QVERIFY(w.isVisible());
        QCOMPARE(fx.ui.messages(), QStringList(duplicateMessage));
        QCOMPARE(fx.ui.prompts.last().title, QString("Corvane"));
        QVERIFY(fx.ui.prompts.last().icon == MsgIcon::None);
        QCOMPARE(w.FlatEdit1[0]->text(), QString("Bob"));
        // No row was made, so the window still treats the record as new.
        QVERIFY(!w.IsEdit);
        // Corrected, the same window saves.
        w.FlatEdit1[11]->setText("S-2");
        w.PushButton2->click();
        QVERIFY(!w.isVisible());
    });
    // The two rows are Ann and Bob. The single message is the one from the first failure.
    QCOMPARE(fx.db.count("Students"), 2);
    QCOMPARE(fx.ui.messages().size(), 1);
}

void TestStudentWindow::saveAndNewEmptiesTheWindow()
{
    Fixture fx;
    int told = 0;
    // The callback counts each Save and New; it must fire exactly once.
    fx.window.onSaveAndNew = [&] { ++told; };
    fx.open("", [&](frmStudentInformation& w) {
        w.activateWindow();
        // The window must be active for the focus check below to be meaningful.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Tab 2 is chosen first, so the return to tab 0 can be seen.
        w.TabControl1->setCurrentIndex(2);
        w.FlatEdit1[0]->setText("First");
        w.PushButton1->click(); // "Save and New"
        QVERIFY(!w.IsEdit);
        QCOMPARE(w.SelectedID, QString("0"));
        QVERIFY(w.FlatEdit1[0]->text().isEmpty());
        QCOMPARE(w.TabControl1->currentIndex(), 0);
        // Focus goes back to the first box of the emptied window.
        QVERIFY(w.FlatEdit1[0]->editor()->hasFocus());
        w.FlatEdit1[0]->setText("Second");
        w.PushButton3->click();
    });
    QCOMPARE(told, 1);
    QCOMPARE(fx.db.count("Students"), 2);
    // Two rows holding both names: the second save made a new row instead of overwriting the
    // first.
    QCOMPARE(fx.db.scalar("SELECT group_concat([First Name]) FROM Students").toString(),
             QString("First,Second"));
}

void TestStudentWindow::cancelChangeRestoresTheStoredStudent()
{
    Fixture fx;
    qint64 id = fx.db.addStudent({{"First Name", "Ann"}});
    const QString red = writePicture(fx.files, "red.bmp", Qt::red);
    // The stored photo is red; the file the dialog returns is blue.
    fx.db.conn()->exec("UPDATE Students SET Attachments = ? WHERE ID = ?", {fileBytes(red), id});
    const QString blue = writePicture(fx.files, "blue.bmp", Qt::blue);
    // Each Add Photo click takes the next path in fileAnswers as the dialog's answer.
    fx.ui.fileAnswers = {blue};
    fx.open(QString::number(id), [&](frmStudentInformation& w) {
        QCOMPARE(w.Image1->picture().pixelColor(0, 0), QColor(Qt::red));
        w.FlatEdit1[0]->setText("Changed");
        w.PushButton21->click(); // "Add Photo": blue is pending
        QCOMPARE(w.Image1->picture().pixelColor(0, 0), QColor(Qt::blue));
        // Cancel Change reloads the stored record. Text and photo return, and the pending file is
        // dropped.
        w.PushButton4->click(); // "Cancel Change"
        QCOMPARE(w.FlatEdit1[0]->text(), QString("Ann"));
        QCOMPARE(w.Image1->picture().pixelColor(0, 0), QColor(Qt::red));
        QVERIFY(w.pendingPhotoPath().isEmpty());
        // This save writes the stored values back, so Attachments keep the red bytes.
        w.PushButton3->click(); // nothing pending is stored
    });
    QCOMPARE(fx.column(id, "Attachments").toByteArray(), fileBytes(red));
    QCOMPARE(fx.column(id, "First Name").toString(), QString("Ann"));

    // On a new student it empties the window.
    fx.open("", [](frmStudentInformation& w) {
        w.FlatEdit1[0]->setText("Typed");
        w.PushButton4->click();
        QVERIFY(w.FlatEdit1[0]->text().isEmpty());
        QVERIFY(!w.IsEdit);
    });
    // Still only Ann: cancelling a new student inserts nothing.
    QCOMPARE(fx.db.count("Students"), 1);
}

void TestStudentWindow::removingThePhotoTakesEffectAtOnce()
{
    Fixture fx;
    qint64 id = fx.db.addStudent({{"First Name", "Ann"}});
    const QString red = writePicture(fx.files, "red.bmp", Qt::red);
    fx.ui.fileAnswers = {red};
    fx.open(QString::number(id), [](frmStudentInformation& w) {
        w.PushButton21->click();
        w.PushButton3->click(); // stores the photo
        w.FlatEdit1[0]->setText("Not saved");
        // "-" deletes the stored photo from the register at once, without Save. The name typed
        // before it stays unsaved because Close does not save.
        w.PushButton22->click(); // "-"
        QVERIFY(!w.Image1->hasPicture());
        w.PushButton9->click(); // "Close" without saving
    });
    QVERIFY(fx.ui.errors().isEmpty());
    QVERIFY(!fx.column(id, "Attachments").isValid());
    QCOMPARE(fx.column(id, "First Name").toString(), QString("Ann"));

    // On a new student "-" only drops the chosen file.
    fx.ui.fileAnswers = {red};
    fx.open("", [](frmStudentInformation& w) {
        w.PushButton21->click();
        // Nothing is stored yet for a new student, so "-" only forgets the chosen file, and the
        // row saved below has no photo.
        w.PushButton22->click();
        w.FlatEdit1[0]->setText("New");
        w.PushButton3->click();
    });
    QVERIFY(!fx.db.scalar("SELECT Attachments FROM Students WHERE [First Name] = 'New'").isValid());
}

void TestStudentWindow::cancelledBrowseLeavesTheStoredPhoto()
{
    Fixture fx;
    qint64 id = fx.db.addStudent({{"First Name", "Ann"}});
    const QString red = writePicture(fx.files, "red.bmp", Qt::red);
    fx.db.conn()->exec("UPDATE Students SET Attachments = ? WHERE ID = ?", {fileBytes(red), id});
    fx.open(QString::number(id), [](frmStudentInformation& w) {
        // fileAnswers is empty, so the dialog returns no file. The frame ends up empty, yet the
        // save below leaves the stored bytes alone.
        w.PushButton21->click(); // the dialog is cancelled
        QVERIFY(!w.Image1->hasPicture());
        w.PushButton3->click();
        // Reloading shows the red photo again, so it was never removed.
        w.PushButton4->click();
        QVERIFY(w.Image1->hasPicture());
    });
    QCOMPARE(fx.column(id, "Attachments").toByteArray(), fileBytes(red));
}

void TestStudentWindow::pendingPhotoNeverReachesAnotherStudent()
{
    Fixture fx;
    qint64 a = fx.db.addStudent({{"First Name", "A"}});
    qint64 b = fx.db.addStudent({{"First Name", "B"}});
    fx.ui.fileAnswers = {writePicture(fx.files, "red.bmp", Qt::red)};
    fx.open(QString::number(a), [](frmStudentInformation& w) {
        w.PushButton21->click();
        QVERIFY(!w.pendingPhotoPath().isEmpty());
        // Closing without saving must discard the pending file.
        w.PushButton9->click(); // closed without saving
    });
    fx.open(QString::number(b), [](frmStudentInformation& w) {
        // The same window object opens on B with no pending file, so saving B stores no photo.
        QVERIFY(w.pendingPhotoPath().isEmpty());
        w.PushButton3->click();
    });
    QVERIFY(!fx.column(a, "Attachments").isValid());
    QVERIFY(!fx.column(b, "Attachments").isValid());
}

void TestStudentWindow::unreadablePicturesAreReported()
{
    Fixture fx;
    qint64 id = fx.db.addStudent({{"First Name", "Ann"}});
    // The stored bytes are no picture, so loading the record raises exactly one error.
    fx.db.conn()->exec("UPDATE Students SET Attachments = ? WHERE ID = ?",
                       {QByteArray("garbage bytes"), id});
    // A text file with a picture's extension.
    QFile text(fx.files.path() + "/notes.jpg");
    text.open(QIODevice::WriteOnly);
    text.write("not a picture");
    text.close();
    const QString blue = writePicture(fx.files, "blue.bmp", Qt::blue);
    // The first click gets the blue BMP, the second the text file.
    fx.ui.fileAnswers = {blue, text.fileName()};
    fx.open(QString::number(id), [&](frmStudentInformation& w) {
        // The stored photo could not be shown, yet the record is.
        QCOMPARE(fx.ui.errors().size(), 1);
        QVERIFY(fx.ui.errors()[0].contains("frmStudentInformation.Form_Load"));
        QCOMPARE(w.FlatEdit1[0]->text(), QString("Ann"));
        QVERIFY(w.IsEdit);
        w.PushButton21->click(); // blue
        w.PushButton21->click(); // not a picture
        QCOMPARE(fx.ui.errors().size(), 2);
        // The second choice fails in the Add Photo handler; the blue file chosen before stays
        // pending and shown.
        QVERIFY(fx.ui.errors()[1].contains(
            "in Tessivar2021/08/31.frmStudentInformation.PushButton21_Click at line 100"));
        QCOMPARE(w.pendingPhotoPath(), blue);
        QCOMPARE(w.Image1->picture().pixelColor(0, 0), QColor(Qt::blue));
        w.PushButton3->click();
    });
    QCOMPARE(fx.column(id, "Attachments").toByteArray(), fileBytes(blue));
}

void TestStudentWindow::badIdentifierIsReported()
{
    Fixture fx;
    // A SelectedID that is not a number gives exactly one error. That error starts with the id and
    // says it is not a valid record number.
    fx.open("1 OR 1=1", [&](frmStudentInformation& w) {
        Q_UNUSED(w);
        QCOMPARE(fx.ui.errors().size(), 1);
        QVERIFY(fx.ui.errors()[0].startsWith("'1 OR 1=1' is not a valid record number."));
    });
}

// A student and a newly chosen photo are one write. A failure while the
// photo is stored leaves neither a new student nor a changed one; the window
// keeps what was typed and the chosen photo, and saving again stores both.
void TestStudentWindow::failedPhotoStoresNothing_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("fault");
    QTest::newRow("new student, photo refused by the database") << false << "refused";
    QTest::newRow("new student, file gone after choosing") << false << "gone";
    QTest::newRow("new student, file no longer a picture") << false << "text";
    QTest::newRow("stored student, photo refused by the database") << true << "refused";
    QTest::newRow("stored student, file gone after choosing") << true << "gone";
}

void TestStudentWindow::failedPhotoStoresNothing()
{
    QFETCH(bool, existing);
    QFETCH(QString, fault);
    Fixture fx;
    // For a stored student these red bytes are the photo the failed save must leave untouched.
    const QByteArray oldPhoto = encodedPicture("BMP", Qt::red);
    const qint64 stored =
        existing ? fx.db.addStudent({{"First Name", "Ann"}, {"Attachments", oldPhoto}}) : 0;
    const QString blue = writePicture(fx.files, "blue.bmp", Qt::blue);
    const QByteArray blueBytes = fileBytes(blue);
    fx.ui.fileAnswers = {blue};
    // Sets the fault after the file is chosen, so it strikes during the save. The fault is one of
    // three: a trigger that aborts any update of Attachments, the file moved away, or the file
    // overwritten with text.
    auto breakIt = [&] {
        if (fault == "refused")
            fx.db.conn()->exec("CREATE TRIGGER refuse AFTER UPDATE OF Attachments ON Students "
                               "BEGIN SELECT RAISE(ABORT, 'photo refused'); END");
        else if (fault == "gone")
            QVERIFY(QFile::rename(blue, blue + ".moved"));
        else
            writeTestFile(fx.files.path(), "blue.bmp", "no longer a picture");
    };
    // Undoes breakIt, writing the original blue bytes back in the text case, so the second save
    // can succeed.
    auto mendIt = [&] {
        if (fault == "refused")
            fx.db.conn()->exec("DROP TRIGGER refuse");
        else if (fault == "gone")
            QVERIFY(QFile::rename(blue + ".moved", blue));
        else
            writeTestFile(fx.files.path(), "blue.bmp", blueBytes);
    };
    const QString opened = existing ? QString::number(stored) : QString();
    fx.open(opened, [&](frmStudentInformation& w) {
        w.FlatEdit1[0]->setText("Bea");
        w.FlatEdit1[11]->setText("S-9");
        // The box at index 11 holds Student ID.
        w.PushButton21->click(); // "Add Photo"
        breakIt();
        w.PushButton2->click(); // "Save and Exit" fails
        QVERIFY(w.isVisible());
        // One error, raised from SaveRecord.
        QCOMPARE(fx.ui.errors().size(), 1);
        QVERIFY(fx.ui.errors()[0].contains(
            "in Tessivar2021/08/31.frmStudentInformation.SaveRecord at line 110"));
        QCOMPARE(w.FlatEdit1[0]->text(), QString("Bea"));
        QCOMPARE(w.pendingPhotoPath(), blue);
        // Nothing of the failed write remains. A new student keeps id 0 and no row; a stored one
        // keeps its name, its empty Student ID and the red photo.
        QCOMPARE(w.IsEdit, existing);
        QCOMPARE(w.SelectedID, existing ? opened : QString("0"));
        QCOMPARE(fx.db.count("Students"), existing ? 1 : 0);
        if (existing) {
            QCOMPARE(fx.column(stored, "First Name").toString(), QString("Ann"));
            QCOMPARE(fx.column(stored, "Student ID").toString(), QString(""));
            QCOMPARE(fx.column(stored, "Attachments").toByteArray(), oldPhoto);
        }
        mendIt();
        // With the fault gone, the same window saves the typed text and the pending photo
        // together, and no further error is added.
        w.PushButton3->click(); // "Save"
        QCOMPARE(fx.ui.errors().size(), 1);
        QVERIFY(w.pendingPhotoPath().isEmpty());
        // A later change of the same student goes through the lock unhindered.
        w.FlatEdit1[12]->setText("Room 2");
        w.PushButton2->click();
        QVERIFY(!w.isVisible());
    });
    // In the end there is one row holding Bea, Room 2 and the blue bytes, on the same id when the
    // student already existed.
    QCOMPARE(fx.ui.errors().size(), 1);
    QCOMPARE(fx.db.count("Students"), 1);
    const qint64 id = fx.window.SelectedID.toLongLong();
    QVERIFY(!existing || id == stored);
    QCOMPARE(fx.column(id, "First Name").toString(), QString("Bea"));
    QCOMPARE(fx.column(id, "Room").toString(), QString("Room 2"));
    QCOMPARE(fx.column(id, "Attachments").toByteArray(), blueBytes);
}

// "Add Photo" with a file that cannot be taken: a message that names the
// file and says why, and the window as it was (the photo chosen before stays
// pending and is the one stored).
void TestStudentWindow::refusedPictureKeepsTheWindow_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // The four refusals are an empty file, a 640 × 480 JPEG with its last 300 bytes cut, a PNG
    // whose header claims 30000 × 30000, and a valid 50 MB BMP set against the 20 MB limit named
    // in its message.
    QTest::newRow("0 bytes") << QByteArray() << "is empty (0 bytes)";
    QTest::newRow("truncated JPEG")
        << encodedPicture("JPEG", Qt::green, {640, 480}).chopped(300) << "is damaged or incomplete";
    QTest::newRow("30,000 x 30,000 pixels")
        << pngClaiming(30000, 30000) << "is 30000 × 30000 pixels, too large to be shown";
    QTest::newRow("valid 50 MB BMP") << blackBmpOfAtLeast(50 * 1024 * 1024)
                                     << "is 50.0 MB, too large for a photo: a photo may be at "
                                        "most 20.0 MB.";
}

void TestStudentWindow::refusedPictureKeepsTheWindow()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    Fixture fx;
    const QString blue = writePicture(fx.files, "blue.bmp", Qt::blue);
    // bad.jpg carries this row's bytes, whatever their real format.
    const QString bad = writeTestFile(fx.files.path(), "bad.jpg", bytes);
    fx.ui.fileAnswers = {blue, bad};
    fx.open("", [&](frmStudentInformation& w) {
        w.FlatEdit1[0]->setText("Cy");
        w.PushButton21->click(); // blue
        w.PushButton21->click(); // refused
        QCOMPARE(fx.ui.errors().size(), 1);
        // Either opening is accepted, as long as it holds the path and this row's reason.
        QVERIFY2(fx.ui.errors()[0].startsWith("The file '" + bad + "' " + reason) ||
                     fx.ui.errors()[0].startsWith("The picture '" + bad + "' " + reason),
                 qPrintable(fx.ui.errors()[0]));
        QCOMPARE(w.pendingPhotoPath(), blue);
        QCOMPARE(w.Image1->picture().pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(w.FlatEdit1[0]->text(), QString("Cy"));
        // The new student is saved with the blue picture chosen first.
        w.PushButton2->click();
    });
    QCOMPARE(fx.ui.errors().size(), 1);
    QCOMPARE(fx.column(fx.window.SelectedID.toLongLong(), "Attachments").toByteArray(),
             fileBytes(blue));
}

// A bad picture stored by an older version or another program: the message
// says why, the frame stays empty, and the student is shown and can be saved
// without the photo being touched.
void TestStudentWindow::storedPictureThatCannotBeShown_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("reason");
    // The length 9 is needed because the bytes start with a zero: built from the literal alone,
    // the array would stop there and be empty.
    QTest::newRow("garbage") << QByteArray("\x00\x01garbage", 9) << "its data is not a picture.";
    QTest::newRow("header claiming 30,000 x 30,000")
        << pngClaiming(30000, 30000) << "it is 30000 × 30000 pixels";
    QTest::newRow("truncated JPEG") << encodedPicture("JPEG", Qt::green, {640, 480}).chopped(300)
                                    << "its data is damaged or incomplete.";
}

void TestStudentWindow::storedPictureThatCannotBeShown()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, reason);
    Fixture fx;
    const qint64 id = fx.db.addStudent({{"First Name", "Di"}, {"Attachments", stored}});
    fx.open(QString::number(id), [&](frmStudentInformation& w) {
        QCOMPARE(fx.ui.errors().size(), 1);
        QVERIFY2(fx.ui.errors()[0].startsWith("The stored photo cannot be shown: " + reason),
                 qPrintable(fx.ui.errors()[0]));
        QVERIFY(!w.Image1->hasPicture());
        QVERIFY(w.IsEdit);
        w.FlatEdit1[1]->setText("Dee");
        // Saving another field must leave the stored bytes exactly as they were.
        w.PushButton2->click();
        QVERIFY(!w.isVisible());
    });
    QCOMPARE(fx.db.count("Students"), 1);
    QCOMPARE(fx.column(id, "Last Name").toString(), QString("Dee"));
    QCOMPARE(fx.column(id, "Attachments").toByteArray(), stored);
}

// A large but sane picture is shown, decoded no larger than the frame.
void TestStudentWindow::largeStoredPictureIsShownScaled()
{
    Fixture fx;
    // A 10000 × 10000 PNG, still within the limits that the 30000 × 30000 rows break.
    const qint64 id =
        fx.db.addStudent({{"First Name", "Ed"}, {"Attachments", blackPng(10000, 10000)}});
    fx.open(QString::number(id), [&](frmStudentInformation& w) {
        QVERIFY(fx.ui.errors().isEmpty());
        QVERIFY(w.Image1->hasPicture());
        // fitSize is the frame's display size; the decoded picture must equal it, not the
        // picture's full size.
        QCOMPARE(w.Image1->picture().size(), w.Image1->fitSize());
    });
}

// Opening a record and saving it without a change changes no byte of it.
void TestStudentWindow::unchangedSaveChangesNoByte_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    // The rows cover line ends, Unicode spacing characters, a 40,000-character name and a line
    // break in a one-line box.
    QTest::newRow("CR LF in Notes") << "Notes"
                                    << "First line\r\nSecond line\r\n";
    QTest::newRow("CR LF in Address") << "Address"
                                      << "1 High Street\r\nFlat 2";
    QTest::newRow("mixed line ends") << "Allergies"
                                     << "a\r\nb\nc\rd";
    QTest::newRow("no-break space") << "Medications" << QString("5\u00a0mg");
    QTest::newRow("line separator") << "Notes" << QString("one\u2028two");
    QTest::newRow("name of 40,000 characters") << "First Name" << QString(40000, 'n');
    QTest::newRow("line break in a one-line box") << "Last Name"
                                                  << "Smith\r\nJones";
}

void TestStudentWindow::unchangedSaveChangesNoByte()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    Fixture fx;
    const qint64 id = fx.db.addStudent({{column, text}});
    fx.open(QString::number(id), [](frmStudentInformation& w) { w.PushButton2->click(); });
    QVERIFY(fx.ui.errors().isEmpty());
    // CAST AS BLOB compares the raw stored bytes with the text's UTF-8, so a changed line end or a
    // replaced character fails the row.
    QCOMPARE(fx.db
                 .scalar("SELECT CAST(" + quoteIdentifier(column) +
                             " AS BLOB) FROM Students WHERE ID = ?",
                         {id})
                 .toByteArray(),
             text.toUtf8());
}

// A changed text keeps the line ends it was stored with.
void TestStudentWindow::editedTextKeepsItsLineEnds()
{
    Fixture fx;
    const qint64 id = fx.db.addStudent({{"Notes", "First\r\nSecond"}, {"Allergies", "Nuts\nMilk"}});
    fx.open(QString::number(id), [](frmStudentInformation& w) {
        // Boxes 13 and 18 are Notes and Allergies; each gets a new line written with a bare \n.
        for (int box : {13, 18}) {
            auto* editor = static_cast<QPlainTextEdit*>(w.FlatEdit1[size_t(box)]->editor());
            editor->moveCursor(QTextCursor::End);
            editor->insertPlainText("\nThird");
        }
        w.PushButton2->click();
    });
    // Notes was stored with CR LF, so its new line gets CR LF too; Allergies used LF and keeps it.
    QCOMPARE(fx.column(id, "Notes").toString(), QString("First\r\nSecond\r\nThird"));
    QCOMPARE(fx.column(id, "Allergies").toString(), QString("Nuts\nMilk\nThird"));
}

// A long text typed or pasted into a one-line box is stored whole.
void TestStudentWindow::longTextIsNeverCut()
{
    Fixture fx;
    // 40,003 characters, more than the 32,767 a QLineEdit accepts by default, so the box must
    // allow longer text.
    const QString pasted = QString(40000, 'p') + "end";
    fx.open("", [&](frmStudentInformation& w) {
        // Goes through the editor the way typing or pasting does, rather than through setText.
        static_cast<QLineEdit*>(w.FlatEdit1[0]->editor())->insert(pasted);
        w.PushButton2->click();
    });
    QCOMPARE(fx.column(fx.window.SelectedID.toLongLong(), "First Name").toString(), pasted);
}

// Hostile text typed into every box is stored as it is, byte for byte, and
// the main list's search finds it literally: the wildcards and quotes of the
// search and of SQL mean nothing in it.
void TestStudentWindow::hostileTextIsStoredAndFoundLiterally_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("nearMiss"); // what a search that took the text as a pattern finds
    QTest::newRow("apostrophes") << "O'Brien's ''quoted''"
                                 << "OBriens quoted";
    QTest::newRow("SQL") << "'); DROP TABLE Students;--"
                         << "); DROP TABLE Students;--";
    // As LIKE patterns, % matches any run and _ one character, so 100% would find 1000 and a_b
    // would find axb. Star, question mark and hash, taken as Like-style wildcards, would find
    // abc1.
    QTest::newRow("percent") << "100%"
                             << "1000";
    QTest::newRow("underscore") << "a_b"
                                << "axb";
    QTest::newRow("brackets") << "[Notes] Like '*x*'"
                              << "N";
    QTest::newRow("star and question mark") << "*?#"
                                            << "abc1";
    QTest::newRow("emoji") << QString("Zoë 🎓👩‍👩‍👧") << "Zoe";
    QTest::newRow("right to left") << QString("مرحبا שלום abc") << "abc";
    // A search that stopped short of the full text would also find the string one character
    // shorter.
    QTest::newRow("10,000 characters") << QString(10000, u'\u00e9') << QString(9999, u'\u00e9');
}

void TestStudentWindow::hostileTextIsStoredAndFoundLiterally()
{
    QFETCH(QString, text);
    QFETCH(QString, nearMiss);
    Fixture fx;
    // The near miss is stored first, in First Name and Notes, so a search taking the text as a
    // pattern would find two students.
    fx.db.addStudent({{"First Name", nearMiss}, {"Notes", nearMiss}});
    fx.open("", [&](frmStudentInformation& w) {
        // Every box and the level combo get the same text.
        for (FlatEdit* box : w.FlatEdit1)
            box->setText(text);
        w.DataCombo1->setEditText(text);
        w.PushButton2->click();
        QVERIFY(!w.isVisible());
    });
    QVERIFY(fx.ui.errors().isEmpty());
    const qint64 id = fx.window.SelectedID.toLongLong();
    QStringList columns;
    // The 21 columns that the boxes and the combo write.
    for (const char* c : {"First Name",
                          "Last Name",
                          "Web Page",
                          "E-mail Address",
                          "Home Phone",
                          "Mobile Phone",
                          "Address",
                          "City",
                          "State/Province",
                          "ZIP/Postal Code",
                          "Country/Region",
                          "Student ID",
                          "Room",
                          "Notes",
                          "Physician Name",
                          "Physician Phone Number",
                          "Insurance Carrier",
                          "Insurance Number",
                          "Allergies",
                          "Medications",
                          "Level"})
        columns << c;
    // A mismatch names the failing column.
    for (const QString& column : columns)
        QVERIFY2(fx.db.scalar("SELECT CAST(" + quoteIdentifier(column) +
                                  " AS BLOB) FROM Students WHERE ID = ?",
                              {id})
                         .toByteArray() == text.toUtf8(),
                 qPrintable(column));
    QCOMPARE(fx.db.count("Students"), 2);
    // The main list's search over its 24 columns finds that student only.
    auto list = SelectRecords("[Students Extended]", DbConnection, "", "*", 3, 3, 3);
    // The filter built from the text must match the new student alone, not the near miss.
    list->setFilter(composeSearchFilter(text));
    QCOMPARE(list->recordCount(), 1);
    QCOMPARE(list->value("ID").toLongLong(), id);
    QCOMPARE(list->value("Notes").toString(), text);
}

void TestStudentWindow::labelsStartWithDefaults()
{
    Fixture fx;
    fx.open("", [](frmStudentInformation& w) {
        // 25 labels, each with its default caption; for example, 2 is "Web page" and 18 is
        // "Medical Information".
        QCOMPARE(w.Label1->count(), 25);
        QCOMPARE(w.Label1->label(2)->text(), QString("Web page"));
        QCOMPARE(w.Label1->label(18)->text(), QString("Medical Information"));
        QCOMPARE(w.Label1->LabelsIndex().size(), 25);
    });
    // Defaults are never written: the key stays empty until a rename.
    QVERIFY(fx.storedLabels().isEmpty());
}

void TestStudentWindow::renamingStoresEveryLabel()
{
    Fixture fx;
    fx.ui.inputAnswers = {"Given Name"};
    // Emitting clicked for label 0 asks for a new caption, and the scripted answer is Given Name.
    fx.open("", [](frmStudentInformation& w) { w.Label1->label(0)->clicked(0); });
    const Prompt& asked = fx.ui.prompts.last();
    QVERIFY(asked.kind == Prompt::Kind::Input);
    QCOMPARE(asked.text, QString("Would you like to rename this field?"));
    // The prompt is preset with the label's current caption.
    QCOMPARE(asked.preset, QString("First Name"));
    QCOMPARE(asked.title, QString("Corvane"));
    const QString stored = fx.storedLabels();
    // Every label is stored, not just the renamed one. Each entry is caption, marker, index,
    // separator, in label order from 0 to 24, so the marker occurs 25 times.
    QVERIFY(stored.startsWith("Given Name***---***0\\\\\\\\\\------/////Last Name***---***1"));
    QVERIFY(stored.endsWith("Medications***---***24\\\\\\\\\\------/////"));
    QCOMPARE(stored.count("***---***"), 25);
    // A new showing applies it again; the guardian window's entry is separate.
    fx.open("", [](frmStudentInformation& w) {
        QCOMPARE(w.Label1->label(0)->text(), QString("Given Name"));
    });
    // Renames are kept per window, under the window's own key.
    QVERIFY(settingsStore()->value("frmGuardianInformationLabel").toString().isEmpty());
}

void TestStudentWindow::renameAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("caption"); // after the click
    QTest::addColumn<bool>("stored");
    // Label 15 is Room by default. An empty answer counts as cancel, leaving the caption kept and
    // nothing stored. Any other answer, even the unchanged or blank caption, is stored exactly,
    // spaces included.
    QTest::newRow("cancel") << ""
                            << "Room" << false;
    QTest::newRow("unchanged still stores") << "Room"
                                            << "Room" << true;
    QTest::newRow("blanks only") << "   "
                                 << "   " << true;
    QTest::newRow("kept as typed") << " Class room "
                                   << " Class room " << true;
}

void TestStudentWindow::renameAnswers()
{
    QFETCH(QString, answer);
    QFETCH(QString, caption);
    QFETCH(bool, stored);
    Fixture fx;
    fx.ui.inputAnswers = {answer};
    fx.open("", [&](frmStudentInformation& w) {
        w.Label1->label(15)->clicked(15);
        QCOMPARE(w.Label1->label(15)->text(), caption);
    });
    // The marker and index 15 follow the caption exactly, untrimmed.
    QCOMPARE(fx.storedLabels().contains(caption + "***---***15"), stored);
    QCOMPARE(fx.storedLabels().isEmpty(), !stored);
}

void TestStudentWindow::storedCaptionsAreReadBack_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("errors");
    QTest::addColumn<QString>("label0");
    QTest::addColumn<QString>("label1");
    const QString sep = "\\\\\\\\\\------/////";
    // Entries are read one by one. Fewer entries than labels is no error, and the labels not named
    // keep their defaults.
    QTest::newRow("fewer labels keep the rest") << "Given***---***0" + sep << 0 << "Given"
                                                << "Last Name";
    // Two markers in one entry make it unreadable, so label 0 keeps First Name while Family still
    // reaches label 1.
    QTest::newRow("separator inside a caption")
        << "A***---***B***---***0" + sep + "Family***---***1" + sep << 1 << "First Name"
        << "Family";
    // An index that is not a number makes its entry fail on its own; the next entry still applies.
    QTest::newRow("index that is no number")
        << "X***---***zero" + sep + "Family***---***1" + sep << 1 << "First Name"
        << "Family";
    // 99 names none of the 25 labels.
    QTest::newRow("index without a label")
        << "X***---***99" + sep + "Family***---***1" + sep << 1 << "First Name"
        << "Family";
    // Lonely has no marker, so nothing is applied and both labels keep their defaults.
    QTest::newRow("entry without index") << "Lonely" + sep << 1 << "First Name"
                                         << "Last Name";
}

void TestStudentWindow::storedCaptionsAreReadBack()
{
    QFETCH(QString, value);
    QFETCH(int, errors);
    QFETCH(QString, label0);
    QFETCH(QString, label1);
    Fixture fx;
    settingsStore()->setValue("frmStudentInformationLabel", value);
    fx.open("", [&](frmStudentInformation& w) {
        QCOMPARE(w.Label1->label(0)->text(), label0);
        QCOMPARE(w.Label1->label(1)->text(), label1);
        // Label 24 is named by no entry and keeps its default in every row.
        QCOMPARE(w.Label1->label(24)->text(), QString("Medications"));
    });
    QCOMPARE(fx.ui.errors().size(), errors);
    // Each error raised while reading the captions comes from LoadLabelCaptions.
    for (const QString& e : fx.ui.errors())
        QVERIFY(
            e.contains("in Tessivar2021/08/31.frmStudentInformation.LoadLabelCaptions at line "));
}

// The financial tab's controls are laid out inside the tab control itself,
// not inside its page: wherever the tab control puts the page, they sit at
// their places measured from the tab control's corner.
void TestStudentWindow::financialControlsSitOnTheTabControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("twipsRect"); // left, top, width, height; no size when sized to text
    // Values are in twips and converted by twips::rect; for example, New sits at 120, 480 with a
    // size of 1875 × 405.
    QTest::newRow("New") << "New" << QRect(120, 480, 1875, 405);
    QTest::newRow("Edit") << "Edit" << QRect(2100, 480, 1875, 405);
    QTest::newRow("Delete") << "Delete" << QRect(4080, 480, 1875, 405);
    QTest::newRow("list") << "list" << QRect(120, 960, 11475, 5175);
    // A size of zero marks a label sized to its text, so only its position is checked.
    QTest::newRow("total income") << "income" << QRect(120, 6360, 0, 0);
    QTest::newRow("total expenses") << "expenses" << QRect(3480, 6360, 0, 0);
}

void TestStudentWindow::financialControlsSitOnTheTabControl()
{
    QFETCH(QString, control);
    QFETCH(QRect, twipsRect);
    Fixture fx;
    fx.open("", [&](frmStudentInformation& w) {
        // Tab 3 holds the financial controls.
        w.TabControl1->setCurrentIndex(3);
        // Lets the chosen page be shown and laid out before anything is measured.
        QApplication::processEvents();
        StudentFinancialTab* tab = w.FinancialTab;
        QWidget* shown = control == "New"      ? tab->PushButton10
                         : control == "Edit"   ? tab->PushButton11
                         : control == "Delete" ? tab->PushButton12
                         : control == "list"   ? static_cast<QWidget*>(tab->DataGrid1)
                         : control == "income" ? tab->lblTotalIncome
                                               : tab->lblTotalExpenses;
        QVERIFY(shown->isVisible());
        const QRect expected =
            twips::rect(twipsRect.x(), twipsRect.y(), twipsRect.width(), twipsRect.height());
        // Measured from the tab control's corner, not the page's, so wherever the page sits inside
        // the tab control the expected place is the same.
        QCOMPARE(shown->mapTo(w.TabControl1, QPoint(0, 0)), expected.topLeft());
        if (!expected.size().isEmpty())
            QCOMPARE(shown->size(), expected.size());
    });
}

// QTEST_MAIN creates the application object the window needs, then runs every private slot in
// turn.
QTEST_MAIN(TestStudentWindow)
#include "tst_studentwindow.moc"
