/*
 * Gives reports their rows through an abstract by-position interface, with an in-memory
 * implementation, and builds the shaped binding in which each parent row lists the positions of
 * its child rows. groupChildren matches children to parents on one key field each, comparing keys
 * as numbers whenever both read as numbers. Its result is what BoundData::shaped expects as
 * childrenOf.
 */
#include "bounddata.h"

#include "apperror.h"

#include <QHash>

namespace corvane::reports {

int ReportRows::fieldIndex(const QString& name) const
{
    // A linear scan, so when two names differ only in case the first one wins.
    const int n = fieldCount();
    for (int i = 0; i < n; ++i)
        if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TableRows::TableRows(QStringList fields) : m_fields(std::move(fields)) {}

void TableRows::addRow(QVector<QVariant> values)
{
    // Pads a short row with nulls and cuts a long one, so every row holds exactly one value per
    // field.
    values.resize(m_fields.size());
    m_rows.push_back(std::move(values));
}

QVariant TableRows::value(int row, int field) const
{
    return m_rows.at(size_t(row)).at(field);
}

BoundData BoundData::plain(std::shared_ptr<const ReportRows> rows)
{
    BoundData data;
    data.rows = std::move(rows);
    return data;
}

BoundData BoundData::shaped(std::shared_ptr<const ReportRows> parents, QString childName,
                            std::shared_ptr<const ReportRows> children,
                            std::vector<std::vector<int>> childrenOf)
{
    BoundData data;
    data.rows = std::move(parents);
    data.childName = std::move(childName);
    data.childRows = std::move(children);
    data.childrenOf = std::move(childrenOf);
    // Keeps exactly one list per parent row: missing lists become empty and extra ones are
    // dropped; with no parent rows the vector is emptied.
    data.childrenOf.resize(size_t(data.rows ? data.rows->rowCount() : 0));
    return data;
}

namespace {

// Keys compare as numbers when they are numbers, so an integer ID meets a
// StudentID that was read as text or as a real.
QString keyText(const QVariant& v)
{
    // A null key gives empty text, which groupChildren skips, so a null key never matches
    // anything.
    if (v.isNull())
        return QString();
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Any non-text value that converts to a number becomes its number: int 12 and double 12.0 both
    // give "12", and 17 significant digits keep distinct doubles apart.
    if (ok && v.typeId() != QMetaType::QString)
        return QString::number(d, 'g', 17);
    // Text is trimmed and parsed, so " 12 " also gives "12" and meets integer 12; text that is not
    // a number is compared as trimmed text, with case.
    const QString text = v.toString().trimmed();
    const double parsed = text.toDouble(&ok);
    return ok ? QString::number(parsed, 'g', 17) : text;
}

int requireField(const ReportRows& rows, const QString& name)
{
    const int index = rows.fieldIndex(name);
    if (index < 0)
        throw AppError(QStringLiteral("The field \"%1\" is not in the report's data.").arg(name));
    return index;
}

} // namespace

std::vector<std::vector<int>> groupChildren(const ReportRows& parents, const QString& parentKey,
                                            const ReportRows& children, const QString& childKey)
{
    const int parentField = requireField(parents, parentKey);
    const int childField = requireField(children, childKey);

    QHash<QString, std::vector<int>> byKey;
    const int childCount = children.rowCount();
    // Indexes the children by key once, so the matching costs one pass over each table rather than
    // one per pair.
    for (int c = 0; c < childCount; ++c) {
        const QString key = keyText(children.value(c, childField));
        if (!key.isEmpty())
            byKey[key].push_back(c);
    }

    // One entry per parent row; a parent whose key matches no child keeps an empty list, and
    // parents sharing a key each get the same child positions.
    std::vector<std::vector<int>> result(size_t(parents.rowCount()));
    for (int p = 0; p < parents.rowCount(); ++p) {
        auto it = byKey.constFind(keyText(parents.value(p, parentField)));
        if (it != byKey.constEnd())
            result[size_t(p)] = *it;
    }
    return result;
}

} // namespace corvane::reports
