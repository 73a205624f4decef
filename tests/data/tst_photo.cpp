// Photos stored in a row and read back from exactly the stored bytes.
#include "apperror.h"
#include "connection.h"
#include "photo.h"
#include "scriptedinteraction.h"
#include "testdb.h"
#include "testpictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

// A picture file of exactly `size` bytes: a PNG followed by padding that
// picture loaders ignore.
QByteArray pictureOfSize(int size)
{
    // A 4 × 3 picture is small enough that its PNG stays under every size the test rows ask for,
    // the smallest being 16383 bytes, which the Q_ASSERT below checks.
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    // The buffer writes straight into `bytes`, so after save the array holds exactly the encoded
    // PNG and nothing else.
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    Q_ASSERT(bytes.size() < size);
    // Zero bytes fill the rest up to exactly `size`. For size 16384 and a PNG of n bytes, 16384 −
    // n zeros follow. The store test then compares all of them, padding included.
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// Returns the full path of the new file inside `dir`. The file is closed when `f` goes out of
// scope, so its bytes are on disk before the caller passes the path on.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.path() + "/" + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

} // namespace

// Each private slot is one Qt Test case. A slot ending in _data fills the table of rows, and the
// slot of the same name without the suffix runs once for each row.
class TestPhoto : public QObject {
    Q_OBJECT

private slots:
    void storesAndReadsExactBytes_data();
    void storesAndReadsExactBytes();
    void gifRoundTrip();
    void emptyOrMissingGivesNoPicture();
    void undecodableBytesRaise();
    void storeWithoutRowRaises();
    void browseForImage();
    void refusedPictures_data();
    void refusedPictures();
    void largePictureIsDecodedScaled();
    void storedBadPictures_data();
    void storedBadPictures();
    void fileThatChangedAfterChoosingIsNotStored_data();
    void fileThatChangedAfterChoosingIsNotStored();
};

// The sizes sit on both sides of 16384 bytes, plus one of a few megabytes, so a store and read
// split at that boundary must still give back every byte in order.
void TestPhoto::storesAndReadsExactBytes_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("one short of a piece") << 16383;
    QTest::newRow("one piece") << 16384;
    QTest::newRow("one piece and a byte") << 16385;
    QTest::newRow("large") << 3 * 1024 * 1024 + 7;
}

void TestPhoto::storesAndReadsExactBytes()
{
    QFETCH(int, size);
    TestDb db;
    QTemporaryDir files;
    // TEMP points at the scratch folder, so the final check can see whether a pictemp.tmp was left
    // in it by the store or the load.
    qputenv("TEMP", files.path().toUtf8());
    qint64 id = db.addStudent({{"First Name", "Pic"}});
    const QByteArray bytes = pictureOfSize(size);
    // The clause is raw SQL text passed with the table name, so it carries its own WHERE. The same
    // text selects the row for every call below.
    const QString clause = "WHERE ID = " + QString::number(id);
    // StoreFileInField returns true on success. The column must then hold the file's bytes
    // exactly, zero padding included, as the next comparison checks.
    QVERIFY(StoreFileInField("Students", clause, "Attachments", writeFile(files, "p.png", bytes),
                             db.conn()));
    QCOMPARE(db.scalar("SELECT Attachments FROM Students").toByteArray(), bytes);
    QVERIFY(!IsFieldEmpty("Students", "Attachments", clause, db.conn()));
    // Only the PNG prefix is a picture, so the decoded size is the 4 × 3 drawn by pictureOfSize,
    // whatever the padded length.
    QImage img = LoadPictureFromField("Students", clause, "Attachments", db.conn());
    QCOMPARE(img.size(), QSize(4, 3));
    QVERIFY(!QFile::exists(files.path() + "/pictemp.tmp")); // nothing left behind
}

// Does the same round trip for a GIF in the Guardians table. The store's result is not checked
// here, but a failed store would make the byte comparison after it fail.
void TestPhoto::gifRoundTrip()
{
    TestDb db;
    QTemporaryDir files;
    qint64 id = db.addGuardian({{"First Name", "G"}});
    const QString clause = "WHERE ID = " + QString::number(id);
    StoreFileInField("Guardians", clause, "Attachments", writeFile(files, "g.gif", tinyGif()),
                     db.conn());
    QCOMPARE(db.scalar("SELECT Attachments FROM Guardians").toByteArray(), tinyGif());
    QImage img = LoadPictureFromField("Guardians", clause, "Attachments", db.conn());
    QVERIFY(!img.isNull());
    QCOMPARE(img.size(), QSize(1, 1));
}

