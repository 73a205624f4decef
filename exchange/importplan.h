#pragma once

#include "csvreader.h"
#include "importdates.h"
#include "importfields.h"

#include <QDate>
#include <QVariant>
#include <array>

namespace corvane {

class Connection;
class Progress;

// What an empty cell does to the value stored for a matched student or
// guardian: nothing, or clear it.
enum class EmptyCells { Keep, Clear };

struct Rejection {
    int line = 0;
    QString reason;
};

// What an import would do, found without changing anything (the dry run),
// and what applyImport then writes.
struct ImportPlan {
    ImportKind kind = ImportKind::Students;
    EmptyCells emptyCells = EmptyCells::Keep;
    int records = 0; // the file's records (lines) after its header
    int added = 0;
    int updated = 0;   // matched, and a stored value changes
    int unchanged = 0; // matched, and every value is stored as the file has it
    // Students without a Student ID matched by last name, first name and date
    // of birth, or (a line without a date) by the names alone.
    int matchedByBirth = 0;
    int matchedByName = 0;
    // Values stored for matched rows whose cell is empty: kept, or cleared.
    int emptyOverStored = 0;
    // Lines rejected for control characters: the file is probably in
    // another encoding than the one it was read in.
    int otherEncoding = 0;
    QVector<Rejection> rejected;
    // The first date of the file with a two-digit year, per rule (indexed by
    // ShortYears), as written and as read: what the preview and the summary
    // show the rule by.
    struct ShortYearExample {
        QString written;
        QDate read;
    };
    std::array<ShortYearExample, 2> shortYears;

    struct Row {
        int line = 0;
        int sameAs = -1;  // a guardian: the earlier row of the file that is the same person
        qint64 id = 0;    // the student or guardian updated; 0 for a new one
        qsizetype at = 0; // where its values begin in `cells`
        // What the row writes: its student or guardian (added, or a stored
        // value changes), and the link of a guardian to the row's student
        // (new, or its relationship changes). An unchanged row writes nothing.
        bool writesRecord = true;
        bool writesLink = true;
    };
    QVector<Row> rows;
    QVector<bool> present; // per field: the file has a column for it
    // The values of every row, one after another: per field the file has,
    // its length in UTF-8 bytes (seven bits a byte) and its bytes. A million
    // rows take little more than their text.
    QByteArray cells;

    bool nothingRejected() const { return rejected.isEmpty(); }
    // True when applying the plan would write something.
    bool changesAnything() const;
    // Per field: the row's text, or null for an empty cell or a field the
    // file has no column for.
    QVector<QVariant> values(const Row& row) const;
    QString text(const Row& row, int field) const;
    // Adds a row with these values (per field, as values() gives them).
    void append(Row row, const QVector<QVariant>& values);
};

// The dry run: reads every record through the mapping (file column -> field
// index, -1 to leave the column out) and checks it against the register.
// Students are matched on Student ID, and those without one on last name,
// first name and date of birth (the names alone when the line has no date);
// a match that is not one student, or a student matched twice, is rejected.
// A guardian is matched on last name, first name and e-mail address, and
// linked to the student with the row's Student ID.
ImportPlan planImport(Connection& conn, CsvReader& reader, ImportKind kind,
                      const QVector<int>& mapping, DateOrder order,
                      EmptyCells emptyCells = EmptyCells::Keep);

// Writes a plan with no rejections in one transaction: everything or, on a
// failure or a cancel, nothing. Returns false when cancelled; throws AppError
// on failure (and for a plan with rejections).
bool applyImport(Connection& conn, const ImportPlan& plan, Progress& progress);

// How the file's two-digit years were read: the rule, with one of the file's
// own dates ("03/04/12 read as 2012-03-04"), a line per rule the file used;
// empty when it has none.
QString shortYearNote(const ImportPlan& plan);

// The dry run's (or the import's) summary: one line of counts (the unchanged
// counted when there are any), the two-digit years' rule when `withYears` and
// the file has such years, a line for students matched without a Student ID
// and for stored values under empty cells when there are any, then one line
// per rejection ("line 7: ...").
QString importSummary(const ImportPlan& plan, bool done, bool withYears = true);

} // namespace corvane
