// Start-up to the main window shown, on an empty register and on a large
// one, and one search over the 24 columns of the main list. Each start is
// measured in a fresh process, as a user would start the program.
#include "benchutil.h"
#include "environment.h"
#include "form1.h"
#include "interaction.h"
#include "moddatabase.h"
#include "modutils.h"
#include "sampledata.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace corvane;

namespace {

// Answers the search prompt; everything else is silent.
class BenchInteraction : public Interaction {
public:
    QString answer;
    MsgResult messageBox(const QString& text, const QString&, MsgButtons, MsgIcon) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return MsgResult::Ok;
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return answer; }
    QString openFileName(const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    void showModal(QWidget*, QWidget*) override {}
    void showModeless(QWidget*) override {}
    void openUrl(const QString&) override {}
};

// One start in this process: prints "start_ms search_ms rows peak_kb".
int probe(const QString& search, int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    BenchInteraction ui;
    ui.answer = search;
    setInteraction(&ui);
    env::setRandomSource([](unsigned) { return 0.5; });
    double startMs = 0, searchMs = 0;
    int rows = 0;
    {
        Form1 form;
        if (!form.Form_Load())
            return 1;
        form.show();
        QApplication::processEvents(); // the first paint
        startMs = clock.nsecsElapsed() / 1e6;
        QElapsedTimer s;
        s.start();
        form.PushButton7_Click();
        QApplication::processEvents();
        searchMs = s.nsecsElapsed() / 1e6;
        rows = form.StudentRecord ? form.StudentRecord->recordCount() : -1;
    }
    releaseCachedRows();
    DbConnection.reset();
    std::printf("%.1f %.1f %d %ld\n", startMs, searchMs, rows, long(bench::statusKb("VmHWM")));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--probe")
        return probe(QString::fromLocal8Bit(argv[2]), argc, argv);

    int students = 100000;
    int repeat = 5;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--students")
            students = QByteArray(argv[i + 1]).toInt();
        if (QByteArray(argv[i]) == "--repeat")
            repeat = QByteArray(argv[i + 1]).toInt();
    }
    QCoreApplication core(argc, argv);
    std::printf("start-up to the main window shown (fresh process each run, offscreen), "
                "median of %d runs, 2 cores\n\n",
                repeat);
    std::printf("%-22s %12s %12s %10s %14s\n", "register", "start (ms)", "search (ms)", "rows",
                "peak (MB)");
    for (int size : {0, students}) {
        QTemporaryDir appData;
        const QString folder = appData.path() + QStringLiteral("/Brevant/Corvane");
        QDir().mkpath(folder);
        const QString db = folder + QStringLiteral("/Database.mdb");
        createDatabaseFile(db);
        if (size > 0)
            fillSampleData(db, size, 1);
        std::vector<double> start, search;
        QString rows = QStringLiteral("-");
        double peak = 0;
        for (int r = 0; r < repeat; ++r) {
            QProcess p;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("CORVANE_APPDATA"), appData.path());
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            environment.insert(QStringLiteral("CORVANE_PROGRAM_DIR"),
                               QCoreApplication::applicationDirPath());
            p.setProcessEnvironment(environment);
            p.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--probe"), QStringLiteral("smith")});
            p.waitForFinished(-1);
            const QStringList f =
                QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
            if (f.size() != 4) {
                std::fprintf(stderr, "probe failed: %s\n", p.readAllStandardError().constData());
                return 1;
            }
            start.push_back(f[0].toDouble());
            search.push_back(f[1].toDouble());
            rows = f[2];
            peak = std::max(peak, f[3].toDouble() / 1024.0);
        }
        std::printf("%-22s %12.1f %12.1f %10s %14.1f\n",
                    qPrintable(QStringLiteral("%1 students").arg(size)), bench::median(start),
                    bench::median(search), qPrintable(rows), peak);
    }
    std::printf("\nsearch: the text \"smith\" over the 24 columns, from the button to the list "
                "shown; rows: students left in the list\n");
    return 0;
}
