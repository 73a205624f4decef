/*
 * Holds the helpers the accounts windows share: list tables whose first cell carries the row's
 * database ID, the Add, Save and Remove flows built on those lists, the handling of refusals, and
 * the levels and students the forms offer. setListRow stores the ID under Qt::UserRole of column
 * 0, and currentId, storeRow and removeCurrentRow all read it back from there.
 */
#include "accountui.h"

#include "apperror.h"
#include "connection.h"
#include "interaction.h"
#include "levelorder.h"
#include "readingorder.h"
#include "settingsstore.h"
#include "shortdate.h"

#include <QApplication>
#include <QCollator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace corvane::accountwindows {

accounts::CurrencyFormat officeCurrency()
{
    return accounts::CurrencyFormat::fromSettings(*settingsStore());
}

bool refusedOrDone(const std::function<void()>& write)
{
    try {
        write();
        return true;
    } catch (const AppError& e) {
        // Only the general kind is the accounts refusing input; the bare throw rethrows the same
        // exception, so any other kind reaches the caller's error trap unchanged.
        if (e.kind() != AppError::Kind::General)
            throw;
        interaction().messageBox(e.description(), QString(), MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
}

BusyCursor::BusyCursor()
{
    // Qt stacks override cursors, so each BusyCursor's destructor restores only the cursor it set.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

QString dateText(const QDate& date)
{
    return date.isValid() ? formatShortDate(date) : QString();
}

void setUpList(QTableWidget* list, const QStringList& headings)
{
    list->setColumnCount(int(headings.size()));
    list->setHorizontalHeaderLabels(headings);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
}

void setListRow(QTableWidget* list, int row, const QStringList& cells, qint64 id)
{
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        // Only column 0 carries the ID.
        if (c == 0)
            item->setData(Qt::UserRole, id);
        list->setItem(row, c, item);
    }
}

qint64 currentId(const QTableWidget* list)
{
    const int row = list->currentRow();
    // No current row, or a row whose first cell is missing, gives 0, which callers treat as
    // nothing selected.
    if (row < 0 || !list->item(row, 0))
        return 0;
    return list->item(row, 0)->data(Qt::UserRole).toLongLong();
}

QStringList registerLevels(Connection& conn)
{
    // In the school's order (Kindergarten before Grade 1).
    QStringList levels;
    for (const years::LevelPlace& p : years::levelsInOrder(conn))
        if (const QString t = p.title.trimmed(); !t.isEmpty())
            levels << t;
    return levels;
}

QVector<StudentName> studentNames(Connection& conn)
{
    QVector<StudentName> names;
    Statement st(conn, QStringLiteral("SELECT \"ID\", \"Last Name\", \"First Name\", "
                                      "\"Student ID\" FROM \"Students\""));
    while (st.step()) {
        QString name = st.column(1).toString().trimmed();
        const QString first = st.column(2).toString().trimmed();
        // The ", " is added only when there is a last name, so a student with just a first name
        // shows only that name; the student number, when present, follows in parentheses.
        if (!first.isEmpty())
            name += (name.isEmpty() ? QString() : QStringLiteral(", ")) + first;
        if (const QString no = st.column(3).toString().trimmed(); !no.isEmpty())
            name += QStringLiteral(" (%1)").arg(no);
        names << StudentName{st.column(0).toLongLong(), name};
    }
    QCollator collator{QLocale(collationLocaleName())};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // stable_sort keeps students whose names compare equal in the order the query returned them.
    std::stable_sort(names.begin(), names.end(), [&](const StudentName& a, const StudentName& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return names;
}

void layOutListPage(QWidget* page, QTableWidget* list, QFormLayout* form,
                    std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout();
    for (QPushButton* button : buttons)
        row->addWidget(button);
    row->addStretch();
    auto* layout = new QVBoxLayout(page);
    // A stretch factor of 1 gives the list all the spare height, and the trailing stretch above
    // holds the buttons to the left.
    layout->addWidget(list, 1);
    layout->addLayout(form);
    layout->addLayout(row);
}

void storeRow(QWidget* page, QTableWidget* list, qint64 id,
              const std::function<qint64(qint64)>& save, const std::function<void()>& fill)
{
    ErrorTrap trap(page->objectName(),
                   id > 0 ? QStringLiteral("SaveButton_Click") : QStringLiteral("AddButton_Click"));
    bool stored = false;
    // The result of save replaces id, so after an Add the new row's ID is the one reselected
    // below.
    trap.step([&] { stored = refusedOrDone([&] { id = save(id); }); });
    // When the accounts refused, the list is not refilled, so the form keeps what the user typed.
    if (!stored)
        return;
    trap.step([&] {
        fill();
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->item(r, 0)->data(Qt::UserRole).toLongLong() == id)
                list->selectRow(r);
    });
}

void removeCurrentRow(QWidget* page, QTableWidget* list,
                      const std::function<QString(const QString&)>& question,
                      const std::function<void(qint64)>& remove, const std::function<void()>& fill)
{
    const qint64 id = currentId(list);
    // Returns without asking anything when no row is current.
    if (id <= 0)
        return;
    ErrorTrap trap(page->objectName(), QStringLiteral("RemoveButton_Click"));
    if (!askYesNo(question(list->item(list->currentRow(), 0)->text())))
        return;
    trap.step([&] { refusedOrDone([&] { remove(id); }); });
    // The list is refilled whether or not the removal was refused.
    trap.step([&] { fill(); });
}

} // namespace corvane::accountwindows
