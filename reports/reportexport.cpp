#include "reportexport.h"

#include "apperror.h"
#include "connection.h"
#include "environment.h"
#include "moddatabase.h"
#include "reportcatalogue.h"
#include "reportpainter.h"
#include "searchfilter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <cstring>
#include <optional>

namespace corvane {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char* const kUsageText =
    "usage: corvane --export-pdf <index 1-9> <output.pdf> [--search <text>]\n"
    "                                                  [--from YYYY-MM-DD --to YYYY-MM-DD]\n";

void printError(const QString& text)
{
    std::fprintf(stderr, "corvane: %s\n", text.toLocal8Bit().constData());
}

int usageError(const QString& text)
{
    printError(text);
    std::fputs(kUsageText, stderr);
    return kUsage;
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

struct Request {
    int index = 0;
    QString output;
    std::optional<QString> search;
    std::optional<QString> from;
    std::optional<QString> to;
};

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

// The database is the program's own and stays as it is when missing: an
// export must never leave an empty register behind.
std::shared_ptr<Connection> openDatabase(QString& error)
{
    const QString path = env::databasePath();
    if (!QFileInfo(path).isFile()) {
        error = QStringLiteral("there is no database at %1; start Corvane once to create it")
                    .arg(shown(path));
        return nullptr;
    }
    try {
        // The program brings an older database up to date as it starts; the
        // search needs the columns that adds.
        UpgradeDatabase(path);
        return Connection::open(path);
    } catch (const std::exception& e) {
        error = QStringLiteral("the database %1 cannot be read: %2").arg(shown(path), describe(e));
        return nullptr;
    }
}

QString unwritableReason(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("%1 is a folder, not a file").arg(shown(path));
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("the folder %1 does not exist")
            .arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    if (info.exists() ? !info.isWritable() : !folder.isWritable())
        return QStringLiteral("%1 cannot be written").arg(shown(path));
    return QString();
}

// The shared connection and the rows kept for it are the export's only while it runs.
class ConnectionSwap {
public:
    explicit ConnectionSwap(ConnectionPtr conn) : m_previous(DbConnection)
    {
        DbConnection = std::move(conn);
    }
    ~ConnectionSwap()
    {
        releaseCachedRows();
        DbConnection = m_previous;
    }
    ConnectionSwap(const ConnectionSwap&) = delete;
    ConnectionSwap& operator=(const ConnectionSwap&) = delete;

private:
    ConnectionPtr m_previous;
};

} // namespace

bool isExportCommand(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--export-pdf") == 0)
            return true;
    return false;
}

void prepareExportProcess()
{
    // An export shows nothing, so it never needs a display: a DISPLAY left
    // pointing at a gone server (cron, ssh) would otherwise abort the process.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
}

int runExportCommand(const QStringList& args)
{
    Request request;
    QString indexText;
    bool named = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const auto value = [&](int count) { return i + count < args.size(); };
        if (arg == QLatin1String("--export-pdf")) {
            if (!value(2))
                return usageError(QStringLiteral("--export-pdf needs a report index and a file"));
            indexText = args[++i];
            request.output = args[++i];
            named = true;
        } else if (arg == QLatin1String("--search") || arg == QLatin1String("--from") ||
                   arg == QLatin1String("--to")) {
            if (!value(1))
                return usageError(QStringLiteral("%1 needs a value").arg(arg));
            std::optional<QString>& slot = arg == QLatin1String("--search") ? request.search
                                           : arg == QLatin1String("--from") ? request.from
                                                                            : request.to;
            slot = args[++i];
        } else {
            return usageError(QStringLiteral("unknown argument \"%1\"").arg(arg));
        }
    }
    if (!named)
        return usageError(QStringLiteral("--export-pdf is missing"));

    bool isNumber = false;
    request.index = indexText.toInt(&isNumber);
    if (!isNumber || !reportEntry(request.index)) {
        QString choices;
        for (int index = 1; reportEntry(index); ++index)
            choices += QStringLiteral("\n  %1  %2").arg(index).arg(reportEntry(index)->menuCaption);
        return usageError(QStringLiteral("unknown report index \"%1\"; the reports are:%2")
                              .arg(indexText, choices));
    }

    std::optional<DateRange> days;
    if (request.from || request.to) {
        if (request.index != 6)
            return usageError(QStringLiteral("--from and --to are for report 6 only"));
        if (!request.from || !request.to)
            return usageError(QStringLiteral("give both --from and --to"));
        const auto from = isoDay(*request.from);
        const auto to = isoDay(*request.to);
        if (!from || !to)
            return usageError(QStringLiteral("\"%1\" is not a day written as YYYY-MM-DD")
                                  .arg(!from ? *request.from : *request.to));
        if (*from > *to)
            return usageError(
                QStringLiteral("--from %1 is after --to %2").arg(*request.from, *request.to));
        days = DateRange{*from, *to};
    }
    if (request.search && request.index == 6)
        return usageError(QStringLiteral("report 6 has no search; choose the days instead"));

    if (request.output.isEmpty())
        return usageError(QStringLiteral("the output file is empty"));
    if (const QString reason = unwritableReason(request.output); !reason.isEmpty()) {
        printError(reason);
        return kFailed;
    }

    QString error;
    ConnectionPtr conn = openDatabase(error);
    if (!conn) {
        printError(error);
        return kFailed;
    }
    ConnectionSwap swap(conn);

    // The failures are gathered rather than shown: there is nobody to click OK.
    QStringList failures;
    const ReportStep collect = [&failures](const std::function<void()>& body) {
        try {
            body();
            return true;
        } catch (const std::exception& e) {
            failures << describe(e);
            return false;
        }
    };
    // The search as the main list makes it: nothing for an empty text.
    QString searchFilter;
    const QString searchText = request.search.value_or(QString());
    if (!searchText.isEmpty())
        searchFilter = composeSearchFilter(searchText);
    const PreparedReport report =
        request.index == 6 ? prepareAttendanceReport(days, collect)
                           : prepareMenuReport(request.index, searchFilter, searchText, collect);

    std::vector<reports::Page> pages;
    if (failures.isEmpty())
        collect([&] { pages = report.layOut(); });
    if (!failures.isEmpty()) {
        for (const QString& failure : failures)
            printError(failure);
        return kFailed;
    }

    // Written aside and renamed when complete: a job reading the file never
    // sees half a report, and a failure leaves the earlier file as it was.
    const QString part = request.output + QStringLiteral(".part");
    try {
        try {
            reports::exportPdf(pages, report.orientation, part, report.title);
        } catch (const AppError&) {
            throw AppError(QStringLiteral("%1 cannot be written").arg(shown(request.output)));
        }
        if (QFileInfo::exists(request.output) && !QFile::remove(request.output))
            throw AppError(QStringLiteral("%1 cannot be replaced").arg(shown(request.output)));
        if (!QFile::rename(part, request.output))
            throw AppError(QStringLiteral("%1 cannot be written").arg(shown(request.output)));
    } catch (const std::exception& e) {
        QFile::remove(part);
        printError(describe(e));
        return kFailed;
    }
    return kDone;
}

} // namespace corvane
