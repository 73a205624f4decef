/*
 * Carries out the --export and --import commands. Both check their arguments first and hand the
 * first mistake to `mistake` before anything is opened; later failures print to standard error and
 * return kFailed. Export builds one Sheet from a list, an account list or a report, and writes it
 * with writeSheetFile. Import reads the CSV header and settles which columns are fields and which
 * date order applies. For a real local run it takes the writer lock, then plans the import, backs
 * up, applies it and prints the summary.
 */
#include "sheetcommands.h"

#include "accountsheets.h"
#include "apperror.h"
#include "commandoutput.h"
#include "connection.h"
#include "environment.h"
#include "importplan.h"
#include "listsheets.h"
#include "moddatabase.h"
#include "progress.h"
#include "registerinuse.h"
#include "renamablelabels.h"
#include "reportsheet.h"
#include "safekeeping.h"
#include "searchfilter.h"
#include "sheetfile.h"
#include "writerlock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QThread>
#include <cstdio>

namespace corvane {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;

// Only the exact lowercase names match; "Students" is not a list.
std::optional<ImportKind> listKind(const QString& what)
{
    if (what == QLatin1String("students"))
        return ImportKind::Students;
    if (what == QLatin1String("guardians"))
        return ImportKind::Guardians;
    return std::nullopt;
}

// The accounts' lists: arrears, invoices, payments.
bool isAccountsList(const QString& what)
{
    return what == QLatin1String("arrears") || what == QLatin1String("invoices") ||
           what == QLatin1String("payments");
}

// Anything other than arrears or invoices gives payments, so this is called only after
// isAccountsList. Arrears are counted against today's date.
Sheet accountsSheet(const QString& what, Connection& conn)
{
    if (what == QLatin1String("arrears"))
        return accounts::arrearsSheet(conn, env::today());
    if (what == QLatin1String("invoices"))
        return accounts::invoicesSheet(conn);
    return accounts::paymentsSheet(conn);
}

Sheet reportRows(int index, const QString& searchText, const std::optional<DateRange>& days,
                 QStringList& failures)
{
    const ReportStep collect = collectFailures(failures);
    const QString searchFilter = searchText.isEmpty() ? QString() : composeSearchFilter(searchText);
    // Report 6 takes the day range and no search; every other index takes the search.
    const PreparedReport report = index == 6
                                      ? prepareAttendanceReport(days, collect)
                                      : prepareMenuReport(index, searchFilter, searchText, collect);
    return reportSheet(report);
}

// A test hook, never set in use: with CORVANE_TEST_PAUSE_IMPORT naming a
// file, the import makes that file once its transaction holds the first row
// and waits (a minute at most) until the file is gone, so that a test meets
// a second writer with it at a known moment instead of by chance.
class TestPause final : public Progress {
public:
    TestPause() : m_file(qEnvironmentVariable("CORVANE_TEST_PAUSE_IMPORT")) {}
    void begin(const QString&, qint64) override {}
    // Only the first step waits. The name is cleared afterwards, so later steps return at once, as
    // every step does when the variable is unset. It always returns true, so the import goes on.
    bool step(qint64) override
    {
        if (m_file.isEmpty())
            return true;
        QFile mark(m_file);
        if (mark.open(QIODevice::WriteOnly))
            mark.close();
        // It polls every 20 ms for up to 60000 ms; if the test never removes the file, the import
        // goes on after a minute.
        const QDeadlineTimer deadline(60000);
        while (QFile::exists(m_file) && !deadline.hasExpired())
            QThread::msleep(20);
        m_file.clear();
        return true;
    }
    void end() override {}

private:
    QString m_file;
};

} // namespace