void TestPhoto::emptyOrMissingGivesNoPicture()
{
    TestDb db;
    qint64 id = db.addStudent({{"First Name", "NoPic"}});
    // X'' is an SQLite blob literal of zero bytes, which is not NULL.
    db.conn()->exec("UPDATE Students SET Attachments = X'' WHERE ID = ?", {id});
    const QString clause = "WHERE ID = " + QString::number(id);
    // Zero bytes are not null: the field is not empty, yet there is no picture.
    QVERIFY(!IsFieldEmpty("Students", "Attachments", clause, db.conn()));
    QVERIFY(LoadPictureFromField("Students", clause, "Attachments", db.conn()).isNull());
    // A row that does not exist counts as an empty field and gives a null picture, with no
    // exception from either call.
    QVERIFY(IsFieldEmpty("Students", "Attachments", "WHERE ID = 999", db.conn()));
    QVERIFY(LoadPictureFromField("Students", "WHERE ID = 999", "Attachments", db.conn()).isNull());
}

// Bytes that are present but cannot be decoded make LoadPictureFromField throw AppError. An empty
// or missing field instead returns a null image.
void TestPhoto::undecodableBytesRaise()
{
    TestDb db;
    qint64 id = db.addStudent({{"First Name", "Bad"}});
    db.conn()->exec("UPDATE Students SET Attachments = ? WHERE ID = ?",
                    {QByteArray("this is not a picture"), id});
    QVERIFY_THROWS_EXCEPTION(AppError,
                             LoadPictureFromField("Students", "WHERE ID = " + QString::number(id),
                                                  "Attachments", db.conn()));
}

// The test expects no student with ID 5 in a fresh TestDb. Storing a valid GIF then throws, and so
// does storing a file that does not exist.
void TestPhoto::storeWithoutRowRaises()
{
    TestDb db;
    QTemporaryDir files;
    QVERIFY_THROWS_EXCEPTION(AppError,
                             StoreFileInField("Students", "WHERE ID = 5", "Attachments",
                                              writeFile(files, "x.gif", tinyGif()), db.conn()));
    QVERIFY_THROWS_EXCEPTION(AppError, StoreFileInField("Students", "WHERE ID = 5", "Attachments",
                                                        files.path() + "/missing.gif", db.conn()));
}

void TestPhoto::browseForImage()
{
    // ScriptedInteraction answers file dialogs from fileAnswers and records each prompt. This
    // drives BrowseForImage without a real dialog.
    ScriptedInteraction ui;
    QTemporaryDir files;
    const QString gif = writeFile(files, "a.gif", tinyGif());
    const QString text = writeFile(files, "b.jpg", "not a picture at all");

    // `path` is in/out: it is set to the chosen file when a picture is taken and is left alone
    // when the choice is refused.
    QString path = "previous";
    ui.fileAnswers = {gif};
    QVERIFY(!BrowseForImage(path).isNull());
    QCOMPARE(path, gif);
    QCOMPARE(ui.prompts.last().text, QString("Browse for Image.."));
    // The preset is the dialog's filter, written as a description followed by the patterns after
    // "|".
    QCOMPARE(ui.prompts.last().preset,
             QString("Supported Images (*.jpg, *.bmp, *.gif)|*.jpg;*.bmp;*.gif;"));

    // A .jpg holding text throws AppError, and `path` keeps the GIF chosen before.
    ui.fileAnswers = {text};
    QVERIFY_THROWS_EXCEPTION(AppError, BrowseForImage(path));
    QCOMPARE(path, gif); // the pending photo stays as it was

    // An empty answer list stands for a cancelled dialog. The result is a null image and `path` is
    // cleared, unlike a refused file, which leaves it as it was.
    ui.fileAnswers = {};
    QVERIFY(BrowseForImage(path).isNull());
    QVERIFY(path.isEmpty());
}

