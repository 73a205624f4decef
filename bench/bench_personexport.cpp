// A person's data on request for a student with years of entries: a
// register of `--students` sample students (10,000 unless given) where one
// student has `--years` school years (10) of daily attendance with notes,
// weekly financial entries, the history of a change a week, invoice lines
// every month and a photo. Prints the medians of collecting the record and
// writing the ZIP (PDF, JSON and CSV), and the archive's size and pages.
#include "benchutil.h"
#include "connection.h"
#include "moddatabase.h"
#include "personarchive.h"
#include "sampledata.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

using namespace corvane;

namespace {

// Builds a 600×800 image filled with one colour and returns it as JPEG bytes at quality 85. It
// serves as the student's photo.
QByteArray photo()
{
    QImage image(600, 800, QImage::Format_RGB32);
    image.fill(QColor(90, 120, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// The student's years: about 190 school days a year.
void addYears(Connection& conn, qint64 student, int years)
{
    // The years of inserts run in one transaction, committed after the day loop.
    conn.begin();
    conn.exec("UPDATE Students SET Attachments = ?, Notes = ? WHERE ID = ?",
              {photo(), QStringLiteral("Years of notes. ").repeated(20), student});
    // Days run from this date up to yesterday, so 10 years cover about 3650 calendar days.
    const QDate first = QDate::currentDate().addYears(-years);
    conn.exec("INSERT INTO \"Account Payers\" (Name, Student) VALUES ('Self', ?)", {student});
    const qint64 payer = conn.lastInsertRowId();
    for (QDate day = first; day < QDate::currentDate(); day = day.addDays(1)) {
        // Saturdays and Sundays (dayOfWeek 6 and 7) and every day in July and August are skipped.
        if (day.dayOfWeek() > 5 || (day.month() >= 7 && day.month() <= 8))
            continue;
        // Only the 17th gives day % 17 == 0, so the student is absent once a month at most.
        conn.exec("INSERT INTO \"Student Attendance\" (Student, \"Attendance Date\", Status) "
                  "VALUES (?, ?, ?)",
                  {student, day.toString(Qt::ISODate), day.day() % 17 ? "Present" : "Absent"});
        // The note takes the attendance row's id through lastInsertRowId, so it must come straight
        // after that insert.
        if (day.day() % 17 == 0)
            conn.exec("INSERT INTO \"Student Attendance Notes\" VALUES (?, 'dentist')",
                      {conn.lastInsertRowId()});
        // On Mondays the phone field gets that day's date. The value differs every week, so each
        // Monday is one change to the student.
        if (day.dayOfWeek() == 1) {
            conn.exec("INSERT INTO Financial (StudentID, Description, Income) VALUES (?, "
                      "'Lunch', 12.5)",
                      {student});
            conn.exec("UPDATE Students SET \"Mobile Phone\" = ? WHERE ID = ?",
                      {day.toString(Qt::ISODate), student});
        }
        // A month gets an invoice only when its 1st passed the skip above, that is, when the 1st
        // falls on a weekday outside July and August. The number INV-yyyyMM is then one per month.
        if (day.day() == 1) {
            conn.exec("INSERT INTO \"Account Invoices\" (Number, Status, Payer, Issued, Total) "
                      "VALUES (?, 'Paid', ?, ?, 25000)",
                      {QStringLiteral("INV-%1").arg(day.toString("yyyyMM")), payer,
                       day.toString(Qt::ISODate)});
            conn.exec("INSERT INTO \"Account Invoice Lines\" (Invoice, Student, Kind, "
                      "Description, Quantity, Unit, Amount) VALUES (?, ?, 'fee', 'Tuition', 1, "
                      "25000, 25000)",
                      {conn.lastInsertRowId(), student});
            conn.exec("INSERT INTO \"Account Payments\" (Payer, Paid, Amount, Method) VALUES "
                      "(?, ?, 25000, 'Transfer')",
                      {payer, day.toString(Qt::ISODate)});
        }
    }
    conn.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv); // the PDF draws text
    int students = 10000, years = 10, repeat = 5;
    const QStringList args = app.arguments();
    // Arguments are read in name-value pairs from index 1. An unknown name skips its value with
    // it, and a lone trailing argument is ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--students"))
            students = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--years"))
            years = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--repeat"))
            repeat = std::max(1, args[i + 1].toInt());
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Database.mdb"));
    createDatabaseFile(path);
    fillSampleData(path, students, 1);
    auto conn = Connection::open(path);
    // The student with the lowest ID is the one given the years of entries.
    const qint64 student = conn->scalar("SELECT min(ID) FROM Students").toLongLong();
    addYears(*conn, student, years);
    std::printf(
        "bench_personexport: %d students; student %lld with %d years: %d attendance "
        "entries, %d history entries\n",
        students, static_cast<long long>(student), years,
        conn->scalar("SELECT count(*) FROM \"Student Attendance\" WHERE Student = ?", {student})
            .toInt(),
        conn->scalar("SELECT count(*) FROM History WHERE Student = ?", {student}).toInt());
    bench::TimingSeries collect, write;
    qint64 size = 0;
    // Each run collects again and overwrites the same ZIP path, so the size printed is the last
    // run's.
    for (int r = 0; r < repeat; ++r) {
        privacy::PersonRecord record;
        // Collecting and writing are timed separately. The record filled by the first step is what
        // the second writes out.
        collect.add(bench::timed([&] {
            record = privacy::collectPerson(*conn, privacy::PersonKind::Student, student);
        }));
        const QString zip = dir.filePath(QStringLiteral("person.zip"));
        write.add(bench::timed([&] { privacy::writePersonArchive(record, zip); }));
        size = QFileInfo(zip).size();
    }
    std::printf("  %-44s %8s %8s\n", "median of runs, ms", "wall", "cpu");
    collect.print(QStringLiteral("collect everything held"));
    write.print(QStringLiteral("write the ZIP (PDF, JSON, CSV, photo)"));
    // Here MB is 10^6 bytes.
    std::printf("  archive: %.1f MB; aim: the whole within 10 s\n", size / 1e6);
    return 0;
}
