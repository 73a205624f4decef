// bench_rollcall: how long a class's attendance takes to show and to save on
// a large register, with the indexes an upgrade makes and without them.
// It prints figures; it never passes or fails.
//
//   bench_rollcall [--students N] [--entries M] [--class K] [--repeat R] [--seed S]
//
// It generates N students (default 100,000) into a temporary database, adds
// attendance entries until there are M (default 250,000), and puts K students
// (default 40) into a room of their own. Each run takes another school day:
// reading the class's day (the roll call alone), showing it in the window
// (read, list filled and painted) and saving it from the window (every
// student's status, one transaction). Each figure is the median of R runs.
#include "benchutil.h"
#include "connection.h"
#include "frmrollcall.h"
#include "interaction.h"
#include "moddatabase.h"
#include "rollcall.h"
#include "rollcallmodel.h"
#include "sampledata.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <random>
#include <vector>

using namespace corvane;
using namespace corvane::bench;

namespace {

// The window asks nothing in these runs; anything it says goes to stderr.
class QuietInteraction : public Interaction {
public:
    MsgResult messageBox(const QString& text, const QString&, MsgButtons, MsgIcon) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return MsgResult::Yes;
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    void showModal(QWidget*, QWidget*) override {}
    void showModeless(QWidget*) override {}
    void openUrl(const QString&) override {}
};

const QString kRoom = QStringLiteral("Room 900");

using Figures = TimingSeries;

// Adds entries on school days for random students, never a second one for a
// student and day, until the register holds `target`. Returns how many.
qint64 topUpAttendance(Connection& conn, int students, qint64 target, const QStringList& days,
                       std::uint32_t seed)
{
    qint64 count =
        conn.scalar(QStringLiteral("SELECT count(*) FROM \"Student Attendance\"")).toLongLong();
    const qint64 before = count;
    std::mt19937 rnd(seed);
    conn.begin();
    while (count < target) {
        const qint64 student = 1 + qint64(rnd() % std::uint32_t(students));
        const QString& day = days[int(rnd() % std::uint32_t(days.size()))];
        count += conn.exec(QStringLiteral("INSERT INTO \"Student Attendance\" (\"Student\", "
                                          "\"Attendance Date\", \"Status\") SELECT ?1, ?2, "
                                          "'Present' WHERE NOT EXISTS (SELECT 1 FROM \"Student "
                                          "Attendance\" WHERE \"Student\" = ?1 AND \"Attendance "
                                          "Date\" = ?2)"),
                           {student, day});
    }
    conn.commit();
    return count - before;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Options options(argc, argv,
                          {{"--students", "100000"},
                           {"--entries", "250000"},
                           {"--class", "40"},
                           {"--repeat", "9"},
                           {"--seed", "1"}},
                          "bench_rollcall [--students N] [--entries M] [--class K] [--repeat R] "
                          "[--seed S]");
    if (!options.ok())
        return 2;
    const int students = int(options.number("--students"));
    const qint64 entries = options.number("--entries", 0);
    int classSize = int(options.number("--class"));
    const int repeat = int(options.number("--repeat"));
    const auto seed = std::uint32_t(options.text("--seed").toUInt());
    classSize = std::min(classSize, students);
    QuietInteraction quiet;
    setInteraction(&quiet);

    QTemporaryDir dir;
    const QString dbPath = dir.filePath(QStringLiteral("bench.mdb"));
    createDatabaseFile(dbPath);
    const SampleDataCounts n = fillSampleData(dbPath, students, seed);
    DbConnection = Connection::open(dbPath);
    Connection& conn = *DbConnection;

    // The generator's school days, in order; every run takes the next one.
    QStringList days;
    {
        Statement st(conn, QStringLiteral("SELECT DISTINCT \"Attendance Date\" FROM \"Student "
                                          "Attendance\" ORDER BY 1"));
        st.bindAll({});
        while (st.step())
            days << st.column(0).toString();
    }
    if (days.size() < 3 * (repeat + 1)) {
        std::fprintf(stderr, "only %lld school days for %d runs\n", (long long)days.size(),
                     3 * (repeat + 1));
        return 1;
    }
    const qint64 added = topUpAttendance(conn, students, entries, days, seed);
    const qint64 total =
        conn.scalar(QStringLiteral("SELECT count(*) FROM \"Student Attendance\"")).toLongLong();

    // The class: students spread over the register, in a room of their own.
    QList<qint64> members;
    for (int k = 0; k < classSize; ++k)
        members << 1 + qint64(k) * (students / classSize);
    for (qint64 id : members)
        conn.exec(QStringLiteral("UPDATE \"Students\" SET \"Room\" = ? WHERE \"ID\" = ?"),
                  {kRoom, id});

    // An older register gets the indexes and the table on its upgrade; the
    // roll call's part of it, timed alone.
    conn.execScript(
        QStringLiteral("DROP INDEX \"Students Level\"; DROP INDEX \"Students Room\"; "
                       "DROP INDEX \"Student Attendance Day\"; DROP TABLE IF EXISTS \"Student "
                       "Attendance Classes\";"));
    const Timing prepare =
        timed([&] { conn.execScript(schemaSection(QStringLiteral("Roll call"))); });

    // The window, shown as the user sees it, on the class's room.
    frmRollCall window;
    window.show();
    window.Combo1->setCurrentText(QStringLiteral("Room: ") + kRoom);
    if (window.Roll->rowCount() != classSize) {
        std::fprintf(stderr, "the window shows %d students, not %d\n", window.Roll->rowCount(),
                     classSize);
        return 1;
    }

    std::printf("register: %d students, %lld attendance entries (%lld added), a class of %d in "
                "\"%s\"; %lld guardians\n",
                students, (long long)total, (long long)added, classSize, qPrintable(kRoom),
                (long long)n.guardians);
    std::printf("upgrading an older register, making the indexes: %.0f ms wall, %.0f ms cpu\n",
                prepare.wall, prepare.cpu);
    std::printf("median of %d runs, ms                         %8s %8s\n", repeat, "wall", "cpu");

    const struct {
        const char* title;
        QString before; // run on the upgraded register
    } variants[] = {
        {"with the roll call's indexes", QString()},
        {"without \"Student Attendance Day\"",
         QStringLiteral("DROP INDEX \"Student Attendance Day\";")},
        {"without any of the three", QStringLiteral("DROP INDEX \"Students Level\"; DROP INDEX "
                                                    "\"Students Room\";")},
    };
    int nextDay = 0;
    for (const auto& variant : variants) {
        if (!variant.before.isEmpty())
            conn.execScript(variant.before);
        Figures read, readList, show, save;
        for (int run = -1; run < repeat; ++run) { // run -1 warms up
            const QDate day = QDate::fromString(days[nextDay++], Qt::ISODate);
            RollCall roll;
            const Timing r =
                timed([&] { roll = RollCall::load(DbConnection, day, RollGroup::room(kRoom)); });
            const Timing l =
                timed([&] { roll = RollCall::load(DbConnection, day, RollGroup::of(members)); });
            const Timing s = timed([&] {
                window.DateTimePicker1->setDate(day);
                window.grab();
            });
            // Absent on every fifth line, present otherwise: a status for everyone.
            for (int row = 0; row < window.Roll->rowCount(); ++row)
                window.Roll->setChoice(row,
                                       row % 5 == 4 ? RollStatus::Excused : RollStatus::Present);
            const Timing w = timed([&] { window.PushButton2->click(); });
            if (window.Roll->roll().hasChanges()) {
                std::fprintf(stderr, "the class was not saved\n");
                return 1;
            }
            if (run < 0)
                continue;
            read.add(r);
            readList.add(l);
            show.add(s);
            save.add(w);
        }
        std::printf("%s\n", variant.title);
        read.print("read the room's day (the roll call alone)");
        readList.print(QStringLiteral("read %1 students of the main list").arg(classSize));
        show.print("show the class in the window");
        save.print("save the class from the window");
    }
    window.hide();
    DbConnection.reset();
    return 0;
}
