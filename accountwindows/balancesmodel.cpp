/*
 * Gives a table model over a vector of family balances without copying it or reordering it.
 * m_sorted holds indices into m_all in the chosen sort order, and m_shown holds the part of
 * m_sorted that passes the search, so view row r is m_all[m_shown[r]]. setBalances resets all of
 * it, sort rebuilds m_sorted and then narrows again while moving the persistent indices, and
 * setSearch only narrows again. The folded names and the collation keys are caches, built when
 * first needed and dropped when the balances change.
 */
#include "balancesmodel.h"

#include "accountui.h"
#include "filterexpression.h"
#include "readingorder.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace corvane::accountwindows {

using namespace accounts;

namespace {

// Copies the UTF-16 buffer that appendFoldedText fills into a QString; the search words and the
// names both go through this, so they are compared in the same form.
QString folded(const QString& text)
{
    std::vector<char16_t> out;
    appendFoldedText(text, out);
    return QString(reinterpret_cast<const QChar*>(out.data()), qsizetype(out.size()));
}

} // namespace

BalancesModel::BalancesModel(CurrencyFormat currency, QObject* parent)
    : QAbstractTableModel(parent), m_currency(std::move(currency))
{
}

void BalancesModel::setBalances(QVector<FamilyBalance> balances)
{
    beginResetModel();
    m_all = std::move(balances);
    // Both caches are indexed like m_all, so they must be cleared along with it; narrow and order
    // rebuild them when needed.
    m_folded.clear();
    m_nameKeys.clear();
    m_sorted.resize(size_t(m_all.size()));
    std::iota(m_sorted.begin(), m_sorted.end(), 0);
    // The accounts give them by name: only another order needs sorting.
    if (m_sortColumn != Family || m_sortOrder != Qt::AscendingOrder)
        order();
    narrow();
    endResetModel();
}

void BalancesModel::setSearch(const QString& text)
{
    if (text == m_search)
        return;
    beginResetModel();
    m_search = text;
    m_needles.clear();
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        m_needles << folded(word);
    // Narrowing starts from m_sorted, so a new search needs no new sort.
    narrow();
    endResetModel();
}

void BalancesModel::narrow()
{
    // With no words every sorted row is shown, and the folded names are never built.
    if (m_needles.isEmpty()) {
        m_shown = m_sorted;
        return;
    }
    if (m_folded.empty()) {
        m_folded.reserve(size_t(m_all.size()));
        for (const FamilyBalance& b : std::as_const(m_all))
            m_folded.push_back(folded(b.name));
    }
    m_shown.clear();
    for (int i : m_sorted) {
        const QString& name = m_folded[size_t(i)];
        // A family is shown only when its folded name contains every word, each found anywhere and
        // in any order.
        if (std::all_of(m_needles.cbegin(), m_needles.cend(),
                        [&](const QString& n) { return name.contains(n); }))
            m_shown.push_back(i);
    }
}

bool BalancesModel::lessThan(int column, int a, int b) const
{
    const FamilyBalance& x = m_all[a];
    const FamilyBalance& y = m_all[b];
    switch (column) {
    case Balance:
        return x.balance < y.balance;
    case OldestDue:
        // A family with nothing overdue has no date: after every date.
        if (x.oldestUnpaidDue.isValid() != y.oldestUnpaidDue.isValid())
            return x.oldestUnpaidDue.isValid();
        return x.oldestUnpaidDue < y.oldestUnpaidDue;
    case DaysOverdue:
        return x.daysOverdue < y.daysOverdue;
    case LastPayment:
        if (x.lastPayment.isValid() != y.lastPayment.isValid())
            return x.lastPayment.isValid();
        return x.lastPayment < y.lastPayment;
    default:
        // Family, and any column not listed above, compares collation sort keys, which order()
        // builds before it sorts by Family.
        return m_nameKeys[size_t(a)].compare(m_nameKeys[size_t(b)]) < 0;
    }
}

