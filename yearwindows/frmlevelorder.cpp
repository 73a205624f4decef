/*
 * Loads the levels in the school's order, shows one row per level and saves the rows back as the
 * new order. The constructor loads `m_levels` and calls `fill`; each row keeps the level's ID on
 * its title item, a tick for "In Order", a combo box for where its students go and an editable
 * room. Moving a row reads every row back through `shownLevels` and refills the table, so unsaved
 * edits survive. Save writes `shownLevels` in one transaction, then sets `m_saved` and closes with
 * accept.
 */
#include "frmlevelorder.h"

#include "apperror.h"
#include "connection.h"
#include "pushbutton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace corvane {

namespace {

// Combo box data for "Leaves the school". A level ID is positive and 0 means "(stays)", so -1
// cannot clash with either; `shownLevels` turns it back into `leaves` with `next` 0.
constexpr qint64 kLeaves = -1;

} // namespace

frmLevelOrder::frmLevelOrder(std::shared_ptr<Connection> conn, QWidget* parent)
    : QDialog(parent), m_conn(std::move(conn))
{
    setObjectName(QStringLiteral("frmLevelOrder"));
    setWindowTitle(tr("Level Order"));
    resize(640, 420);
    auto* hint = new QLabel(tr("Tick the levels in the school's order, from the first to the "
                               "last, and choose where each one's students go next year."),
                            this);
    hint->setWordWrap(true);
    List = new QTableWidget(0, 4, this);
    List->setHorizontalHeaderLabels({tr("Level"), tr("In Order"), tr("Next Year"), tr("Room")});
    List->verticalHeader()->hide();
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->horizontalHeader()->setStretchLastSection(true);
    UpButton = new PushButton(tr("Move Up"), this);
    DownButton = new PushButton(tr("Move Down"), this);
    SaveButton = new PushButton(tr("Save"), this);
    CloseButton = new PushButton(tr("Close"), this);
    auto* side = new QVBoxLayout();
    for (QPushButton* b : {UpButton, DownButton, SaveButton, CloseButton})
        side->addWidget(b);
    side->addStretch();
    auto* body = new QHBoxLayout();
    body->addWidget(List, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(body);
    connect(UpButton, &QPushButton::clicked, this, [this] { moveRow(List->currentRow(), -1); });
    connect(DownButton, &QPushButton::clicked, this, [this] { moveRow(List->currentRow(), 1); });
    connect(SaveButton, &QPushButton::clicked, this, &frmLevelOrder::SaveButton_Click);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    ErrorTrap trap(objectName(), QStringLiteral("Form_Load"));
    trap.step([&] {
        // `m_levels` must be set before `fill`, because `fill` takes each row's combo box choices
        // from it.
        m_levels = years::levelsInOrder(*m_conn);
        fill(m_levels);
    });
}

void frmLevelOrder::fill(const QList<years::LevelPlace>& levels)
{
    // Clearing to zero rows first removes every old item and combo box, so a refill never mixes in
    // cells from the previous order.
    List->setRowCount(0);
    List->setRowCount(int(levels.size()));
    for (int r = 0; r < levels.size(); ++r) {
        const years::LevelPlace& p = levels[r];
        auto* title = new QTableWidgetItem(p.title);
        title->setFlags(title->flags() & ~Qt::ItemIsEditable);
        title->setData(Qt::UserRole, p.level);
        List->setItem(r, Title, title);
        auto* inOrder = new QTableWidgetItem();
        inOrder->setFlags((inOrder->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        // Only `position > 0` counts as ticked. The number itself is rebuilt from the row on save,
        // not kept.
        inOrder->setCheckState(p.position > 0 ? Qt::Checked : Qt::Unchecked);
        List->setItem(r, InOrder, inOrder);
        auto* next = new QComboBox(List);
        next->addItem(tr("(stays)"), qint64(0));
        next->addItem(tr("Leaves the school"), kLeaves);
        // Choices come from the load order in `m_levels`, not from `levels`, so they stay in the
        // same order after rows are moved. The row's own level is left out so it cannot be its own
        // next level.
        for (const years::LevelPlace& other : m_levels)
            if (other.level != p.level)
                next->addItem(other.title, other.level);
        List->setCellWidget(r, Next, next);
        List->setItem(r, Room, new QTableWidgetItem(p.room));
        // `leaves` wins over `next` when both are set.
        setNext(r, p.leaves ? kLeaves : p.next);
    }
    List->resizeColumnsToContents();
}

void frmLevelOrder::setNext(int row, qint64 next)
{
    auto* box = qobject_cast<QComboBox*>(List->cellWidget(row, Next));
    if (!box)
        return;
    const int i = box->findData(next);
    // An ID that is not in the box, such as 0 or a level missing from `m_levels`, falls back to
    // index 0, "(stays)".
    box->setCurrentIndex(i < 0 ? 0 : i);
}

QList<years::LevelPlace> frmLevelOrder::shownLevels() const
{
    QList<years::LevelPlace> out;
    for (int r = 0; r < List->rowCount(); ++r) {
        years::LevelPlace p;
        p.level = List->item(r, Title)->data(Qt::UserRole).toLongLong();
        p.title = List->item(r, Title)->text();
        // Positions follow the rows as shown. With rows 0 and 2 ticked, they get 1 and 3 and row 1
        // gets 0, so gaps are possible.
        p.position = List->item(r, InOrder)->checkState() == Qt::Checked ? r + 1 : 0;
        const qint64 next =
            qobject_cast<QComboBox*>(List->cellWidget(r, Next))->currentData().toLongLong();
        p.leaves = next == kLeaves;
        // Both -1 and 0 become `next` 0; only `leaves` tells them apart.
        p.next = next > 0 ? next : 0;
        p.room = List->item(r, Room) ? List->item(r, Room)->text().trimmed() : QString();
        out << p;
    }
    return out;
}

void frmLevelOrder::moveRow(int row, int by)
{
    const int to = row + by;
    // `currentRow()` is -1 when nothing is selected. That case, and moving past either end, does
    // nothing.
    if (row < 0 || to < 0 || to >= List->rowCount())
        return;
    // Reading the rows as shown, rather than `m_levels`, keeps unsaved ticks, choices and rooms
    // when the row moves.
    QList<years::LevelPlace> levels = shownLevels();
    levels.move(row, to);
    fill(levels);
    // Reselecting the moved row lets repeated clicks keep moving the same level.
    List->selectRow(to);
}

void frmLevelOrder::SaveButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("SaveButton_Click"));
    trap.step([&] {
        const QList<years::LevelPlace> levels = shownLevels();
        m_conn->begin();
        // All or nothing: any failure in `saveLevelOrder` or `commit` rolls back and is rethrown
        // to the trap. In that case `m_saved` stays false and the window stays open.
        try {
            years::saveLevelOrder(*m_conn, levels);
            m_conn->commit();
        } catch (...) {
            m_conn->rollback();
            throw;
        }
        m_saved = true;
        accept();
    });
}

} // namespace corvane