namespace {

// The picture files "Add Photo" must refuse, each with the reason it gives.
QByteArray refusedFile(const QString& kind)
{
    // Each kind maps to one row of refusedPictures_data. An unknown kind falls through to empty
    // bytes at the end.
    if (kind == "empty")
        return QByteArray();
    if (kind == "text")
        return "Dear parents, the photos will be taken on Monday.";
    // Chopping bytes off the end of each encoding leaves a valid header with too little picture
    // data behind it. The amounts chopped differ by format.
    if (kind == "cut JPEG")
        return encodedPicture("JPEG", Qt::red, {640, 480}).chopped(300);
    if (kind == "cut BMP")
        return encodedPicture("BMP", Qt::red).chopped(1000);
    if (kind == "cut GIF")
        return tinyGif().chopped(4);
    if (kind == "cut PNG")
        return encodedPicture("PNG", Qt::red).chopped(20);
    // The PNG header claims 30000 × 30000, which is 900 million pixels. That is past the 100
    // million the expected message names.
    if (kind == "huge")
        return pngClaiming(30000, 30000);
    // A real BMP of at least 50 MB, so the refusal comes from its size against the 20 MB limit,
    // not from its content.
    if (kind == "50 MB BMP")
        return blackBmpOfAtLeast(50 * 1024 * 1024);
    return QByteArray();
}

} // namespace

void TestPhoto::refusedPictures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // Each reason is matched as a substring of the error's description, so only the part after the
    // quoted file name is given here.
    QTest::newRow("0 bytes") << "empty"
                             << "is empty (0 bytes): it holds no picture.";
    QTest::newRow("text named .jpg") << "text"
                                     << "is not a picture that can be shown";
    QTest::newRow("truncated JPEG") << "cut JPEG"
                                    << "is damaged or incomplete: its picture data ends too soon.";
    QTest::newRow("truncated BMP") << "cut BMP"
                                   << "is damaged or incomplete: its picture data ends too soon.";
    QTest::newRow("truncated GIF") << "cut GIF"
                                   << "is damaged or incomplete: its picture data ends too soon.";
    // A cut PNG is expected to give "cannot be decoded", while the cut JPEG, BMP and GIF give
    // "ends too soon".
    QTest::newRow("truncated PNG") << "cut PNG"
                                   << "is damaged: its picture cannot be decoded";
    QTest::newRow("30,000 x 30,000 pixels")
        << "huge"
        << "is 30000 × 30000 pixels, too large to be shown: a photo may have at most 100 "
           "million pixels";
    QTest::newRow("valid 50 MB BMP") << "50 MB BMP"
                                     << "is 50.0 MB, too large for a photo: a photo may be at most "
                                        "20.0 MB.";
}

// A picture that cannot be taken is refused with a message that names the
// file and says why; the pending photo stays as it was.
void TestPhoto::refusedPictures()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    ScriptedInteraction ui;
    QTemporaryDir files;
    // Every kind is written as photo.jpg, so the refusals cannot rest on the file's extension.
    const QString file = writeTestFile(files.path(), "photo.jpg", refusedFile(kind));
    ui.fileAnswers = {file};
    QString path = "previous";
    try {
        // The second argument is the frame size. A refused file must throw before anything is
        // returned, so reaching QFAIL means the picture was taken.
        BrowseForImage(path, QSize(133, 129));
        QFAIL("the picture was taken");
    } catch (const AppError& e) {
        // The message names the file in single quotes. QVERIFY2 prints the whole description when
        // a check fails.
        QVERIFY2(e.description().contains("'" + file + "'"), qPrintable(e.description()));
        QVERIFY2(e.description().contains(reason), qPrintable(e.description()));
    }
    QCOMPARE(path, QString("previous"));
}

