/*
 * Parses a command-line run and carries out one command on the register in use, returning 0 when
 * done, 1 when the work failed and 2 for a mistake in the arguments. runCommandLine prepares an
 * offscreen application, the message filter, the language, the server address, the server login
 * prompt and the command backup passphrase, then hands the arguments to runCommand. runCommand
 * checks option repeats and pairings before it picks a single command. Report, sheet, person and
 * send-queued commands are delegated, the first three with mistake as their error reporter. Check,
 * backup, restore and copy-to are carried out here, each writing its result to stdout or its error
 * through printCommandError.
 */
#include "commandline.h"

#include "apperror.h"
#include "appinfo.h"
#include "backupsettings.h"
#include "commandoutput.h"
#include "environment.h"
#include "instancelock.h"
#include "language.h"
#include "mailcommand.h"
#include "moddatabase.h"
#include "personcommand.h"
#include "privatefiles.h"
#include "registerbackup.h"
#include "registerinuse.h"
#include "registertransfer.h"
#include "reportexport.h"
#include "safekeeping.h"
#include "servercheck.h"
#include "serverschema.h"
#include "sheetcommands.h"
#include "startup.h"
#include "terminalpassword.h"
#include "unfinishedfile.h"
#include "writerlock.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <sqlite3.h>

namespace corvane {

namespace {

// These are the exit statuses the help text promises, and every branch here returns one of them
// unless a delegated command returns its own.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kMistake = 2;

// Printed after every argument mistake and at the top of --help.
const char* const kUsage =
    "usage: corvane --export-pdf <index 1-9> <output.pdf> [--search <text>]\n"
    "                                        [--from YYYY-MM-DD --to YYYY-MM-DD]\n"
    "       corvane --export <students|guardians|arrears|invoices|payments|index 1-9>\n"
    "                                        <file.xlsx|file.csv>\n"
    "                                        [--search <text>]\n"
    "                                        [--from YYYY-MM-DD --to YYYY-MM-DD]\n"
    "       corvane --import <students|guardians> <file.csv> [--dry-run]\n"
    "                                        [--clear-empty]\n"
    "       corvane --backup <file>\n"
    "       corvane --copy-to <postgresql://user@host:port/database> [--from <file>]\n"
    "       corvane --restore <file>\n"
    "       corvane --check [<backup file>]\n"
    "       corvane --send-queued\n"
    "       corvane --export-person <student|guardian> <ID> <file.zip>\n"
    "       corvane --help | --version\n"
    "       corvane                      (no arguments: open the register)\n";

// Printed only by --help, between the usage and the register's location.
const char* const kHelp =
    "\n"
    "  --export-pdf <index> <output.pdf>\n"
    "        print report <index> of the Report menu to a PDF file, without a window:\n"
    "        1 All Student, 2 Allergies and Medication, 3 Emergency and Contact\n"
    "        Information, 4 Guardian Information, 5 Student Address Book, 6 Student\n"
    "        Attendance by Date, 7 Student Phone List, 8 Student by Level, 9 Student by Room\n"
    "  --search <text>   narrow the report as a search in the main list would\n"
    "  --from <day> --to <day>\n"
    "        with --export-pdf 6 or --export 6: the days of the attendance report,\n"
    "        both included, written YYYY-MM-DD (without them: every entry)\n"
    "  --export <what> <file>\n"
    "        write the student list (narrowed by --search as the main list's search\n"
    "        would), the guardian list, or the rows of report 1-9 to a spreadsheet:\n"
    "        an Excel workbook (.xlsx) or a CSV file (.csv, UTF-8). From the accounts:\n"
    "        arrears (every family that owes, the longest overdue first), invoices\n"
    "        (every issued invoice, by number) or payments (with their reversals)\n"
    "  --import <students|guardians> <file.csv>\n"
    "        read students, or guardians linked to students by a Student ID column,\n"
    "        from a CSV file; students are matched on Student ID, those without one\n"
    "        on last name, first name and date of birth. Prints what was added,\n"
    "        updated, unchanged (nothing written) and rejected. A file with any\n"
    "        rejected line, or with two columns that name one field, imports nothing;\n"
    "        the register is backed up first (on a server: to a local Corvane\n"
    "        file of it in the data folder's Backups, Server-<database>-...).\n"
    "        Waits (up to a minute) while another import or a restore is changing\n"
    "        the register.\n"
    "  --dry-run         with --import: print what would happen, change nothing\n"
    "  --clear-empty     with --import: an empty cell clears the value stored for a\n"
    "        matched student or guardian (without it, an empty cell leaves it as it is)\n"
    "  --backup <file>   write a complete, verified copy of the register to <file>\n"
    "        (on a server: a local Corvane file of the server's register, its history\n"
    "        of changes included); encrypted when File > Backup Settings... says so\n"
    "  --copy-to <URI>   copy the register, with its history of changes, into an\n"
    "        empty database on a PostgreSQL server, in one transaction; the counts and\n"
    "        a checksum of every table are compared and printed. The URI carries no\n"
    "        password, which every user could read in the list of processes: it\n"
    "        comes from ~/.pgpass, PGPASSFILE or PGPASSWORD, or is asked for on the\n"
    "        terminal when the server wants one. A server reached over the network\n"
    "        without TLS is warned of.\n"
    "  --from <file>     with --copy-to: copy this register file instead (here --from\n"
    "        names a file, not a day)\n"
    "  --restore <file>  replace the register with the backup <file>; the register as it\n"
    "        is now is backed up first. Refused while Corvane is running, and while\n"
    "        the register in use is on a server; waits (up to a minute) for an import\n"
    "        that is changing the register to finish. An encrypted backup is read with\n"
    "        the passphrase from the keyring, else from the file that\n"
    "        CORVANE_BACKUP_PASSPHRASE_FILE names (its owner's only: for scheduled\n"
    "        jobs), else typed when asked.\n"
    "  --check           check the register; prints one line: sound or damaged. On a\n"
    "        server: that it answers, holds a Corvane register (its schema version is\n"
    "        said when it is not this program's), every table reads, its triggers\n"
    "        (the history's among them) are in place and on, and every key counter\n"
    "        is past the keys in use.\n"
    "  --check <file>    check a backup file (plain or encrypted) instead: decrypted\n"
    "        in memory, never on the disk; one line: sound or damaged and why.\n"
    "  --send-queued     send the messages waiting in the outbox through the mail\n"
    "                    account of File > Mail Settings...; the password comes from\n"
    "                    the keyring or the password command, or is asked here\n"
    "  --export-person <student|guardian> <ID> <file.zip>\n"
    "        everything the register holds about one student or guardian (the ID\n"
    "        the student or guardian window shows), for a request to see it: a PDF\n"
    "        to read, the same as JSON and as CSV files, and the photo, in one ZIP\n"
    "        archive that only its owner can read\n"
    "  --help            this text\n"
    "  --version         the version\n"
    "\n"
    "Every command works on the register in use: the server that CORVANE_DATABASE or\n"
    "File > Connect to Server... names, else the local file.\n"
    "\n"
    "Exit status: 0 done, 1 the work failed (the register is missing or damaged, a file\n"
    "cannot be written, nothing imported), 2 a mistake on the command line.\n";

// A mistake also prints the usage so the user sees the right form; failed only prints the error,
// since the arguments were fine.
int mistake(const QString& text)
{
    printCommandError(text);
    std::fputs(kUsage, stderr);
    return kMistake;
}

int failed(const QString& text)
{
    printCommandError(text);
    return kFailed;
}

bool sameFile(const QString& a, const QString& b)
{
    // canonicalFilePath is empty for a path that does not exist, so a new target is never taken
    // for the register. It also resolves links, so a symbolic link to the register counts as the
    // same file.
    const QString left = QFileInfo(a).canonicalFilePath();
    return !left.isEmpty() && left == QFileInfo(b).canonicalFilePath();
}

// The register a command works on; empty (after saying so) when there is none.
QString existingDatabase()
{
    // Only the local file is looked for, so callers that may work on a server ask serverInUse
    // before calling this.
    const QString path = env::databasePath();
    if (QFileInfo(path).isFile())
        return path;
    printCommandError(QStringLiteral("there is no database at %1; start Corvane once to create it")
                          .arg(shownPath(path)));
    return QString();
}

// A register on a server: reached, then looked at without changing it.
int checkServer(const QString& server)
{
    // The shown name is the address with any password taken out, so printing it does not expose
    // one.
    const QString name = withoutPassword(server);
    ServerVerdict result;
    // Any failure to connect or read ends as status 1 with the error's text, and no verdict line
    // is printed then.
    try {
        auto conn = Connection::openServer(server, Connection::ServerSetup::AsItIs);
        result = checkServerRegister(*conn);
    } catch (const std::exception& e) {
        return failed(describe(e));
    }
    const QString line = result.verdict.sound
                             ? QStringLiteral("%1: sound").arg(name)
                             : QStringLiteral("%1: damaged: %2").arg(name, result.verdict.problem);
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
    // A sound register whose schema differs still returns 0; the difference goes to the error
    // stream as a note. For example, version 7 against a current 8 prints the first note.
    if (result.verdict.sound && result.version < result.current)
        printCommandError(QStringLiteral("the register's schema is version %1, this Corvane's is "
                                         "%2: the first desk to connect brings it up to date")
                              .arg(result.version)
                              .arg(result.current));
    if (result.verdict.sound && result.version > result.current)
        printCommandError(QStringLiteral("the register's schema is version %1, newer than this "
                                         "Corvane's (%2): what a newer one added was not checked")
                              .arg(result.version)
                              .arg(result.current));
    return result.verdict.sound ? kDone : kFailed;
}

int check(const QString& file = QString())
{
    // A named backup file must exist before anything else. With no file, a server in use is
    // checked instead of the local file.
    if (!file.isEmpty() && !QFileInfo(file).isFile())
        return failed(QStringLiteral("there is no file %1").arg(shownPath(file)));
    if (file.isEmpty())
        if (const QString server = serverInUse(); !server.isEmpty())
            return checkServer(server);
    // existingDatabase has already printed why when it returns empty, so only the status is
    // returned here.
    const QString database = file.isEmpty() ? existingDatabase() : file;
    if (database.isEmpty())
        return kFailed;
    safekeeping::Verdict verdict;
    try {
        verdict = safekeeping::checkDatabase(database);
    } catch (const std::exception& e) {
        return failed(describe(e));
    }
    const QString line =
        verdict.sound ? QStringLiteral("%1: sound").arg(shownPath(database))
                      : QStringLiteral("%1: damaged: %2").arg(shownPath(database), verdict.problem);
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
    return verdict.sound ? kDone : kFailed;
}

// The tallies of a finished copy, one line a table.
void printTallies(const TransferReport& report)
{
    // Source and target tallies are read at the same index, so both lists must hold the same
    // tables in the same order.
    for (int i = 0; i < report.source.size(); ++i) {
        const TableTally& s = report.source[i];
        const TableTally& t = report.target[i];
        // Table names are padded to 26 columns and row counts to 8 so the lines align. A table
        // whose two tallies are unequal by TableTally's == is marked DIFFERENT.
        std::printf("%-26s %8lld rows  checksum %s  copy: %8lld rows  checksum %s  %s\n",
                    s.table.toUtf8().constData(), s.rows, s.checksum.toLatin1().constData(), t.rows,
                    t.checksum.toLatin1().constData(), s == t ? "same" : "DIFFERENT");
    }
    std::fflush(stdout);
}

// A local Corvane file of the server's register (encrypted when backups
// are): made under a temporary name and put in place once its copy matched.
int backUpServer(const QString& server, const QString& target)
{
    // A non-empty problem with the target ends the command as failed before the server is opened.
    if (const QString problem = outputProblem(target); !problem.isEmpty())
        return failed(problem);
    // The copy is written under an unfinished name beside the target, and whatever an earlier
    // interrupted run left there is removed first.
    const QString part = unfinishedPath(target);
    removeLeftBehind(target);
    try {
        auto source = Connection::openServer(server);
        printTallies(writeRegisterBackup(*source, part));
        replaceWithFinished(part, target);
    } catch (const std::exception& e) {
        // On any exception the partial file is deleted, so the target's name never holds an
        // incomplete copy.
        QFile::remove(part);
        return failed(describe(e));
    }
    return kDone;
}

// A password written into the address is seen by every user of the
// computer in the list of processes for as long as the copy runs.
int copyTo(const QString& server, const QString& sourceFile)
{
    // Both checks are argument mistakes: they exit with 2 and the usage before any connection is
    // made.
    if (server.isEmpty())
        return mistake(QStringLiteral("--copy-to needs a server database"));
    if (namesPassword(server))
        return mistake(QStringLiteral(
            "--copy-to takes no password in the address: every user of this computer can read "
            "it in the list of processes. Leave it out and give it in ~/.pgpass, PGPASSFILE or "
            "PGPASSWORD, or type it when asked"));
    // The register in use: a file, or a server being moved to another one.
    const QString inUse = sourceFile.isEmpty() ? serverInUse() : QString();
    // An explicit --from file always wins. Without one, a server in use becomes the source,
    // otherwise the local register. For example, --copy-to with a URI alone, while a server is in
    // use, copies server to server.
    QString source = sourceFile;
    if (inUse.isEmpty()) {
        if (source.isEmpty())
            source = existingDatabase();
        if (source.isEmpty())
            return kFailed;
        if (!QFileInfo(source).isFile())
            return failed(QStringLiteral("there is no file %1").arg(shownPath(source)));
    }
    try {
        // A file source is opened with openRegisterBackup, a server with openServer. The target is
        // opened second, so a missing source fails before the target is contacted.
        auto from = inUse.isEmpty() ? openRegisterBackup(source) : Connection::openServer(inUse);
        auto to = Connection::openServer(server);
        printTallies(copyRegister(*from, *to));
        // A file is named by its shown path and a server by the connection's display name.
        const QString named = inUse.isEmpty() ? shownPath(source) : from->displayName();
        std::printf("copied %s to %s\n", named.toLocal8Bit().constData(),
                    to->displayName().toLocal8Bit().constData());
    } catch (const std::exception& e) {
        QString text = describe(e);
        // Trailing full stops are cut so the added clause reads as one sentence; "no such table."
        // becomes "no such table; the target was left as it was".
        while (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        return failed(text + QStringLiteral("; the target was left as it was"));
    }
    return kDone;
}

int backUp(const QString& target)
{
    if (target.isEmpty())
        return mistake(QStringLiteral("--backup needs a file"));
    // With a server in use, the backup goes through backUpServer, which checks its own target and
    // copies through a connection.
    if (const QString server = serverInUse(); !server.isEmpty())
        return backUpServer(server, target);
    const QString database = existingDatabase();
    if (database.isEmpty())
        return kFailed;
    // This target check is for the local path only; the server path makes its own in backUpServer.
    if (const QString problem = outputProblem(target); !problem.isEmpty())
        return failed(problem);
    // A target that resolves to the register itself is refused, so the copy never overwrites its
    // own source.
    if (sameFile(target, database))
        return failed(QStringLiteral("%1 is the register itself").arg(shownPath(target)));
    try {
        // Unfinished files from an earlier interrupted run are removed before the new copy is
        // made.
        safekeeping::removeUnfinishedFiles(database);
        safekeeping::backUpTo(database, target);
    } catch (const std::exception& e) {
        return failed(describe(e));
    }
    return kDone;
}

int restore(const QString& backup)
{
    if (backup.isEmpty())
        return mistake(QStringLiteral("--restore needs a file"));
    if (!QFileInfo(backup).isFile())
        return failed(QStringLiteral("there is no file %1").arg(shownPath(backup)));
    // A backup replaces the local file; the register in use is elsewhere.
    if (const QString server = serverInUse(); !server.isEmpty())
        return failed(QStringLiteral("the register in use is on the server %1; --restore replaces "
                                     "the local file only. Restore a server's register with "
                                     "PostgreSQL's tools, or copy the backup into an empty "
                                     "database with --copy-to <URI> --from <file>")
                          .arg(withoutPassword(server)));
    const QString folder = env::dataFolder();
    const QString database = env::databasePath();
    // The same guard as backUp: a backup that is the register itself is refused.
    if (sameFile(backup, database))
        return failed(QStringLiteral("%1 is the register itself").arg(shownPath(backup)));
    // The folder is made if it is absent, since the locks below are taken in it.
    if (!QDir().mkpath(folder))
        return failed(QStringLiteral("the folder %1 cannot be made").arg(shownPath(folder)));
    // Replacing the register under a running program would pull it from
    // under its feet: restoring needs the program's own lock.
    InstanceLock lock(folder);
    // Only Taken and LeftBehind go on; each of the four outcomes either breaks or returns.
    switch (lock.tryLock()) {
    case InstanceLock::Outcome::Taken:
        break;
    case InstanceLock::Outcome::LeftBehind:
        // The program that held it has ended, and nothing can be written
        // here to take its lock over: no program runs, and the restore says
        // why it cannot write (a full disk, say).
        break;
    case InstanceLock::Outcome::HeldByOther:
        return failed(QStringLiteral("Corvane is running on this register; end it, then restore"));
    case InstanceLock::Outcome::Unavailable:
        return failed(QStringLiteral("the folder %1 cannot be written").arg(shownPath(folder)));
    }
    // Nor under a command that writes it: an import going on now finishes
    // first, and its rows are then in the backup made before the restore.
    WriterLock writing(folder);
    // The writer lock is taken after the instance lock. A non-empty problem means it was not
    // taken, and the command fails before the register is touched.
    if (const QString problem = takeWriterLockForCommand(writing); !problem.isEmpty())
        return failed(problem + QStringLiteral("; nothing was restored"));
    try {
        // The register is replaced only once both locks are held, and unfinished files are cleared
        // before the restore.
        safekeeping::removeUnfinishedFiles(database);
        safekeeping::restoreBackup(backup, database);
    } catch (const std::exception& e) {
        return failed(describe(e));
    }
    return kDone;
}

} // namespace

int runCommand(const QStringList& args)
{
    QCommandLineParser parser;
    // Options get empty descriptions because the help is printed from kUsage and kHelp, not by
    // QCommandLineParser.
    const QCommandLineOption exportPdf(QStringLiteral("export-pdf"), QString(),
                                       QStringLiteral("index"));
    const QCommandLineOption search(QStringLiteral("search"), QString(), QStringLiteral("text"));
    const QCommandLineOption from(QStringLiteral("from"), QString(), QStringLiteral("day"));
    const QCommandLineOption to(QStringLiteral("to"), QString(), QStringLiteral("day"));
    const QCommandLineOption backup(QStringLiteral("backup"), QString(), QStringLiteral("file"));
    const QCommandLineOption restoreFrom(QStringLiteral("restore"), QString(),
                                         QStringLiteral("file"));
    const QCommandLineOption exportSheet(QStringLiteral("export"), QString(),
                                         QStringLiteral("what"));
    const QCommandLineOption importSheet(QStringLiteral("import"), QString(),
                                         QStringLiteral("what"));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"), QString());
    const QCommandLineOption clearEmpty(QStringLiteral("clear-empty"), QString());
    const QCommandLineOption checkOnly(QStringLiteral("check"), QString());
    const QCommandLineOption sendQueued(QStringLiteral("send-queued"), QString());
    const QCommandLineOption exportPerson(QStringLiteral("export-person"), QString(),
                                          QStringLiteral("kind"));
    const QCommandLineOption copyToServer(QStringLiteral("copy-to"), QString(),
                                          QStringLiteral("uri"));
    // The short forms -h and -v are accepted beside the long names.
    const QCommandLineOption help(QStringList{QStringLiteral("help"), QStringLiteral("h")},
                                  QString());
    const QCommandLineOption version(QStringList{QStringLiteral("version"), QStringLiteral("v")},
                                     QString());
    // valued lists every option that takes a value, so the repeat check below can walk them in one
    // loop.
    const QList<QCommandLineOption> valued{exportPdf,    exportSheet, importSheet, search,
                                           from,         to,          backup,      restoreFrom,
                                           copyToServer, exportPerson};
    parser.addOptions(valued);
    parser.addOptions({checkOnly, sendQueued, dryRun, clearEmpty, help, version});

    // A program name is put in front because parse treats the first entry as the program, and args
    // arrives without one.
    if (!parser.parse(QStringList{QStringLiteral("corvane")} + args))
        return mistake(parser.errorText());
    // Help and version are answered before any other check. The help ends with the register's
    // location and its backup folder, and names a server without its password.
    if (parser.isSet(help)) {
        const QString database = env::databasePath();
        const QString server = serverInUse();
        const QString whereData =
            QStringLiteral("\nThe register: %1\nIts backups:  %2\n")
                .arg(server.isEmpty()
                         ? shownPath(database)
                         : withoutPassword(server) + QStringLiteral(" (a PostgreSQL server)"),
                     shownPath(safekeeping::backupFolder(database)));
        std::printf("%s%s%s", kUsage, kHelp, whereData.toLocal8Bit().constData());
        return kDone;
    }
    if (parser.isSet(version)) {
        // Prints the program's version with the Qt and SQLite versions loaded at run time.
        std::printf("Corvane %s\nQt %s, SQLite %s\n", appinfo::version().toLocal8Bit().constData(),
                    qVersion(), sqlite3_libversion());
        return kDone;
    }
    // parser.values holds every occurrence, so "--backup a --backup b" is refused instead of
    // letting the last one win.
    for (const QCommandLineOption& option : valued)
        if (parser.values(option).size() > 1)
            return mistake(
                QStringLiteral("--%1 is given more than once").arg(option.names().first()));

    // Companion options are checked before commands are counted, so a stray --dry-run is reported
    // even when the command itself is right.
    if (!parser.isSet(exportPdf) && !parser.isSet(exportSheet) && parser.isSet(search))
        return mistake(QStringLiteral("--search goes with --export-pdf or --export only"));
    if (!parser.isSet(importSheet) && parser.isSet(dryRun))
        return mistake(QStringLiteral("--dry-run goes with --import only"));
    if (!parser.isSet(importSheet) && parser.isSet(clearEmpty))
        return mistake(QStringLiteral("--clear-empty goes with --import only"));
    // --from has two meanings, told apart by the command: with a report
    // (--export-pdf 6, --export 6) it is the first day, with --copy-to the
    // file to copy. --to is always the last day.
    const bool report = parser.isSet(exportPdf) || parser.isSet(exportSheet);
    // For example, "--backup f --to d" is refused here, while "--copy-to URI --from f" passes the
    // check below.
    if (!report && parser.isSet(to))
        return mistake(QStringLiteral("--to goes with --export-pdf 6 or --export 6 only"));
    if (!report && !parser.isSet(copyToServer) && parser.isSet(from))
        return mistake(QStringLiteral("--from goes with --export-pdf 6 or --export 6 (the first "
                                      "day), or with --copy-to (the file to copy)"));
    const QStringList positional = parser.positionalArguments();
    // Each command option adds one, so "--backup f --check" gives 2 and is refused.
    const int commands = int(parser.isSet(exportPdf)) + int(parser.isSet(exportSheet)) +
                         int(parser.isSet(importSheet)) + int(parser.isSet(backup)) +
                         int(parser.isSet(restoreFrom)) + int(parser.isSet(checkOnly)) +
                         int(parser.isSet(copyToServer)) + int(parser.isSet(sendQueued)) +
                         int(parser.isSet(exportPerson));
    if (commands > 1)
        return mistake(QStringLiteral("give only one of --export-pdf, --export, --import, "
                                      "--backup, --restore, --copy-to, --check, --send-queued "
                                      "and --export-person at a time"));
    // With no command given, a stray word is named rather than the general nothing-to-do message.
    if (commands == 0 && !positional.isEmpty())
        return mistake(QStringLiteral("unexpected argument \"%1\"").arg(positional.first()));
    if (commands == 0)
        return mistake(QStringLiteral("nothing to do: give --export-pdf, --export, --import, "
                                      "--backup, --restore, --copy-to, --check, --send-queued or "
                                      "--export-person, or nothing at all to open the register"));

    // A PDF export takes exactly one positional argument, the output file; the report index is the
    // option's value.
    if (parser.isSet(exportPdf)) {
        if (positional.isEmpty())
            return mistake(QStringLiteral("--export-pdf needs a report index and a file"));
        if (positional.size() > 1)
            return mistake(QStringLiteral("unexpected argument \"%1\"").arg(positional[1]));
        ExportRequest request;
        request.index = parser.value(exportPdf);
        request.output = positional.first();
        if (parser.isSet(search))
            request.search = parser.value(search);
        if (parser.isSet(from))
            request.from = parser.value(from);
        if (parser.isSet(to))
            request.to = parser.value(to);
        // mistake is passed so the delegated command reports argument errors with the same usage
        // and status 2.
        return runExport(request, mistake);
    }
    if (parser.isSet(exportSheet) || parser.isSet(importSheet)) {
        const bool exporting = parser.isSet(exportSheet);
        const QString name = exporting ? QStringLiteral("--export") : QStringLiteral("--import");
        if (positional.isEmpty())
            return mistake(QStringLiteral("%1 needs a file").arg(name));
        if (positional.size() > 1)
            return mistake(QStringLiteral("unexpected argument \"%1\"").arg(positional[1]));
        // given turns an unset option into nullopt, so the sheet export can tell an option left
        // out from one given empty.
        auto given = [&](const QCommandLineOption& option) {
            return parser.isSet(option) ? std::optional(parser.value(option)) : std::nullopt;
        };
        if (exporting)
            return runSheetExport(parser.value(exportSheet), positional.first(), given(search),
                                  given(from), given(to), mistake);
        return runSheetImport(parser.value(importSheet), positional.first(), parser.isSet(dryRun),
                              parser.isSet(clearEmpty), mistake);
    }
    if (parser.isSet(exportPerson)) {
        // A person export needs exactly two positional arguments, the ID and the ZIP file; the
        // kind is the option's value.
        if (positional.size() < 2)
            return mistake(QStringLiteral("--export-person needs an ID and a file"));
        if (positional.size() > 2)
            return mistake(QStringLiteral("unexpected argument \"%1\"").arg(positional[2]));
        return runPersonExport(parser.value(exportPerson), positional[0], positional[1], mistake);
    }
    // --check is the only command left that takes a positional argument: one file checks a backup,
    // and more than one is a mistake.
    if (parser.isSet(checkOnly) && positional.size() > 1)
        return mistake(QStringLiteral("unexpected argument \"%1\"").arg(positional[1]));
    if (parser.isSet(checkOnly) && positional.size() == 1)
        return check(positional.first());
    // Every remaining command takes its file from its option's value, so any positional argument
    // left over is a mistake.
    if (!positional.isEmpty())
        return mistake(QStringLiteral("unexpected argument \"%1\"").arg(positional.first()));
    if (parser.isSet(backup))
        return backUp(parser.value(backup));
    if (parser.isSet(restoreFrom))
        return restore(parser.value(restoreFrom));
    // parser.value(from) is empty when --from is absent, which copyTo reads as copying the
    // register in use.
    if (parser.isSet(copyToServer))
        return copyTo(parser.value(copyToServer), parser.value(from));
    if (parser.isSet(sendQueued))
        return runSendQueued();
    // Only --check without a file reaches this line, since every other command has returned above.
    return check();
}

int runCommandLine(int argc, char** argv)
{
    // A command shows nothing, so it never needs a display: a DISPLAY left
    // pointing at a gone server (cron, ssh) would otherwise abort the process.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own notices (a missing runtime folder, say) stay out of the error
    // output that a scheduled job mails to its owner.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        // Warning, info and debug messages are dropped; only critical and fatal ones reach stderr.
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    // The export draws text, which needs the GUI application's fonts.
    QApplication app(argc, argv);
    // A QSettings built without names uses these two, so a command reads the same settings file as
    // the window.
    QApplication::setOrganizationName(appinfo::companyName());
    QApplication::setApplicationName(appinfo::productName());
    language::apply(app);
    // A command works on the register the window would open: the server that
    // File ▸ Connect to Server… chose, unless CORVANE_DATABASE says otherwise.
    if (const QString server = startup::serverAddress(); !server.isEmpty())
        qputenv("CORVANE_DATABASE", server.toUtf8());
    // A server that wants a password libpq's own means did not give asks
    // for it here, when someone is at the terminal.
    setServerLogin({askPasswordOnTerminal, {}});
    // An encrypted backup's passphrase: the keyring, a file of its owner's
    // for scheduled jobs, or typed here.
    installCommandBackupProtection(askPasswordOnTerminal);
    tightenDataFolder(env::dataFolder());
    // arguments() is used rather than argv, and mid(1) drops the program name, which runCommand
    // adds back for the parser.
    return runCommand(QCoreApplication::arguments().mid(1));
}

} // namespace corvane
