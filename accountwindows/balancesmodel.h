#pragma once

#include "payments.h"

#include <QAbstractTableModel>
#include <QCollatorSortKey>
#include <optional>
#include <vector>

namespace corvane::accountwindows {

// Every family's balance as the Accounts window lists it: a model over the
// accounts' own vector, so that sixty thousand families open without a
// widget or a copy per row. It sorts by each column and narrows to the
// families whose name holds the text searched for.
class BalancesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Family, Balance, OldestDue, DaysOverdue, LastPayment, ColumnCount };

    explicit BalancesModel(accounts::CurrencyFormat currency, QObject* parent = nullptr);

    // The families, by name (as the accounts give them).
    void setBalances(QVector<accounts::FamilyBalance> balances);
    // Shows only the families whose name holds every word of `text`,
    // letter case and accents aside; the empty text shows every family.
    void setSearch(const QString& text);
    const QString& search() const { return m_search; }
    // Puts a family's new balance in its place (after a payment).
    void updateFamily(const accounts::FamilyBalance& balance);

    const accounts::FamilyBalance& familyAt(int row) const;
    // The row showing the payer, -1 when it is not shown.
    int rowOf(qint64 payer) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void order();
    void narrow();
    bool lessThan(int column, int a, int b) const;

    accounts::CurrencyFormat m_currency;
    QVector<accounts::FamilyBalance> m_all;
    std::vector<int> m_sorted; // indices into m_all in the order asked for
    std::vector<int> m_shown;  // those of m_sorted the search lets through
    // Made when first needed: the folded names a search reads, the keys a
    // sort by name compares.
    std::vector<QString> m_folded;
    std::vector<QCollatorSortKey> m_nameKeys;
    int m_sortColumn = Family;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QString m_search;
    QStringList m_needles;
};

} // namespace corvane::accountwindows