int runSheetExport(const QString& what, const QString& file, const std::optional<QString>& search,
                   const std::optional<QString>& from, const std::optional<QString>& to,
                   const CommandMistake& mistake)
{
    // `what` may be a list name, an account list or a number. "students" sets kind, "payments"
    // sets ledger, and "6" gives index 6 if reportEntry accepts it. A word that is not a number
    // leaves index 0 and isNumber false.
    const auto kind = listKind(what);
    bool isNumber = false;
    const int index = what.toInt(&isNumber);
    const bool ledger = isAccountsList(what);
    if (!kind && !ledger && (!isNumber || !reportEntry(index)))
        return mistake(QStringLiteral("--export takes students, guardians, arrears, invoices, "
                                      "payments or a report index 1-9, not \"%1\"")
                           .arg(what));
    if (file.isEmpty())
        return mistake(QStringLiteral("--export needs a file"));
    if (!sheetFormatFor(file))
        return mistake(QStringLiteral("the file must end in .xlsx or .csv: %1").arg(file));
    // Comparing the optional kind with Guardians is false when the optional is empty, so this test
    // applies only to the guardian list.
    if (search && kind == ImportKind::Guardians)
        return mistake(QStringLiteral("the guardian list has no search"));
    if (search && ledger)
        return mistake(QStringLiteral("the %1 list has no search").arg(what));
    if (search && index == 6)
        return mistake(QStringLiteral("report 6 has no search"));
    QString wrong;
    // commandDays fills `wrong` when the dates are bad. The range it returns is used only by
    // report 6.
    const std::optional<DateRange> days = commandDays(index, from, to, wrong);
    if (!wrong.isEmpty())
        return mistake(wrong);
    // The output place is checked before the register is opened, so a bad path fails without
    // reading anything.
    if (const QString reason = outputProblem(file); !reason.isEmpty()) {
        printCommandError(reason);
        return kFailed;
    }
    QString error;
    ConnectionPtr conn = openRegisterForReading(error);
    if (!conn) {
        printCommandError(error);
        return kFailed;
    }
    ConnectionSwap swap(conn);
    try {
        Sheet sheet;
        const QString searchText = search.value_or(QString());
        if (ledger) {
            sheet = accountsSheet(what, *conn);
        } else if (kind == ImportKind::Students) {
            sheet = studentListSheet(conn, searchText);
        } else if (kind == ImportKind::Guardians) {
            sheet = guardianListSheet(conn);
        } else {
            QStringList failures;
            sheet = reportRows(index, searchText, days, failures);
            // Only the first collected failure is reported, and nothing is written.
            if (!failures.isEmpty())
                throw AppError(failures.first());
        }
        // The sheet is written only after it is fully built, so a failure while building writes
        // nothing.
        writeSheetFile(sheet, file, noProgress());
    } catch (const std::exception& e) {
        printCommandError(describe(e));
        return kFailed;
    }
    return kDone;
}

