// The files the program ships are found beside it first, as in the build
// folder, then in the installed data folder ../share/corvane.
#include "environment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace corvane;

class TestProgramFiles : public QObject {
    Q_OBJECT

private slots:
    void init() { m_savedProgramDir = qgetenv("CORVANE_PROGRAM_DIR"); }
    void cleanup() { qputenv("CORVANE_PROGRAM_DIR", m_savedProgramDir); }

    void shippedFileIsFound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("beside");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("expected"); // "bin" or "share"

        QTest::newRow("template beside the program") << "dbBlank.mdb" << true << false << "bin";
        QTest::newRow("template installed") << "dbBlank.mdb" << false << true << "share";
        QTest::newRow("beside wins over installed") << "dbBlank.mdb" << true << true << "bin";
        QTest::newRow("nowhere: the place beside") << "dbBlank.mdb" << false << false << "bin";
        QTest::newRow("cursor installed") << "HAND-M.CUR" << false << true << "share";
        QTest::newRow("skin in its subfolder, installed") << "x/o.cjs" << false << true << "share";
        QTest::newRow("skin in its subfolder, beside") << "x/o.cjs" << true << true << "bin";
    }
    void shippedFileIsFound()
    {
        QFETCH(QString, name);
        QFETCH(bool, beside);
        QFETCH(bool, installed);
        QFETCH(QString, expected);

        QTemporaryDir prefix;
        const QString bin = prefix.path() + "/bin";
        const QString share = prefix.path() + "/share/corvane";
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(QDir().mkpath(share));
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
        QCOMPARE(env::programFile(name), folder + "/" + name);
    }

private:
    QByteArray m_savedProgramDir;
};

QTEST_MAIN(TestProgramFiles)
#include "tst_programfiles.moc"
