#pragma once

#include "csvreader.h"
#include "importfields.h"

#include <QDate>
#include <QVariant>

namespace corvane {

class Connection;
class Progress;

// How a date written with numbers only (3/4/2024) is read.
enum class DateOrder { DayFirst, MonthFirst };

// The order the user's short date form writes day and month in.
DateOrder shortDateOrder();

// Reads a date of an imported file: ISO (2024-03-04, also with a time after
// it), or three numbers in `order` with a four-digit year, or the user's
// short date form. Invalid QDate when none of these.
QDate readImportDate(const QString& text, DateOrder order);

// What the file's numeric dates say about their order: each date with a
// first number above 12 says day first, a second above 12 month first. No
// answer when no date decides it (every day and month is 12 or less), or
// when the file holds no such date at all.
std::optional<DateOrder> dateOrderOfFile(const CsvTable& table, ImportKind kind,
                                         const QVector<int>& mapping);
// True when the file has numeric dates and none of them decides the order:
// the user is asked once for the whole file.
bool datesAreAmbiguous(const CsvTable& table, ImportKind kind, const QVector<int>& mapping);

struct Rejection {
    int line = 0;
    QString reason;
};

// What an import would do, found without changing anything (the dry run),
// and what applyImport then writes.
struct ImportPlan {
    ImportKind kind = ImportKind::Students;
    int added = 0;
    int updated = 0;
    QVector<Rejection> rejected;

    struct Row {
        int line = 0;
        qint64 id = 0;            // the student or guardian updated; 0 for a new one
        int sameAs = -1;          // a guardian: the earlier row of the file that is the same person
        QVector<QVariant> values; // per field; null: empty cell; absent field: not written
    };
    QVector<Row> rows;
    QVector<bool> present; // per field: the file has a column for it

    bool nothingRejected() const { return rejected.isEmpty(); }
};

// The dry run: reads every record through the mapping (file column -> field
// index, -1 to leave the column out) and checks it against the register.
// Students are matched on Student ID; a guardian on last name, first name and
// e-mail address, and linked to the student with the row's Student ID.
ImportPlan planImport(Connection& conn, const CsvTable& table, ImportKind kind,
                      const QVector<int>& mapping, DateOrder order);

// Writes a plan with no rejections in one transaction: everything or, on a
// failure or a cancel, nothing. Returns false when cancelled; throws AppError
// on failure (and for a plan with rejections).
bool applyImport(Connection& conn, const ImportPlan& plan, Progress& progress);

// The dry run's (or the import's) summary: one line of counts, then one line
// per rejection ("line 7: ...").
QString importSummary(const ImportPlan& plan, bool done);

} // namespace corvane
