#include "importplan.h"

#include "apperror.h"
#include "connection.h"
#include "history.h"
#include "progress.h"
#include "shortdate.h"

#include <QHash>
#include <QRegularExpression>

namespace corvane {

namespace {

const QRegularExpression& isoForm()
{
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d{4})[-/](\d{1,2})[-/](\d{1,2})(?:[T ].*)?$)"));
    return form;
}

const QRegularExpression& numericForm()
{
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d{1,2})\s*[./-]\s*(\d{1,2})\s*[./-]\s*(\d{4})(?:\s.*)?$)"));
    return form;
}

QString nounFor(ImportKind kind, int count)
{
    if (kind == ImportKind::Students)
        return count == 1 ? QStringLiteral("student") : QStringLiteral("students");
    return count == 1 ? QStringLiteral("guardian") : QStringLiteral("guardians");
}

// The dates of the file: the text of every cell mapped to a date field.
QStringList dateCells(const CsvTable& table, ImportKind kind, const QVector<int>& mapping)
{
    QStringList cells;
    const QVector<ImportField>& fields = importFields(kind);
    for (int c = 0; c < mapping.size(); ++c) {
        if (mapping[c] < 0 || !fields[mapping[c]].isDate)
            continue;
        for (const CsvRecord& record : table.records)
            if (c < record.fields.size())
                cells << record.fields[c];
    }
    return cells;
}

QString identity(const QVector<QVariant>& values, const QVector<int>& keys)
{
    QStringList parts;
    for (int k : keys)
        parts << (k >= 0 ? values[k].toString().trimmed().toCaseFolded() : QString());
    return parts.join(QChar(0x1F));
}

} // namespace

DateOrder shortDateOrder()
{
    const QString format = shortDateFormat();
    const qsizetype day = format.indexOf(QLatin1Char('d'));
    const qsizetype month = format.indexOf(QLatin1Char('M'));
    return day >= 0 && month >= 0 && day < month ? DateOrder::DayFirst : DateOrder::MonthFirst;
}

QDate readImportDate(const QString& text, DateOrder order)
{
    const QString trimmed = text.trimmed();
    if (const auto iso = isoForm().match(trimmed); iso.hasMatch())
        return QDate(iso.captured(1).toInt(), iso.captured(2).toInt(), iso.captured(3).toInt());
    if (const auto numeric = numericForm().match(trimmed); numeric.hasMatch()) {
        const int first = numeric.captured(1).toInt();
        const int second = numeric.captured(2).toInt();
        const int year = numeric.captured(3).toInt();
        return order == DateOrder::DayFirst ? QDate(year, second, first)
                                            : QDate(year, first, second);
    }
    return parseShortDate(trimmed);
}

std::optional<DateOrder> dateOrderOfFile(const CsvTable& table, ImportKind kind,
                                         const QVector<int>& mapping)
{
    int dayFirst = 0;
    int monthFirst = 0;
    for (const QString& cell : dateCells(table, kind, mapping)) {
        const auto numeric = numericForm().match(cell.trimmed());
        if (!numeric.hasMatch())
            continue;
        dayFirst += numeric.captured(1).toInt() > 12;
        monthFirst += numeric.captured(2).toInt() > 12;
    }
    // A file that says both has unreadable dates either way; its majority wins
    // and the others are rejected.
    if (dayFirst == 0 && monthFirst == 0)
        return std::nullopt;
    return dayFirst >= monthFirst ? DateOrder::DayFirst : DateOrder::MonthFirst;
}

bool datesAreAmbiguous(const CsvTable& table, ImportKind kind, const QVector<int>& mapping)
{
    if (dateOrderOfFile(table, kind, mapping))
        return false;
    for (const QString& cell : dateCells(table, kind, mapping)) {
        const auto numeric = numericForm().match(cell.trimmed());
        if (numeric.hasMatch() && numeric.captured(1) != numeric.captured(2))
            return true;
    }
    return false;
}

