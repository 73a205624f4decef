#pragma once

#include "reportcatalogue.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace corvane {

class Connection;

// The program's own database opened for a command that reads it: never
// created or changed (an older one is brought up to date as the program
// would), never a damaged one. Null, with the reason in `error`, when it
// cannot be read.
std::shared_ptr<Connection> openRegisterForReading(QString& error);

// Makes a connection the shared one while it lives, then puts the earlier back.
class ConnectionSwap {
public:
    explicit ConnectionSwap(std::shared_ptr<Connection> conn);
    ~ConnectionSwap();
    ConnectionSwap(const ConnectionSwap&) = delete;
    ConnectionSwap& operator=(const ConnectionSwap&) = delete;

private:
    std::shared_ptr<Connection> m_previous;
};

// What `corvane --export-pdf <index 1-9> <output.pdf> [--search <text>]
// [--from YYYY-MM-DD --to YYYY-MM-DD]` asked for, as typed. The program's
// command-line parser fills it.
struct ExportRequest {
    QString index;
    QString output;
    std::optional<QString> search;
    std::optional<QString> from;
    std::optional<QString> to;
};

// Reports a mistake on the command line (with the usage) and gives its exit status.
using CommandMistake = std::function<int(const QString& text)>;

// The days of report 6 as a command gives them, with --from and --to (both
// written YYYY-MM-DD, both included): none when neither is given. A mistake
// (another report, one end only, a day that is not one, from after to) is
// said in `mistake` and gives none.
std::optional<DateRange> commandDays(int index, const std::optional<QString>& from,
                                     const std::optional<QString>& to, QString& mistake);

// Prints a report of the menu straight to a PDF file, without a window. It
// reads the program's own database (never creating or changing one, and never
// waiting for the running program), narrows the rows as the main list's
// search for the text would, and for index 6 takes the days from --from to
// --to, both included (every entry without them). The file is written as
// "<output>.<process id>.part", verified and then put in place, so a failure leaves an
// earlier file of that name as it was. Errors go to standard error. Returns 0
// when the file was written, 1 when the database cannot be read or the file
// cannot be written; a mistake in the request goes through `mistake`.
int runExport(const ExportRequest& request, const CommandMistake& mistake);

} // namespace corvane
