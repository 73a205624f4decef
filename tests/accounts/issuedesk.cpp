// A second desk for the numbering race: a process of its own that issues a
// term's invoices on a server register the moment it is told to.
//
//   corvane_issuedesk <connection text> <term ID> <issue date YYYY-MM-DD>
//
// It prints "ready" once connected, waits for a line on standard input,
// issues, and prints each number given, then "done"; or "message: <text>"
// when the issue was refused. Exit 0 issued, 1 refused, 2 wrong arguments.
#include "apperror.h"
#include "connection.h"
#include "invoicing.h"

#include <QCoreApplication>
#include <QDate>
#include <cstdio>
#include <iostream>
#include <string>

using namespace corvane;

static void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const qint64 termId = args[2].toLongLong();
    const QDate on = QDate::fromString(args[3], Qt::ISODate);
    try {
        auto conn = Connection::openServer(args[1]);
        say(QStringLiteral("ready"));
        std::string go;
        std::getline(std::cin, go);
        for (const accounts::IssuedInvoice& inv : accounts::issueTerm(*conn, termId, on))
            say(inv.number);
        say(QStringLiteral("done"));
        return 0;
    } catch (const AppError& e) {
        say(QStringLiteral("message: ") + e.description());
        return 1;
    }
}
