// Writes to a register as the program does, until it is killed; the kill
// harness starts it and kills it at random moments.
//
//   corvane_safety_writer write <database> <first record number>
//     each record in one transaction, in turn: a student and then its photo
//     (as the student window saves a new photo), a guardian and then its
//     link to a student, a financial entry. Prints "ready", then the number
//     of each record once it is committed.
//   corvane_safety_writer upgrade <database>
//     brings an older database up to date; prints "done".
//   corvane_safety_writer backup <database>
//     makes backups one after another, each a minute later than the last.
//   corvane_safety_writer backups <database> <count>
//     makes <count> manual backups, all in the same minute; prints the name
//     of each.
//   corvane_safety_writer stall backup|restore|export <database> [<file>]
//     begins a backup of the database, a restore of the backup <file> over
//     it, or an export to the spreadsheet <file>, and stops for good once
//     its unfinished file is there; prints "stalled" then.
#include "apperror.h"
#include "connection.h"
#include "moddatabase.h"
#include "progress.h"
#include "records.h"
#include "safekeeping.h"
#include "sheetfile.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

using namespace corvane;
using namespace corvane::safety;

namespace {

void writeRecord(Connection& conn, int n)
{
    const QString mark = marker(n);
    conn.begin();
    try {
        switch (kindOf(n)) {
        case Record::StudentWithPhoto: {
            const QByteArray photo = photoOf(n);
            conn.exec("INSERT INTO Students ([Last Name], [First Name], [Student ID], [ID Number], "
                      "[Special Circumstances]) VALUES ('Writer', ?, ?, ?, ?)",
                      {mark, mark, QString::number(photo.size()), digest(photo)});
            const qint64 id = conn.lastInsertRowId();
            conn.exec("UPDATE Students SET Attachments = ? WHERE ID = ?", {photo, id});
            break;
        }
        case Record::GuardianWithLink: {
            conn.exec("INSERT INTO Guardians ([Last Name], [First Name], Notes) VALUES "
                      "('Writer', ?, ?)",
                      {mark, mark});
            const qint64 guardian = conn.lastInsertRowId();
            const QVariant student = conn.scalar("SELECT max(ID) FROM Students");
            conn.exec("INSERT INTO [Students and Guardians] (StudentID, GuardianID, Relationship) "
                      "VALUES (?, ?, ?)",
                      {student.isValid() ? student : QVariant(qint64(0)), guardian, mark});
            break;
        }
        case Record::FinancialEntry:
            conn.exec("INSERT INTO Financial (StudentID, Description, Income, Expenses) VALUES "
                      "((SELECT max(ID) FROM Students), ?, ?, ?)",
                      {mark, double(n), double(n) / 2});
            break;
        }
        conn.commit();
    } catch (...) {
        conn.rollback();
        throw;
    }
}

// Stops the work for good at its first step, when its unfinished file is
// there, until the harness kills it.
class Stall final : public Progress {
public:
    void begin(const QString&, qint64) override {}
    bool step(qint64) override
    {
        std::printf("stalled\n");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(3600);
    }
    void end() override {}
};

int stall(const QString& what, const QString& path, const QString& file)
{
    Stall stalled;
    if (what == QLatin1String("backup")) {
        safekeeping::makeBackup(path, safekeeping::BackupKind::Daily, QDateTime::currentDateTime(),
                                stalled);
    } else if (what == QLatin1String("restore")) {
        safekeeping::restoreBackup(file, path, QDateTime::currentDateTime(), stalled);
    } else if (what == QLatin1String("export")) {
        Sheet sheet;
        sheet.columns = {{QStringLiteral("Last Name")}};
        for (int r = 0; r < 1000; ++r)
            sheet.rows.push_back({QStringLiteral("Writer %1").arg(r)});
        writeSheetFile(sheet, file, stalled);
    } else {
        std::fprintf(stderr, "corvane_safety_writer: nothing to stall: %s\n", qPrintable(what));
        return 2;
    }
    return 1; // not stalled: the work ended before its first step
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: corvane_safety_writer write|upgrade|backup|backups <database> "
                             "[n], or stall backup|restore|export <database> [file]\n");
        return 2;
    }
    const QString mode = args[1];
    const QString path = args[2];
    try {
        if (mode == QLatin1String("stall"))
            return stall(args[2], args.value(3), args.value(4));
        if (mode == QLatin1String("backups")) {
            const QDateTime when(QDate(2026, 1, 1), QTime(8, 0));
            for (int n = args.value(3).toInt(); n > 0; --n) {
                const safekeeping::BackupInfo made =
                    safekeeping::makeBackup(path, safekeeping::BackupKind::Manual, when);
                std::printf("%s\n", qPrintable(made.path));
                std::fflush(stdout);
            }
            return 0;
        }
        if (mode == QLatin1String("upgrade")) {
            UpgradeDatabase(path);
            std::printf("done\n");
            return 0;
        }
        if (mode == QLatin1String("backup")) {
            std::printf("ready\n");
            std::fflush(stdout);
            QDateTime when(QDate(2026, 1, 1), QTime(8, 0));
            for (;;) {
                safekeeping::makeBackup(path, safekeeping::BackupKind::Daily, when);
                when = when.addSecs(60);
            }
        }
        auto conn = Connection::open(path);
        std::printf("ready\n");
        std::fflush(stdout);
        for (int n = args.value(3).toInt();; ++n) {
            writeRecord(*conn, n);
            std::printf("%d\n", n);
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corvane_safety_writer: %s\n", e.what());
        return 1;
    }
}
