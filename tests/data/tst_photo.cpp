// Photos stored in a row and read back from exactly the stored bytes.
#include "apperror.h"
#include "connection.h"
#include "photo.h"
#include "scriptedinteraction.h"
#include "testdb.h"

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
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    Q_ASSERT(bytes.size() < size);
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// The smallest GIF: one transparent pixel.
const QByteArray tinyGif = QByteArray::fromHex(
    "47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.path() + "/" + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

} // namespace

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
};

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
    qputenv("TEMP", files.path().toUtf8());
    qint64 id = db.addStudent({{"First Name", "Pic"}});
    const QByteArray bytes = pictureOfSize(size);
    const QString clause = "WHERE ID = " + QString::number(id);
    QVERIFY(StoreFileInField("Students", clause, "Attachments", writeFile(files, "p.png", bytes),
                             db.conn()));
    QCOMPARE(db.scalar("SELECT Attachments FROM Students").toByteArray(), bytes);
    QVERIFY(!IsFieldEmpty("Students", "Attachments", clause, db.conn()));
    QImage img = LoadPictureFromField("Students", clause, "Attachments", db.conn());
    QCOMPARE(img.size(), QSize(4, 3));
    QVERIFY(!QFile::exists(files.path() + "/pictemp.tmp")); // nothing left behind
}

void TestPhoto::gifRoundTrip()
{
    TestDb db;
    QTemporaryDir files;
    qint64 id = db.addGuardian({{"First Name", "G"}});
    const QString clause = "WHERE ID = " + QString::number(id);
    StoreFileInField("Guardians", clause, "Attachments", writeFile(files, "g.gif", tinyGif),
                     db.conn());
    QCOMPARE(db.scalar("SELECT Attachments FROM Guardians").toByteArray(), tinyGif);
    QImage img = LoadPictureFromField("Guardians", clause, "Attachments", db.conn());
    QVERIFY(!img.isNull());
    QCOMPARE(img.size(), QSize(1, 1));
}

void TestPhoto::emptyOrMissingGivesNoPicture()
{
    TestDb db;
    qint64 id = db.addStudent({{"First Name", "NoPic"}});
    db.conn()->exec("UPDATE Students SET Attachments = X'' WHERE ID = ?", {id});
    const QString clause = "WHERE ID = " + QString::number(id);
    // Zero bytes are not null: the field is not empty, yet there is no picture.
    QVERIFY(!IsFieldEmpty("Students", "Attachments", clause, db.conn()));
    QVERIFY(LoadPictureFromField("Students", clause, "Attachments", db.conn()).isNull());
    QVERIFY(IsFieldEmpty("Students", "Attachments", "WHERE ID = 999", db.conn()));
    QVERIFY(LoadPictureFromField("Students", "WHERE ID = 999", "Attachments", db.conn()).isNull());
}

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

void TestPhoto::storeWithoutRowRaises()
{
    TestDb db;
    QTemporaryDir files;
    QVERIFY_THROWS_EXCEPTION(AppError,
                             StoreFileInField("Students", "WHERE ID = 5", "Attachments",
                                              writeFile(files, "x.gif", tinyGif), db.conn()));
    QVERIFY_THROWS_EXCEPTION(AppError, StoreFileInField("Students", "WHERE ID = 5", "Attachments",
                                                        files.path() + "/missing.gif", db.conn()));
}

void TestPhoto::browseForImage()
{
    ScriptedInteraction ui;
    QTemporaryDir files;
    const QString gif = writeFile(files, "a.gif", tinyGif);
    const QString text = writeFile(files, "b.jpg", "not a picture at all");

    QString path = "previous";
    ui.fileAnswers = {gif};
    QVERIFY(!BrowseForImage(path).isNull());
    QCOMPARE(path, gif);
    QCOMPARE(ui.prompts.last().text, QString("Browse for Image.."));
    QCOMPARE(ui.prompts.last().preset,
             QString("Supported Images (*.jpg, *.bmp, *.gif)|*.jpg;*.bmp;*.gif;"));

    ui.fileAnswers = {text};
    QVERIFY_THROWS_EXCEPTION(AppError, BrowseForImage(path));
    QCOMPARE(path, gif); // the pending photo stays as it was

    ui.fileAnswers = {};
    QVERIFY(BrowseForImage(path).isNull());
    QVERIFY(path.isEmpty());
}

QTEST_MAIN(TestPhoto)
#include "tst_photo.moc"