int runSheetImport(const QString& what, const QString& file, bool dryRun, bool clearEmpty,
                   const CommandMistake& mistake)
{
    const auto kind = listKind(what);
    if (!kind)
        return mistake(
            QStringLiteral("--import takes students or guardians, not \"%1\"").arg(what));
    if (file.isEmpty())
        return mistake(QStringLiteral("--import needs a file"));
    // A folder or a missing path counts as a mistake in the arguments, not as a failure.
    if (!QFileInfo(file).isFile())
        return mistake(QStringLiteral("there is no file %1").arg(file));

    // The register in use: the local file, or the server.
    if (const QString missing = registerInUseMissing(); !missing.isEmpty()) {
        printCommandError(missing);
        return kFailed;
    }
    try {
        // Read as it is needed, a record at a time: the file is never held whole.
        auto in = std::make_unique<QFile>(file);
        if (!in->open(QIODevice::ReadOnly))
            throw AppError(
                QStringLiteral("%1 cannot be read: %2").arg(shownPath(file), in->errorString()));
        CsvReader reader(std::move(in));
        // Labels the user renamed are read from the settings, so a header that uses a renamed
        // caption still maps to its field.
        const QString labels = settingsStore()->value(labelSettingsKey(*kind)).toString();
        const QMap<QString, QString> captions = renamedLabels(*kind, labels);
        // Two columns that name one field: which one holds the values is for
        // a person to say, in the file or in the window.
        if (const QVector<ColumnClash> clashes =
                columnClashes(headerFields(*kind, reader.header(), captions));
            !clashes.isEmpty())
            throw AppError(QStringLiteral("%1: rename or remove one of them")
                               .arg(describeClash(*kind, reader.header(), clashes.first())));
        // At least one column must map to Last Name or Student ID. A header whose columns map to
        // neither is refused, and the message quotes the file's first line.
        const QVector<int> mapping = matchHeaders(*kind, reader.header(), captions);
        if (!mapping.contains(importFieldIndex(*kind, QStringLiteral("Last Name"))) &&
            !mapping.contains(importFieldIndex(*kind, QStringLiteral("Student ID"))))
            throw AppError(QStringLiteral("no column of %1 names a field (its first line is "
                                          "\"%2\")")
                               .arg(shownPath(file), reader.header().join(reader.delimiter())));
        // An order that the file's own dates settle wins. Otherwise the short date form is used,
        // with a warning only when the dates could be read either way.
        DateOrder order = shortDateOrder();
        const FileDates dates = datesOfFile(reader, *kind, mapping);
        if (dates.order)
            order = *dates.order;
        else if (dates.ambiguous)
            printCommandError(QStringLiteral("the dates could be day or month first; they are "
                                             "read as the short date form has them (%1 first: "
                                             "%2 is %3)")
                                  .arg(order == DateOrder::DayFirst ? QStringLiteral("day")
                                                                    : QStringLiteral("month"),
                                       dates.example, dayAndMonth(dates.example, order)));
        // Another import or a restore going on now finishes first, and the
        // plan is then made against the register as it left it. (A server
        // keeps its writers apart by its own transactions.)
        const bool onServer = !serverInUse().isEmpty();
        // The lock object is made in every case but is taken only for a real import on the local
        // file; a dry run and a server run skip it.
        WriterLock writing(env::dataFolder());
        if (!dryRun && !onServer) {
            if (const QString problem = takeWriterLockForCommand(writing); !problem.isEmpty())
                throw AppError(problem);
            // Unfinished files are removed only while this process holds the lock, and before the
            // register is opened.
            safekeeping::removeUnfinishedFiles(env::databasePath());
        }
        auto conn = openRegisterInUse();
        ImportPlan plan = planImport(*conn, reader, *kind, mapping, order,
                                     clearEmpty ? EmptyCells::Clear : EmptyCells::Keep);
        // A single rejected line makes the whole file unimportable.
        const bool importable = plan.nothingRejected();
        bool done = false;
        // A file that changes nothing writes nothing, and needs no backup.
        if (importable && !dryRun && !plan.changesAnything()) {
            done = true;
        } else if (importable && !dryRun) {
            // The backup comes before any change; if it throws, the catch reports that nothing was
            // imported.
            backUpBeforeChange(*conn);
            TestPause pause;
            done = applyImport(*conn, plan, pause);
        }
        // The summary is printed for dry runs and rejected files too. It is flushed before the
        // error line that may follow on standard error.
        std::printf("%s\n", importSummary(plan, done).toLocal8Bit().constData());
        std::fflush(stdout);
        if (!importable) {
            printCommandError(plan.rejected.size() == 1
                                  ? QStringLiteral("nothing was imported: correct the rejected "
                                                   "line and import the file again")
                                  : QStringLiteral("nothing was imported: correct the rejected "
                                                   "lines and import the file again"));
            return kFailed;
        }
    } catch (const std::exception& e) {
        // Any exception, whether from reading, planning, backing up or applying, is reported with
        // this prefix and gives kFailed.
        printCommandError(QStringLiteral("nothing was imported: %1").arg(describe(e)));
        return kFailed;
    }
    return kDone;
}

} // namespace corvane
