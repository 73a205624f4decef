/*
 * Turns the lines of an imported CSV file into an ImportPlan of students or guardians, and later
 * writes that plan to the database. planImport first reads the register's stored records, then
 * reads each line once. It rejects bad or ambiguous lines and matches the rest to stored records:
 * students by Student ID, or by names and date of birth; guardians by name and e-mail. Kept lines
 * store their cells in the plan's shared byte buffer, which values and text read back. applyImport
 * takes a plan from planImport, refuses one with any rejection, and inserts, updates and links
 * rows in one transaction; importSummary and shortYearNote turn the plan's counts into text.
 */
#include "importplan.h"

#include "apperror.h"
#include "connection.h"
#include "environment.h"
#include "formulaguard.h"
#include "history.h"
#include "progress.h"

#include <QHash>

namespace corvane {

namespace {

// The noun for a count of rows of this kind, singular only when the count is exactly one.
QString nounFor(ImportKind kind, int count)
{
    if (kind == ImportKind::Students)
        return count == 1 ? QStringLiteral("student") : QStringLiteral("students");
    return count == 1 ? QStringLiteral("guardian") : QStringLiteral("guardians");
}

// plural(3, "stored value", "stored values") gives "3 stored values"; a count of 1 gives "1 stored
// value".
QString plural(int count, const char* one, const char* many)
{
    return QString::number(count) + QLatin1Char(' ') + QString::fromLatin1(count == 1 ? one : many);
}

// Text as matching compares it: outer blanks dropped and case folded, so " Ng " and "NG" agree; a
// null value folds to an empty string.
QString folded(const QVariant& value)
{
    return value.toString().trimmed().toCaseFolded();
}

// Joins the folded values at the key indexes with the character 0x1F between them; a key index
// below 0 adds an empty part, so the number of parts is always the number of keys.
QString identity(const QVector<QVariant>& values, const QVector<int>& keys)
{
    QStringList parts;
    for (int k : keys)
        parts << (k >= 0 ? folded(values[k]) : QString());
    return parts.join(QChar(0x1F));
}

// A day as YYYY-MM-DD: a QDate is formatted, anything else is cut to its first ten characters, so
// the text "2009-04-17 08:00" gives "2009-04-17" and an empty value gives an empty string.
QString isoDay(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    return value.toString().left(10);
}

// A student of the register as the names match it.
struct KnownStudent {
    qint64 id = 0;
    QString birth; // YYYY-MM-DD, or empty
};

// The rows of the plan found by a key of text, held as its hash only (eight
// bytes a row, open addressing): the key itself is read again from the row,
// so the file's keys are not kept twice.
class RowIndex {
public:
    // Probes from the hash's home slot onward, wrapping by the mask. It stops at an empty slot
    // (not found) or at a slot whose hash matches and whose row's key, read back through keyOf,
    // equals the key. Because insert keeps the table at most half full, an empty slot always ends
    // the probe.
    template <typename KeyOf> int find(const QString& key, KeyOf keyOf) const
    {
        if (m_slots.isEmpty())
            return -1;
        const auto hash = quint32(qHash(key));
        // The slot count is a power of two (1024, doubled on each growth), so masking with size -
        // 1 gives the remainder.
        const qsizetype mask = m_slots.size() - 1;
        for (qsizetype i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = m_slots[i];
            if (slot.row < 0)
                return -1;
            if (slot.hash == hash && keyOf(slot.row) == key)
                return slot.row;
        }
    }
    // Grows before an entry would make the table more than half full: with 1024 slots, the 513th
    // insert gives (512 + 1) * 2 = 1026 > 1024 and doubles the table to 2048. Keys are not checked
    // for repeats here; callers find before they insert.
    void insert(const QString& key, int row)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        place({quint32(qHash(key)), row});
        ++m_count;
    }

private:
    struct Slot {
        quint32 hash = 0;
        int row = -1;
    };
    // Linear probing: the slot goes to the first empty slot at or after its home slot, where a row
    // of -1 marks an empty slot.
    void place(Slot slot)
    {
        const qsizetype mask = m_slots.size() - 1;
        qsizetype i = slot.hash & mask;
        while (m_slots[i].row >= 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
    // Every used slot is placed again in the larger table (1024 slots on the first insert),
    // because a slot's home position depends on the mask.
    void grow()
    {
        const QVector<Slot> old =
            std::exchange(m_slots, QVector<Slot>(qMax<qsizetype>(1024, m_slots.size() * 2)));
        for (const Slot& slot : old)
            if (slot.row >= 0)
                place(slot);
    }
    QVector<Slot> m_slots;
    qsizetype m_count = 0;
};

} // namespace

namespace {

// Reads a length as append writes it: seven bits a byte, lowest group first, with a set top bit
// meaning another byte follows. The bytes 0xAC 0x02 give 0x2C + (2 << 7) = 300. Leaves at just
// past the length bytes.
qsizetype readLength(const char*& at)
{
    qsizetype length = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = static_cast<unsigned char>(*at++);
        length |= qsizetype(b & 0x7F) << shift;
        if (!(b & 0x80))
            return length;
    }
}

} // namespace

// Decodes a row's cells into one value per field. Fields the file lacks, and cells of length 0,
// stay null, so an empty cell reads back as null rather than as empty text.
QVector<QVariant> ImportPlan::values(const Row& row) const
{
    QVector<QVariant> values(present.size());
    const char* at = cells.constData() + row.at;
    for (int f = 0; f < present.size(); ++f) {
        if (!present[f])
            continue;
        const qsizetype length = readLength(at);
        if (length > 0)
            values[f] = QString::fromUtf8(at, length);
        at += length;
    }
    return values;
}

// Walks the row's cells up to the wanted field, skipping each earlier present cell by its length;
// a field the file lacks, or an index below 0, gives an empty string.
QString ImportPlan::text(const Row& row, int field) const
{
    if (field < 0 || !present[field])
        return QString();
    const char* at = cells.constData() + row.at;
    for (int f = 0;; ++f) {
        if (!present[f])
            continue;
        const qsizetype length = readLength(at);
        if (f == field)
            return QString::fromUtf8(at, length);
        at += length;
    }
}

// Adds a row's present cells to the end of the shared buffer, each as its UTF-8 length in
// seven-bit groups followed by its bytes; the row itself keeps only its offset. A length of 300 is
// written as 0xAC 0x02, a length below 128 as one byte, and a null value as the single byte 0.
void ImportPlan::append(Row row, const QVector<QVariant>& values)
{
    // The offset must be taken before the cells are added, since values and text start reading
    // there.
    row.at = cells.size();
    for (int f = 0; f < present.size(); ++f) {
        if (!present[f])
            continue;
        const QByteArray text = values[f].toString().toUtf8();
        for (qsizetype length = text.size();; length >>= 7) {
            cells += char((length & 0x7F) | (length > 0x7F ? 0x80 : 0));
            if (length <= 0x7F)
                break;
        }
        cells += text;
    }
    rows << row;
}

// Reads the whole file without writing anything and settles each line: rejected, skipped as blank,
// added, or matched to a stored record. It records the counts and keeps the cells of every line it
// accepts. The lookups of stored records are built before the file is read; the lookups of earlier
// lines grow as lines are kept.
ImportPlan planImport(Connection& conn, CsvReader& reader, ImportKind kind,
                      const QVector<int>& mapping, DateOrder order, EmptyCells emptyCells)
{
    const QVector<ImportField>& fields = importFields(kind);
    const bool students = kind == ImportKind::Students;
    ImportPlan plan;
    plan.kind = kind;
    plan.emptyCells = emptyCells;
    // Only fields that some column maps to have cells in a row; the others are neither kept nor
    // written.
    plan.present = QVector<bool>(fields.size(), false);
    for (int f : mapping)
        if (f >= 0)
            plan.present[f] = true;

    const int studentIdField = importFieldIndex(kind, QStringLiteral("Student ID"));
    const int lastField = importFieldIndex(kind, QStringLiteral("Last Name"));
    const int firstField = importFieldIndex(kind, QStringLiteral("First Name"));
    const int birthField = importFieldIndex(kind, QStringLiteral("Date of Birth"));
    const int relationshipField = importFieldIndex(kind, QStringLiteral("Relationship"));
    // Every Student ID of the register, as the unique rule compares them.
    QHash<QString, qint64> studentIds;
    // The students of the register by their folded names.
    QMultiHash<QString, KnownStudent> byName;
    {
        // Read for both kinds: a guardians import needs the Student IDs to check and link to,
        // while only a students import needs the names.
        Statement read(conn, QStringLiteral(R"(SELECT "ID", "Student ID", "Last Name", "First Name",
                                                      "Date of Birth" FROM "Students")"));
        while (read.step()) {
            const qint64 id = read.column(0).toLongLong();
            const QString studentId = read.column(1).toString();
            // A stored student with an empty Student ID can never be found by one.
            if (!studentId.isEmpty())
                studentIds.insert(studentId, id);
            if (!students)
                continue;
            const QString last = folded(read.column(2));
            const QString first = folded(read.column(3));
            // The key is the folded last name, 0x1F, then the folded first name; a stored student
            // with neither name cannot be matched by names.
            if (!last.isEmpty() || !first.isEmpty())
                byName.insert(last + QChar(0x1F) + first, {id, isoDay(read.column(4))});
        }
    }
    // Guardians are known by their name and e-mail address.
    const QVector<int> guardianKey{lastField, firstField,
                                   importFieldIndex(kind, QStringLiteral("E-mail Address"))};
    // Stored guardians by identity, one ID each; of stored guardians sharing an identity, the hash
    // keeps the last one read.
    QHash<QString, qint64> guardians;
    if (!students) {
        Statement read(
            conn,
            QStringLiteral(
                R"(SELECT "ID", "Last Name", "First Name", "E-mail Address" FROM "Guardians")"));
        while (read.step()) {
            QVector<QVariant> values(fields.size());
            // The three columns are put at their fields' indexes so that identity reads them
            // exactly as it reads a file line.
            for (int k = 0; k < 3; ++k)
                values[guardianKey[k]] = read.column(k + 1);
            guardians.insert(identity(values, guardianKey), read.column(0).toLongLong());
        }
    }
    // The stored values of the fields the file fills, to count those that
    // empty cells leave or clear and to find the rows that change nothing.
    QStringList filled;
    QVector<int> filledFields;
    // For guardians, Student ID and Relationship belong to the link, not to the record, so they
    // are neither compared nor counted here.
    for (int f = 0; f < fields.size(); ++f)
        if (plan.present[f] && (students || (fields[f].name != QLatin1String("Student ID") &&
                                             f != relationshipField))) {
            filled << quoteIdentifier(fields[f].name);
            filledFields << f;
        }
    const QString storedSql =
        QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"ID\" = ?")
            .arg(filled.join(QStringLiteral(", ")),
                 students ? QStringLiteral("Students") : QStringLiteral("Guardians"));
    // Whether a matched row changes a stored value (an empty text and null
    // are one; a date is compared as its day), counting the stored values its
    // empty cells leave or clear.
    auto changesStored = [&](qint64 id, const QVector<QVariant>& values) {
        // With no record columns in the file (say, a guardians file of Student ID and Relationship
        // alone), the record cannot change.
        if (filledFields.isEmpty())
            return false;
        Statement stored(conn, storedSql);
        stored.bindAll({id});
        // A matched ID that the select no longer finds counts as a change.
        if (!stored.step())
            return true;
        bool changes = false;
        for (int i = 0; i < filledFields.size(); ++i) {
            const int f = filledFields[i];
            // Stored dates are cut to their day so that a time part does not count as a change; a
            // null stored value becomes an empty string.
            const QString held = fields[f].isDate && !stored.column(i).isNull()
                                     ? isoDay(stored.column(i))
                                     : stored.column(i).toString();
            // An empty cell leaves values[f] null. It is counted when the stored value is not
            // empty, but it changes the record only under Clear. Example: stored First Name "Ann",
            // empty cell, Keep gives one emptyOverStored and no change.
            if (values[f].isNull()) {
                if (!held.isEmpty()) {
                    ++plan.emptyOverStored;
                    changes = changes || emptyCells == EmptyCells::Clear;
                }
            } else if (values[f].toString() != held) {
                changes = true;
            }
        }
        return changes;
    };
    // Whether a guardian's link to the student of a Student ID is new or gets
    // another relationship (an empty cell keeps the stored one).
    auto changesLink = [&](qint64 guardian, const QString& studentId,
                           const QVector<QVariant>& values) {
        // A guardian not yet stored has no links, so each of its links is new.
        if (!guardian)
            return true;
        Statement stored(conn, QStringLiteral(R"(SELECT "Relationship" FROM "Students and Guardians"
                                                 WHERE "GuardianID" = ? AND "StudentID" = ?)"));
        // The caller has already checked that this Student ID is in the register.
        stored.bindAll({guardian, studentIds.value(studentId)});
        if (!stored.step())
            return true;
        const QVariant relationship =
            plan.present[relationshipField] ? values[relationshipField] : QVariant();
        // An empty or absent Relationship cell never changes a stored link; this agrees with the
        // COALESCE in applyImport.
        return !relationship.isNull() && relationship.toString() != stored.column(0).toString();
    };
    // A matched guardian changes when its own values or any of its links do.
    QHash<int, bool> guardianChanges; // its first row -> whether it changes

    RowIndex idRows;                  // a Student ID of the file -> its row (students)
    RowIndex nameRows;                // a new student's names and birth date -> its row
    QHash<qint64, int> matchedLines;  // a stored student -> the line that updates it
    QHash<QString, int> guardianRows; // a guardian's identity -> its first row (guardians)
    QHash<QString, int> linkLines;    // a guardian and a student -> first line linking them
    // Folds the names as byName does and adds the ISO birth date, so two new lines differ only
    // when names or date differ; lines without a date share an empty last part.
    auto nameKey = [&](const QString& last, const QString& first, const QString& birth) {
        return last.trimmed().toCaseFolded() + QChar(0x1F) + first.trimmed().toCaseFolded() +
               QChar(0x1F) + birth;
    };
    // Rebuilds a kept row's key from its cells so that RowIndex can confirm a hash match.
    auto nameKeyOfRow = [&](int r) {
        const ImportPlan::Row& row = plan.rows[r];
        return nameKey(plan.text(row, lastField), plan.text(row, firstField),
                       plan.text(row, birthField));
    };
    // Birth dates take part in matching only when some column fills Date of Birth.
    const bool withBirth = birthField >= 0 && plan.present[birthField];
    // Two-digit years are reckoned from one day for the whole file.
    const QDate today = env::today();

    // One buffer reused for every line and cleared at the top of the loop.
    QVector<QVariant> values(fields.size());
    CsvRecord record;
    reader.rewind();
    // Every record is counted, including records that are rejected or skipped as blank.
    while (reader.next(record)) {
        ++plan.records;
        auto reject = [&](const QString& reason) {
            plan.rejected << Rejection{record.line, reason};
        };
        // A record the reader could not take apart is rejected with the reader's own reason before
        // any of its cells is read.
        if (!record.problem.isEmpty()) {
            plan.otherEncoding += record.otherEncoding;
            reject(record.problem);
            continue;
        }
        values.fill(QVariant());
        QString problem;
        bool anything = false;
        // Cells are read in column order and reading stops at the first problem, so a line is
        // rejected for one reason only; columns mapped to no field, and cells past the record's
        // end, are passed over.
        for (int c = 0; c < mapping.size() && problem.isEmpty(); ++c) {
            const int f = mapping[c];
            if (f < 0)
                continue;
            const QString cell = record.fields.value(c);
            // An empty cell leaves the field null and does not count toward the line being filled.
            if (cell.isEmpty())
                continue;
            anything = true;
            const ImportField& field = fields[f];
            if (field.isDate) {
                // Each field picks its own two-digit-year rule, and every date in the file is read
                // against the same today.
                const ShortYears years = shortYearsOf(field);
                const QDate day = readImportDate(cell, order, years, today);
                if (!day.isValid()) {
                    problem = QStringLiteral("\"%1\" is not a date (%2)").arg(cell, field.name);
                    continue;
                }
                // Dates are kept as ISO text, the form isoDay gives stored dates, so the two
                // compare as plain strings.
                values[f] = day.toString(Qt::ISODate);
                ImportPlan::ShortYearExample& example = plan.shortYears[size_t(years)];
                // Only the first cell with a two-digit year under each rule is kept, to show the
                // user how such years were read.
                if (example.written.isEmpty() && hasShortYear(cell))
                    example = {cell.trimmed(), day};
                continue;
            }
            // A cell the export guarded against formulas holds the value after its quote.
            const QString text = unguardedCsvText(cell);
            // The length limit applies to the text after unguarding, not to the raw cell.
            if (field.maxLength > 0 && text.size() > field.maxLength)
                problem = QStringLiteral("%1 is longer than %2 characters")
                              .arg(field.name, QString::number(field.maxLength));
            else
                values[f] = text;
        }
        if (!problem.isEmpty()) {
            reject(problem);
            continue;
        }
        if (!anything)
            continue; // a row of empty cells is no one
        ImportPlan::Row row;
        row.line = record.line;
        // Without a Student ID field the ID is empty, which is handled as no ID.
        const QString studentId =
            studentIdField >= 0 ? values[studentIdField].toString() : QString();

        // A student line is matched first by Student ID, otherwise by names and date of birth; a
        // line with neither ID nor names is added as new.
        if (students) {
            const QString last = values[lastField].toString();
            const QString first = values[firstField].toString();
            const QString birth = withBirth ? values[birthField].toString() : QString();
            const bool named = !last.trimmed().isEmpty() || !first.trimmed().isEmpty();
            bool byBirth = false;
            if (!studentId.isEmpty()) {
                // Student IDs are compared exactly: a repeat in the file is rejected even when the
                // earlier line is a new student.
                const int earlier = idRows.find(
                    studentId, [&](int r) { return plan.text(plan.rows[r], studentIdField); });
                if (earlier >= 0) {
                    reject(QStringLiteral("Student ID %1 is already on line %2")
                               .arg(studentId, QString::number(plan.rows[earlier].line)));
                    continue;
                }
                // A Student ID that is not in the register makes a new student under that ID.
                row.id = studentIds.value(studentId, 0);
            } else if (named) {
                // No Student ID: the student of the same names and date of
                // birth; a line without a date takes the names alone, and
                // among several of those names the one without a date either.
                QVector<qint64> same;
                const QList<KnownStudent> known = byName.values(
                    last.trimmed().toCaseFolded() + QChar(0x1F) + first.trimmed().toCaseFolded());
                // A line with a date matches only students stored with that same date, so a stored
                // student without a date is then no match.
                for (const KnownStudent& k : known)
                    if (birth.isEmpty() || k.birth == birth)
                        same << k.id;
                // Example: the register holds two Ann Ng, one born 2010-03-01 and one undated; a
                // line for Ann Ng without a date matches the undated one. With two undated ones,
                // the line is still rejected.
                if (birth.isEmpty() && same.size() > 1) {
                    QVector<qint64> undated;
                    for (const KnownStudent& k : known)
                        if (k.birth.isEmpty())
                            undated << k.id;
                    if (!undated.isEmpty())
                        same = undated;
                }
                if (same.size() > 1) {
                    reject(birth.isEmpty()
                               ? QStringLiteral("%1 students have this last name and first name: "
                                                "only a Student ID or a date of birth tells which")
                                     .arg(same.size())
                               : QStringLiteral("%1 students have this last name, first name and "
                                                "date of birth: only a Student ID tells which")
                                     .arg(same.size()));
                    continue;
                }
                if (same.size() == 1) {
                    row.id = same.first();
                    byBirth = !birth.isEmpty();
                } else {
                    // Without this check, a new student whose names and date equal an earlier new
                    // line's would be added twice.
                    const int earlier = nameRows.find(nameKey(last, first, birth), nameKeyOfRow);
                    if (earlier >= 0) {
                        reject(QStringLiteral("the same last name, first name and date of birth "
                                              "as line %1, and no Student ID tells them apart")
                                   .arg(plan.rows[earlier].line));
                        continue;
                    }
                }
            }
            // A stored student can take only one line, whether it was reached by Student ID or by
            // names.
            if (row.id) {
                if (const auto m = matchedLines.constFind(row.id); m != matchedLines.cend()) {
                    reject(QStringLiteral("it matches the same student as line %1").arg(*m));
                    continue;
                }
                matchedLines.insert(row.id, record.line);
                if (studentId.isEmpty())
                    ++(byBirth ? plan.matchedByBirth : plan.matchedByName);
                // Also counts the stored values that this line's empty cells would leave or clear.
                row.writesRecord = changesStored(row.id, values);
            }
            row.writesLink = false;
            const int index = int(plan.rows.size());
            // Indexed only once the line is kept, so a rejected line blocks no later one.
            if (!studentId.isEmpty())
                idRows.insert(studentId, index);
            // Only new named students go into nameRows; matched ones are already guarded by
            // matchedLines.
            if (!row.id && named)
                nameRows.insert(nameKey(last, first, birth), index);
            ++(!row.id ? plan.added : row.writesRecord ? plan.updated : plan.unchanged);
            plan.append(row, values);
            continue;
        }

        // A guardian.
        if (values[lastField].toString().isEmpty() && values[firstField].toString().isEmpty()) {
            reject(QStringLiteral("the guardian has no name"));
            continue;
        }
        // Links are made only to students already in the register when the plan is made.
        if (!studentId.isEmpty() && !studentIds.contains(studentId)) {
            reject(QStringLiteral("no student has the Student ID %1").arg(studentId));
            continue;
        }
        // Lines with the same folded last name, first name and e-mail are one guardian.
        const QString who = identity(values, guardianKey);
        if (!studentId.isEmpty()) {
            // A guardian may be linked to each student only once: a second line with the same
            // guardian and Student ID is rejected.
            const QString link = who + QChar(0x1E) + studentId;
            if (const auto earlier = linkLines.constFind(link); earlier != linkLines.cend()) {
                reject(QStringLiteral("this guardian is already linked to Student ID %1 on line %2")
                           .arg(studentId, QString::number(*earlier)));
                continue;
            }
            linkLines.insert(link, record.line);
        }
        // A repeated guardian points to its first row: only the first line's cells reach the
        // guardian's record, and later lines add links only.
        if (const auto first = guardianRows.constFind(who); first != guardianRows.cend()) {
            row.sameAs = *first;
            row.writesRecord = false;
        } else {
            // Only a guardian's first line looks it up among stored guardians, so a new guardian
            // is counted as added once, however many lines it has.
            row.id = guardians.value(who, 0);
            guardianRows.insert(who, int(plan.rows.size()));
            if (row.id)
                row.writesRecord = changesStored(row.id, values);
            else
                ++plan.added;
        }
        // For a first row not yet appended, plan.rows.value falls back to this row, so guardian is
        // this line's own stored ID, or 0 when new; for a repeat it is the first row's ID.
        const int firstRow = row.sameAs >= 0 ? row.sameAs : int(plan.rows.size());
        const qint64 guardian = plan.rows.value(firstRow, row).id;
        row.writesLink = !studentId.isEmpty() && changesLink(guardian, studentId, values);
        // Only stored guardians are counted after the loop, each once: updated if any of its lines
        // writes its record or a link, otherwise unchanged.
        if (guardian)
            guardianChanges[firstRow] =
                guardianChanges.value(firstRow) || row.writesRecord || row.writesLink;
        plan.append(row, values);
    }
    // Example: a stored guardian on three lines, one of which adds a link, counts as one update.
    for (const bool changes : std::as_const(guardianChanges))
        ++(changes ? plan.updated : plan.unchanged);
    return plan;
}

// Carries out a plan in one transaction, row by row in file order. Returns false when the user
// cancels through progress, and nothing is then written. A plan with any rejection is refused
// before anything is written, so an import is all or nothing.
bool applyImport(Connection& conn, const ImportPlan& plan, Progress& progress)
{
    if (!plan.nothingRejected())
        throw AppError(QStringLiteral("nothing was imported: the file has lines that cannot be"));
    const QVector<ImportField>& fields = importFields(plan.kind);
    const bool students = plan.kind == ImportKind::Students;
    const QString table = students ? QStringLiteral("Students") : QStringLiteral("Guardians");

    // The columns written: those the file has, of the table itself (a
    // guardian's Student ID and Relationship go to the link).
    QVector<int> written;
    // A guardian's Student ID and Relationship go to the link rows instead of the record.
    for (int f = 0; f < fields.size(); ++f) {
        const bool linkField = !students && (fields[f].name == QLatin1String("Student ID") ||
                                             fields[f].name == QLatin1String("Relationship"));
        if (plan.present[f] && !linkField)
            written << f;
    }
    QStringList names;
    QStringList marks;
    for (int f : written) {
        names << quoteIdentifier(fields[f].name);
        marks << QStringLiteral("?");
    }
    // With no record columns, the insert still makes a row of defaults, which a new guardian needs
    // for its links.
    const QString insert =
        names.isEmpty()
            ? QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(table)
            : QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                  .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    // An update sets the columns whose cells hold something (every column the
    // file has when empty cells clear): one statement per such choice.
    QHash<quint64, QString> updates;
    // Builds and caches one statement per set of columns. Example: with written = Last Name, First
    // Name, E-mail Address and an empty First Name under Keep, the mask 0b101 gives SET "Last
    // Name" = ?, "E-mail Address" = ?.
    auto updateFor = [&](quint64 columns) -> const QString& {
        auto it = updates.find(columns);
        if (it == updates.end()) {
            QStringList assignments;
            for (int i = 0; i < written.size(); ++i)
                if (columns >> i & 1)
                    assignments << quoteIdentifier(fields[written[i]].name) +
                                       QStringLiteral(" = ?");
            it = updates.insert(columns, QStringLiteral("UPDATE \"%1\" SET %2 WHERE \"ID\" = ?")
                                             .arg(table, assignments.join(QStringLiteral(", "))));
        }
        return *it;
    };
    const int studentIdField = importFieldIndex(plan.kind, QStringLiteral("Student ID"));
    const int relationshipField = importFieldIndex(plan.kind, QStringLiteral("Relationship"));

    progress.begin(QStringLiteral("Importing %1 %2…")
                       .arg(plan.rows.size())
                       .arg(nounFor(plan.kind, int(plan.rows.size()))),
                   plan.rows.size());
    // The history names the import as what made these changes.
    const history::Origin origin(QStringLiteral("import"));
    conn.begin();
    try {
        // The stored or new ID of each row; a repeated guardian's line takes the ID of its first
        // row, which comes earlier and is therefore already filled.
        QVector<qint64> ids(plan.rows.size(), 0);
        for (int r = 0; r < plan.rows.size(); ++r) {
            const ImportPlan::Row& row = plan.rows[r];
            const QVector<QVariant> values = plan.values(row);
            if (row.sameAs >= 0) {
                ids[r] = ids[row.sameAs];
            } else if (row.id && !row.writesRecord) {
                ids[r] = row.id; // as stored already: nothing is written
            } else if (row.id) {
                QVector<QVariant> params;
                quint64 columns = 0;
                for (int i = 0; i < written.size(); ++i)
                    if (plan.emptyCells == EmptyCells::Clear || !values[written[i]].isNull()) {
                        columns |= quint64(1) << i;
                        params << values[written[i]];
                    }
                // When every cell is empty under Keep, no update is run.
                if (columns)
                    conn.exec(updateFor(columns), params << row.id);
                ids[r] = row.id;
            } else {
                QVector<QVariant> params;
                for (int f : written)
                    params << values[f];
                conn.exec(insert, params);
                // The new record's ID, used for its links below and for later lines of the same
                // guardian.
                ids[r] = conn.lastInsertRowId();
            }
            // Writes a link only when the plan found it new or changed. The select finds the
            // student by its Student ID, and COALESCE keeps the stored Relationship when the cell
            // is empty.
            if (!students && row.writesLink && studentIdField >= 0 &&
                !values[studentIdField].toString().isEmpty()) {
                const QVariant relationship =
                    plan.present[relationshipField] ? values[relationshipField] : QVariant();
                conn.exec(
                    QStringLiteral(
                        R"(INSERT INTO "Students and Guardians" ("StudentID", "GuardianID", "Relationship")
                                 SELECT "ID", ?, ? FROM "Students" WHERE "Student ID" = ?
                                 ON CONFLICT ("StudentID", "GuardianID") DO UPDATE SET
                                     "Relationship" = COALESCE(excluded."Relationship", "Relationship"))"),
                    {ids[r], relationship, values[studentIdField]});
            }
            // Progress is reported every 128 rows (0, 128, 256, …); a false step means cancel, and
            // the rollback drops every row written so far.
            if (r % 128 == 0 && !progress.step(r)) {
                conn.rollback();
                progress.end();
                return false;
            }
        }
        conn.commit();
    } catch (...) {
        conn.rollback();
        progress.end();
        throw;
    }
    progress.end();
    return true;
}

// Unchanged rows do not count; a stored guardian whose links alone change was counted as updated
// by planImport, so it counts here.
bool ImportPlan::changesAnything() const
{
    return added + updated > 0;
}

// One sentence for each two-digit-year rule that some cell used, showing the first such cell and
// the date it became; empty when no cell had a two-digit year.
QString shortYearNote(const ImportPlan& plan)
{
    QStringList lines;
    for (const ShortYears years : {ShortYears::NotAfterToday, ShortYears::Nearest}) {
        const ImportPlan::ShortYearExample& example = plan.shortYears[size_t(years)];
        if (example.written.isEmpty())
            continue;
        lines << (years == ShortYears::NotAfterToday
                      ? QStringLiteral("Two-digit years of birth dates are read in the latest "
                                       "century that puts the date no later than today: %1 read "
                                       "as %2.")
                      : QStringLiteral("Two-digit years of dates are read as the year nearest to "
                                       "this one: %1 read as %2."))
                     .arg(example.written, example.read.toString(Qt::ISODate));
    }
    return lines.join(QLatin1Char('\n'));
}

// Gives, for example, "3 students added, 1 updated, 2 unchanged, 0 rejected.", or "would be added"
// when done is false. Notes follow on their own lines, then one line per rejection with its file
// line.
QString importSummary(const ImportPlan& plan, bool done, bool withYears)
{
    const int rejected = int(plan.rejected.size());
    QString text = done ? QStringLiteral("%1 %2 added, %3 updated, ")
                        : QStringLiteral("%1 %2 would be added, %3 updated, ");
    // Each arg fills the lowest remaining placeholder, so the calls fill %1, %2 and %3 in that
    // order.
    text = text.arg(plan.added).arg(nounFor(plan.kind, plan.added)).arg(plan.updated);
    if (plan.unchanged > 0)
        text += QStringLiteral("%1 unchanged, ").arg(plan.unchanged);
    text += QStringLiteral("%1 rejected.").arg(rejected);
    // The two-digit-year note is added only when withYears asks for it.
    if (const QString years = shortYearNote(plan); withYears && !years.isEmpty())
        text += QLatin1Char('\n') + years;
    if (plan.matchedByBirth > 0)
        text += QLatin1Char('\n') +
                (plan.matchedByBirth == 1
                     ? QStringLiteral("1 line without a Student ID matches a student by last "
                                      "name, first name and date of birth.")
                     : QStringLiteral("%1 lines without a Student ID match students by last "
                                      "name, first name and date of birth.")
                           .arg(plan.matchedByBirth));
    if (plan.matchedByName > 0)
        text += QLatin1Char('\n') +
                (plan.matchedByName == 1
                     ? QStringLiteral("1 line without a Student ID or date of birth matches a "
                                      "student by last name and first name alone.")
                     : QStringLiteral("%1 lines without a Student ID or date of birth match "
                                      "students by last name and first name alone.")
                           .arg(plan.matchedByName));
    // Worded by the empty-cell rule: under Keep the values are left as they are, under Clear they
    // were or would be cleared.
    if (plan.emptyOverStored > 0) {
        const QString values = plural(plan.emptyOverStored, "stored value", "stored values");
        text += QLatin1Char('\n') +
                (plan.emptyCells == EmptyCells::Keep
                     ? QStringLiteral("Empty cells leave %1 as they are.").arg(values)
                 : done ? QStringLiteral("Empty cells cleared %1.").arg(values)
                        : QStringLiteral("Empty cells would clear %1.").arg(values));
    }
    for (const Rejection& r : plan.rejected)
        text += QStringLiteral("\nline %1: %2").arg(QString::number(r.line), r.reason);
    return text;
}

} // namespace corvane
