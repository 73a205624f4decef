#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

namespace corvane::reports {

// The rows a report prints, read in place by position; the engine never
// copies them. Positions count from 0 in printing order.
class ReportRows {
public:
    virtual ~ReportRows() = default;
    virtual int rowCount() const = 0;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    virtual QVariant value(int row, int field) const = 0;

    // The field's position, names compared without regard to case; -1 when absent.
    int fieldIndex(const QString& name) const;
};

// Rows held in memory: for tests, and for sources that are not record sets.
class TableRows : public ReportRows {
public:
    explicit TableRows(QStringList fields);
    void addRow(QVector<QVariant> values); // missing trailing values are null

    int rowCount() const override { return int(m_rows.size()); }
    int fieldCount() const override { return int(m_fields.size()); }
    QString fieldName(int field) const override { return m_fields.at(field); }
    QVariant value(int row, int field) const override;

private:
    QStringList m_fields;
    std::vector<QVector<QVariant>> m_rows;
};

// What a report is bound to: plain rows, or parent rows each with the rows of
// one named child row set (the shaped form).
struct BoundData {
    std::shared_ptr<const ReportRows> rows; // the parent rows when shaped
    QString childName;                      // empty for plain rows
    std::shared_ptr<const ReportRows> childRows;
    std::vector<std::vector<int>> childrenOf; // per parent row, its child rows in order

    bool isShaped() const { return !childName.isEmpty(); }

    static BoundData plain(std::shared_ptr<const ReportRows> rows);
    static BoundData shaped(std::shared_ptr<const ReportRows> parents, QString childName,
                            std::shared_ptr<const ReportRows> children,
                            std::vector<std::vector<int>> childrenOf);
};

// For each parent row, the child rows whose `childKey` equals the parent's
// `parentKey`, in child order. Throws AppError when a key field is missing.
std::vector<std::vector<int>> groupChildren(const ReportRows& parents, const QString& parentKey,
                                            const ReportRows& children, const QString& childKey);

} // namespace corvane::reports