void BalancesModel::order()
{
    // Starting again from the identity order, which is name order, lets the stable sort leave ties
    // in name order.
    std::iota(m_sorted.begin(), m_sorted.end(), 0);
    // The keys are built only for a sort by Family, the one case in which lessThan reads them.
    if (m_sortColumn == Family && m_nameKeys.empty()) {
        QCollator collator{QLocale(collationLocaleName())};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        m_nameKeys.reserve(size_t(m_all.size()));
        for (const FamilyBalance& b : std::as_const(m_all))
            m_nameKeys.push_back(collator.sortKey(b.name));
    }
    // Stable, and the rows start by name: equal ones stay in name order,
    // whichever way the column runs.
    const int column = m_sortColumn;
    if (m_sortOrder == Qt::AscendingOrder)
        std::stable_sort(m_sorted.begin(), m_sorted.end(),
                         [&](int a, int b) { return lessThan(column, a, b); });
    else
        std::stable_sort(m_sorted.begin(), m_sorted.end(),
                         [&](int a, int b) { return lessThan(column, b, a); });
}

void BalancesModel::sort(int column, Qt::SortOrder order)
{
    // An out-of-range column, or the order already in effect, is ignored, so no layout signals are
    // sent when nothing changes.
    if (column < 0 || column >= ColumnCount)
        return;
    if (column == m_sortColumn && order == m_sortOrder)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Each persistent index's row is turned into its m_all index before the new sort and back into
    // a row afterwards, so the selection and the current row follow the family rather than the
    // position.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> rowsBefore;
    for (const QModelIndex& i : before)
        rowsBefore.push_back(m_shown[size_t(i.row())]);
    m_sortColumn = column;
    m_sortOrder = order;
    this->order();
    narrow();
    // where maps an m_all index to its new view row; the search is unchanged, so the same families
    // stay shown and each lookup finds its row.
    std::vector<int> where(size_t(m_all.size()), -1);
    for (size_t r = 0; r < m_shown.size(); ++r)
        where[size_t(m_shown[r])] = int(r);
    QModelIndexList after;
    for (size_t k = 0; k < size_t(before.size()); ++k)
        after << index(where[size_t(rowsBefore[k])], before[qsizetype(k)].column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void BalancesModel::updateFamily(const FamilyBalance& balance)
{
    for (int i = 0; i < m_all.size(); ++i) {
        if (m_all[i].payer != balance.payer)
            continue;
        m_all[i] = balance;
        // The row keeps its place even if the new balance would sort it elsewhere; only its cells
        // are repainted, and nothing is emitted when the search hides it.
        if (const int row = rowOf(balance.payer); row >= 0)
            emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
        return;
    }
}

const FamilyBalance& BalancesModel::familyAt(int row) const
{
    // row must be below rowCount; it is not checked here.
    return m_all[m_shown[size_t(row)]];
}

int BalancesModel::rowOf(qint64 payer) const
{
    for (size_t r = 0; r < m_shown.size(); ++r)
        if (m_all[m_shown[r]].payer == payer)
            return int(r);
    return -1;
}

int BalancesModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent asks for children, and a flat table has none.
    return parent.isValid() ? 0 : int(m_shown.size());
}

int BalancesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BalancesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_shown.size()))
        return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == Family ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const FamilyBalance& b = familyAt(index.row());
    switch (index.column()) {
    case Family:
        return b.name;
    case Balance:
        return m_currency.format(b.balance);
    case OldestDue:
        return dateText(b.oldestUnpaidDue);
    case DaysOverdue:
        // Zero days overdue shows as an empty cell rather than 0.
        return b.daysOverdue > 0 ? QLocale().toString(b.daysOverdue) : QString();
    case LastPayment:
        return dateText(b.lastPayment);
    default:
        return {};
    }
}

QVariant BalancesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Family:
        return tr("Family");
    case Balance:
        return tr("Balance");
    case OldestDue:
        return tr("Oldest Unpaid Due");
    case DaysOverdue:
        return tr("Days Overdue");
    case LastPayment:
        return tr("Last Payment");
    default:
        return {};
    }
}

} // namespace corvane::accountwindows