// A large but sane picture is taken and decoded no larger than asked for,
// both when it is chosen and when it is read back.
void TestPhoto::largePictureIsDecodedScaled()
{
    ScriptedInteraction ui;
    TestDb db;
    QTemporaryDir files;
    // 10000 × 10000 is exactly 100 million pixels, within the "at most 100 million" limit, so this
    // picture must be taken.
    const QString file = writeTestFile(files.path(), "class.png", blackPng(10000, 10000));
    ui.fileAnswers = {file};
    QString path;
    const QImage chosen = BrowseForImage(path, QSize(133, 129));
    QCOMPARE(path, file);
    // Each side is capped at the frame's side on its own: 10000 × 10000 comes out as 133 × 129,
    // not as a square.
    QCOMPARE(chosen.size(), QSize(133, 129));
    // Sampling a pixel inside the picture shows the scaled picture kept its black content and did
    // not come back blank.
    QCOMPARE(chosen.pixelColor(60, 60), QColor(Qt::black));

    const qint64 id = db.addStudent({{"First Name", "Big"}});
    const QString clause = "WHERE ID = " + QString::number(id);
    // The store takes the whole 10000 × 10000 file; only the load below is scaled.
    QVERIFY(StoreFileInField("Students", clause, "Attachments", file, db.conn()));
    const QImage shown =
        LoadPictureFromField("Students", clause, "Attachments", db.conn(), QSize(133, 129));
    QCOMPARE(shown.size(), QSize(133, 129));
    // A picture smaller than the frame keeps its own size.
    db.conn()->exec("UPDATE Students SET Attachments = ? WHERE ID = ?",
                    {encodedPicture("PNG", Qt::red, {40, 200}), id});
    // The same side-by-side cap: a 40 × 200 picture keeps its width of 40, and its height of 200
    // is cut to 129.
    QCOMPARE(
        LoadPictureFromField("Students", clause, "Attachments", db.conn(), QSize(133, 129)).size(),
        QSize(40, 129));
}

void TestPhoto::storedBadPictures_data()
{
    // Each row holds bytes put into the row directly, plus the exact message expected for them.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("message");
    QTest::newRow("garbage") << QByteArray("\x01\x02garbage bytes\xff", 16)
                             << "The stored photo cannot be shown: its data is not a picture.";
    QTest::newRow("header claiming 30,000 x 30,000")
        << pngClaiming(30000, 30000)
        << "The stored photo cannot be shown: it is 30000 × 30000 pixels, more than the 100 "
           "million a photo may have.";
    // The header claims 2,000,000,000 × 1. The expected message says the size cannot be read, not
    // the over-the-limit message of the row above.
    QTest::newRow("header claiming 2 billion pixels across")
        << pngClaiming(2000000000, 1)
        << "The stored photo cannot be shown: its data is damaged (the size of the picture "
           "cannot be read).";
    QTest::newRow("truncated JPEG")
        << encodedPicture("JPEG", Qt::red, {640, 480}).chopped(300)
        << "The stored photo cannot be shown: its data is damaged or incomplete.";
}

// A bad picture stored by an older version or another program is refused
// with its reason and never decoded; the caller shows an empty frame.
void TestPhoto::storedBadPictures()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, message);
    TestDb db;
    // The bad bytes go in with the new row itself, without StoreFileInField, as data written by
    // something else would arrive.
    const qint64 id = db.addStudent({{"First Name", "Bad"}, {"Attachments", stored}});
    try {
        LoadPictureFromField("Students", "WHERE ID = " + QString::number(id), "Attachments",
                             db.conn(), QSize(133, 129));
        QFAIL("a bad picture was shown");
    } catch (const AppError& e) {
        // The whole description is compared exactly here, unlike the substring checks of
        // refusedPictures.
        QCOMPARE(e.description(), message);
    }
}

// The three kinds reuse refusedFile and stand for what the chosen file may hold by the time the
// record is saved.
void TestPhoto::fileThatChangedAfterChoosingIsNotStored_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("emptied") << "empty";
    QTest::newRow("now text") << "text";
    QTest::newRow("now 50 MB") << "50 MB BMP";
}

// The file is read again when the record is saved: what it holds then must
// still be a picture that would be taken, or nothing is stored.
void TestPhoto::fileThatChangedAfterChoosingIsNotStored()
{
    QFETCH(QString, kind);
    TestDb db;
    QTemporaryDir files;
    // A valid blue BMP stored first gives a known value that the failed store must leave
    // untouched.
    const QByteArray before = encodedPicture("BMP", Qt::blue);
    const qint64 id = db.addStudent({{"First Name", "Ann"}, {"Attachments", before}});
    const QString file = writeTestFile(files.path(), "photo.jpg", refusedFile(kind));
    QVERIFY_THROWS_EXCEPTION(AppError,
                             StoreFileInField("Students", "WHERE ID = " + QString::number(id),
                                              "Attachments", file, db.conn()));
    // The column still holds the earlier BMP byte for byte, so the failed store wrote nothing.
    QCOMPARE(db.scalar("SELECT Attachments FROM Students WHERE ID = ?", {id}).toByteArray(),
             before);
}

QTEST_MAIN(TestPhoto)
#include "tst_photo.moc"
