#include "reportexport.h"

#include "apperror.h"
#include "commandoutput.h"
#include "connection.h"
#include "environment.h"
#include "moddatabase.h"
#include "pdffile.h"
#include "reportcatalogue.h"
#include "safekeeping.h"
#include "searchfilter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

namespace corvane {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;

// A day written as YYYY-MM-DD, and a real one.
std::optional<QDate> isoDay(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (!day.isValid())
        return std::nullopt;
    return day;
}

} // namespace

std::optional<DateRange> commandDays(int index, const std::optional<QString>& from,
                                     const std::optional<QString>& to, QString& mistake)
{
    auto wrong = [&](const QString& text) -> std::optional<DateRange> {
        mistake = text;
        return std::nullopt;
    };
    if (!from && !to)
        return std::nullopt;
    if (index != 6)
        return wrong(QStringLiteral("--from and --to are for report 6 only"));
    if (!from || !to)
        return wrong(QStringLiteral("give both --from and --to"));
    const auto first = isoDay(*from);
    const auto last = isoDay(*to);
    if (!first || !last)
        return wrong(
            QStringLiteral("\"%1\" is not a day written as YYYY-MM-DD").arg(!first ? *from : *to));
    if (*first > *last)
        return wrong(QStringLiteral("--from %1 is after --to %2").arg(*from, *to));
    return DateRange{*first, *last};
}

// The database is the program's own and stays as it is: an export must never
// leave an empty register behind, nor touch a damaged one.
std::shared_ptr<Connection> openRegisterForReading(QString& error)
{
    // A register on a server (CORVANE_DATABASE) is read there.
    if (const QString server = qEnvironmentVariable("CORVANE_DATABASE").trimmed();
        !server.isEmpty()) {
        try {
            return Connection::openServer(server);
        } catch (const std::exception& e) {
            error = describe(e);
            return nullptr;
        }
    }
    const QString path = env::databasePath();
    if (!QFileInfo(path).isFile()) {
        error = QStringLiteral("there is no database at %1; start Corvane once to create it")
                    .arg(shownPath(path));
        return nullptr;
    }
    try {
        const safekeeping::Verdict verdict = safekeeping::checkDatabase(path);
        if (!verdict.sound) {
            error = QStringLiteral("the database %1 is damaged: %2")
                        .arg(shownPath(path), verdict.problem);
            return nullptr;
        }
        // The program brings an older database up to date as it starts; the
        // search needs the columns that adds. One that can only be read is
        // exported as it is.
        ConnectionPtr conn = Connection::open(path);
        if (conn->isReadOnly())
            useCurrentSavedQueries(*conn);
        else
            UpgradeDatabase(path);
        return conn;
    } catch (const std::exception& e) {
        error =
            QStringLiteral("the database %1 cannot be read: %2").arg(shownPath(path), describe(e));
        return nullptr;
    }
}

ConnectionSwap::ConnectionSwap(ConnectionPtr conn) : m_previous(DbConnection)
{
    DbConnection = std::move(conn);
}

ConnectionSwap::~ConnectionSwap()
{
    releaseCachedRows();
    DbConnection = m_previous;
}

int runExport(const ExportRequest& request, const CommandMistake& mistake)
{
    bool isNumber = false;
    const int index = request.index.toInt(&isNumber);
    if (!isNumber || !reportEntry(index)) {
        QString choices;
        for (int i = 1; reportEntry(i); ++i)
            choices += QStringLiteral("\n  %1  %2").arg(i).arg(reportEntry(i)->menuCaption);
        return mistake(QStringLiteral("unknown report index \"%1\"; the reports are:%2")
                           .arg(request.index, choices));
    }

    QString wrong;
    const std::optional<DateRange> days = commandDays(index, request.from, request.to, wrong);
    if (!wrong.isEmpty())
        return mistake(wrong);
    if (request.search && index == 6)
        return mistake(QStringLiteral("report 6 has no search; choose the days instead"));

    if (request.output.isEmpty())
        return mistake(QStringLiteral("the output file is empty"));
    if (const QString reason = outputProblem(request.output); !reason.isEmpty()) {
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

    // The failures are gathered rather than shown: there is nobody to click OK.
    QStringList failures;
    const ReportStep collect = collectFailures(failures);
    // The search as the main list makes it: nothing for an empty text.
    QString searchFilter;
    const QString searchText = request.search.value_or(QString());
    if (!searchText.isEmpty())
        searchFilter = composeSearchFilter(searchText);
    const PreparedReport report = index == 6
                                      ? prepareAttendanceReport(days, collect)
                                      : prepareMenuReport(index, searchFilter, searchText, collect);

    std::vector<reports::Page> pages;
    if (failures.isEmpty())
        collect([&] { pages = report.layOut(); });
    if (!failures.isEmpty()) {
        // One line: the first failure is the cause, the others follow from it.
        printCommandError(failures.first());
        return kFailed;
    }

    // Written aside and put in place when complete and verified: a job reading
    // the file never sees half a report, a failure leaves the earlier file as
    // it was, and a part left by a killed run is replaced here.
    try {
        reports::exportPdf(pages, report.orientation, request.output, report.title);
    } catch (const std::exception& e) {
        printCommandError(describe(e));
        return kFailed;
    }
    return kDone;
}

} // namespace corvane