ImportPlan planImport(Connection& conn, const CsvTable& table, ImportKind kind,
                      const QVector<int>& mapping, DateOrder order)
{
    const QVector<ImportField>& fields = importFields(kind);
    ImportPlan plan;
    plan.kind = kind;
    plan.present = QVector<bool>(fields.size(), false);
    for (int f : mapping)
        if (f >= 0)
            plan.present[f] = true;

    const int studentIdField = importFieldIndex(kind, QStringLiteral("Student ID"));
    // Every Student ID of the register, folded as the unique rule compares them.
    QHash<QString, qint64> studentIds;
    {
        Statement read(
            conn, QStringLiteral(
                      R"(SELECT "ID", "Student ID" FROM "Students" WHERE "Student ID" <> '')"));
        while (read.step())
            studentIds.insert(read.column(1).toString(), read.column(0).toLongLong());
    }
    // Guardians are known by their name and e-mail address.
    const QVector<int> guardianKey{importFieldIndex(kind, QStringLiteral("Last Name")),
                                   importFieldIndex(kind, QStringLiteral("First Name")),
                                   importFieldIndex(kind, QStringLiteral("E-mail Address"))};
    QHash<QString, qint64> guardians;
    if (kind == ImportKind::Guardians) {
        Statement read(
            conn,
            QStringLiteral(
                R"(SELECT "ID", "Last Name", "First Name", "E-mail Address" FROM "Guardians")"));
        while (read.step()) {
            QVector<QVariant> values(fields.size());
            for (int k = 0; k < 3; ++k)
                values[guardianKey[k]] = read.column(k + 1);
            guardians.insert(identity(values, guardianKey), read.column(0).toLongLong());
        }
    }

    QHash<QString, int> idLines;      // Student ID -> first line with it (students)
    QHash<QString, int> guardianRows; // a guardian's identity -> its first row (guardians)
    QHash<QString, int> linkLines;    // a guardian and a student -> first line linking them
    for (const CsvRecord& record : table.records) {
        auto reject = [&](const QString& reason) {
            plan.rejected << Rejection{record.line, reason};
        };
        if (!record.problem.isEmpty()) {
            reject(record.problem);
            continue;
        }
        ImportPlan::Row row;
        row.line = record.line;
        row.values = QVector<QVariant>(fields.size());
        QString problem;
        bool anything = false;
        for (int c = 0; c < mapping.size() && problem.isEmpty(); ++c) {
            const int f = mapping[c];
            if (f < 0)
                continue;
            const QString text = c < record.fields.size() ? record.fields[c] : QString();
            if (text.isEmpty())
                continue;
            anything = true;
            const ImportField& field = fields[f];
            if (field.isDate) {
                const QDate day = readImportDate(text, order);
                if (!day.isValid())
                    problem = QStringLiteral("\"%1\" is not a date (%2)").arg(text, field.name);
                else
                    row.values[f] = day.toString(Qt::ISODate);
            } else if (field.maxLength > 0 && text.size() > field.maxLength) {
                problem = QStringLiteral("%1 is longer than %2 characters")
                              .arg(field.name)
                              .arg(field.maxLength);
            } else {
                row.values[f] = text;
            }
        }
        if (!problem.isEmpty()) {
            reject(problem);
            continue;
        }
        if (!anything)
            continue; // a row of empty cells is no one
        const QString studentId =
            studentIdField >= 0 ? row.values[studentIdField].toString() : QString();

        if (kind == ImportKind::Students) {
            if (!studentId.isEmpty()) {
                if (const auto earlier = idLines.constFind(studentId); earlier != idLines.cend()) {
                    reject(QStringLiteral("Student ID %1 is already on line %2")
                               .arg(studentId)
                               .arg(*earlier));
                    continue;
                }
                idLines.insert(studentId, record.line);
                row.id = studentIds.value(studentId, 0);
            }
            ++(row.id ? plan.updated : plan.added);
            plan.rows << row;
            continue;
        }

        // A guardian.
        if (row.values[guardianKey[0]].toString().isEmpty() &&
            row.values[guardianKey[1]].toString().isEmpty()) {
            reject(QStringLiteral("the guardian has no name"));
            continue;
        }
        if (!studentId.isEmpty() && !studentIds.contains(studentId)) {
            reject(QStringLiteral("no student has the Student ID %1").arg(studentId));
            continue;
        }
        const QString who = identity(row.values, guardianKey);
        if (!studentId.isEmpty()) {
            const QString link = who + QChar(0x1E) + studentId;
            if (const auto earlier = linkLines.constFind(link); earlier != linkLines.cend()) {
                reject(QStringLiteral("this guardian is already linked to Student ID %1 on line %2")
                           .arg(studentId)
                           .arg(*earlier));
                continue;
            }
            linkLines.insert(link, record.line);
        }
        if (const auto first = guardianRows.constFind(who); first != guardianRows.cend()) {
            row.sameAs = *first;
        } else {
            row.id = guardians.value(who, 0);
            guardianRows.insert(who, int(plan.rows.size()));
            ++(row.id ? plan.updated : plan.added);
        }
        plan.rows << row;
    }
    return plan;
}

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
    for (int f = 0; f < fields.size(); ++f) {
        const bool linkField = !students && (fields[f].name == QLatin1String("Student ID") ||
                                             fields[f].name == QLatin1String("Relationship"));
        if (plan.present[f] && !linkField)
            written << f;
    }
    QStringList names;
    QStringList marks;
    QStringList assignments;
    for (int f : written) {
        names << quoteIdentifier(fields[f].name);
        marks << QStringLiteral("?");
        assignments << quoteIdentifier(fields[f].name) + QStringLiteral(" = ?");
    }
    const QString insert =
        names.isEmpty()
            ? QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(table)
            : QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                  .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    const QString update = QStringLiteral("UPDATE \"%1\" SET %2 WHERE \"ID\" = ?")
                               .arg(table, assignments.join(QStringLiteral(", ")));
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
        QVector<qint64> ids(plan.rows.size(), 0);
        for (int r = 0; r < plan.rows.size(); ++r) {
            const ImportPlan::Row& row = plan.rows[r];
            QVector<QVariant> params;
            for (int f : written)
                params << row.values[f];
            if (row.sameAs >= 0) {
                ids[r] = ids[row.sameAs];
            } else if (row.id) {
                if (!written.isEmpty())
                    conn.exec(update, params << row.id);
                ids[r] = row.id;
            } else {
                conn.exec(insert, params);
                ids[r] = conn.lastInsertRowId();
            }
            if (!students && studentIdField >= 0 &&
                !row.values[studentIdField].toString().isEmpty()) {
                const QVariant relationship =
                    plan.present[relationshipField] ? row.values[relationshipField] : QVariant();
                conn.exec(
                    QStringLiteral(
                        R"(INSERT INTO "Students and Guardians" ("StudentID", "GuardianID", "Relationship")
                                 SELECT "ID", ?, ? FROM "Students" WHERE "Student ID" = ?
                                 ON CONFLICT ("StudentID", "GuardianID") DO UPDATE SET
                                     "Relationship" = COALESCE(excluded."Relationship", "Relationship"))"),
                    {ids[r], relationship, row.values[studentIdField]});
            }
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

QString importSummary(const ImportPlan& plan, bool done)
{
    const int rejected = int(plan.rejected.size());
    QString text = done ? QStringLiteral("%1 %2 added, %3 updated, %4 rejected.")
                        : QStringLiteral("%1 %2 would be added, %3 updated, %4 rejected.");
    text = text.arg(plan.added).arg(nounFor(plan.kind, plan.added)).arg(plan.updated).arg(rejected);
    for (const Rejection& r : plan.rejected)
        text += QStringLiteral("\nline %1: %2").arg(r.line).arg(r.reason);
    return text;
}

} // namespace corvane
