// The files the program ships are found beside it first, as in the build
// folder, then in the installed data folder ../share/corvane; and every window
// carries Corvane's icon in each size the icon theme gets.
#include "environment.h"
#include "modutils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace corvane;

class TestProgramFiles : public QObject {
    Q_OBJECT

private slots:
    // Saves the program folder variable before each row sets it, so that cleanup can put it back
    // for the next row and test.
    void init() { m_savedProgramDir = qgetenv("CORVANE_PROGRAM_DIR"); }
    void cleanup() { qputenv("CORVANE_PROGRAM_DIR", m_savedProgramDir); }

    // Each row says whether an empty copy of the named file goes beside the program, in the
    // installed folder, or both, and which of the two folders the lookup must return.
    void shippedFileIsFound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("beside");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("expected"); // "bin" or "share"

        QTest::newRow("template beside the program") << "dbBlank.mdb" << true << false << "bin";
        QTest::newRow("template installed") << "dbBlank.mdb" << false << true << "share";
        QTest::newRow("beside wins over installed") << "dbBlank.mdb" << true << true << "bin";
        // With the file in neither place, the expected answer is still the path beside the
        // program.
        QTest::newRow("nowhere: the place beside") << "dbBlank.mdb" << false << false << "bin";
        QTest::newRow("cursor installed") << "HAND-M.CUR" << false << true << "share";
        // A name with a subfolder keeps that subfolder under whichever root holds it.
        QTest::newRow("skin in its subfolder, installed") << "x/o.cjs" << false << true << "share";
        QTest::newRow("skin in its subfolder, beside") << "x/o.cjs" << true << true << "bin";
    }
    void shippedFileIsFound()
    {
        QFETCH(QString, name);
        QFETCH(bool, beside);
        QFETCH(bool, installed);
        QFETCH(QString, expected);

        // The temporary prefix mimics an installed tree: bin stands for the program's folder, and
        // share/corvane is its ../share/corvane.
        QTemporaryDir prefix;
        const QString bin = prefix.path() + "/bin";
        const QString share = prefix.path() + "/share/corvane";
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(QDir().mkpath(share));
        // Creates any missing parent folder first, since a name such as x/o.cjs needs its
        // subfolder.
        auto place = [](const QString& path) {
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        };
        if (beside)
            place(bin + "/" + name);
        if (installed)
            place(share + "/" + name);
        qputenv("CORVANE_PROGRAM_DIR", bin.toUtf8());

        const QString folder = expected == "bin" ? bin : share;
        // For example, with both copies present the expected result is bin + "/dbBlank.mdb".
        QCOMPARE(env::programFile(name), folder + "/" + name);
    }

    void windowIconHasEveryThemeSize()
    {
        const QIcon icon = applicationIcon();
        const QList<QSize> sizes = icon.availableSizes();
        // Each side must be listed among the icon's sizes and must render at exactly that size.
        for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
            QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
            const QImage image = icon.pixmap(QSize(side, side)).toImage();
            QCOMPARE(image.size(), QSize(side, side));
            // Drawn, not blank: the middle of the tile is opaque.
            QCOMPARE(qAlpha(image.pixel(side / 2, side / 2)), 255);
        }
    }

private:
    QByteArray m_savedProgramDir;
};

QTEST_MAIN(TestProgramFiles)
#include "tst_programfiles.moc"
