#pragma once

// What every accounts window shares: the office's currency, how a refusal
// of the accounts (bad input, nothing owed) is told, and the day it is.

#include "money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <initializer_list>

class QFormLayout;
class QPushButton;
class QTableWidget;
class QWidget;

namespace corvane {
class Connection;
}

namespace corvane::accountwindows {

// The currency as the office set it, the locale's where it did not.
accounts::CurrencyFormat officeCurrency();

// Runs `write`; when the accounts refuse it (an AppError of the general
// kind: a wrong amount, dates out of order, nothing owed), tells their
// message as a warning and gives false. Any other failure goes on to the
// caller's error trap.
bool refusedOrDone(const std::function<void()>& write);

// The wait cursor while a term of a large school is run or issued.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// A date on screen: the user's short format, empty for none.
QString dateText(const QDate& date);

// A table of whole rows, read-only, one selected at a time.
void setUpList(QTableWidget* list, const QStringList& headings);
// Puts a row of texts into the list; the row's first cell keeps `id`.
void setListRow(QTableWidget* list, int row, const QStringList& cells, qint64 id);
// The ID kept in the current row's first cell, 0 when none is current.
qint64 currentId(const QTableWidget* list);

// A list with its form below it and a row of buttons under the form, the
// list taking the height there is.
void layOutListPage(QWidget* page, QTableWidget* list, QFormLayout* form,
                    std::initializer_list<QPushButton*> buttons);

// The Add and Save buttons of a list with its form: saves the form through
// `save` (given the row's ID, 0 for a new row; giving the stored row's ID)
// under `page`'s error trap, and when the accounts took it fills the list
// again with that row selected.
void storeRow(QWidget* page, QTableWidget* list, qint64 id,
              const std::function<qint64(qint64)>& save, const std::function<void()>& fill);
// The Remove button: asks `question` (made from the current row's first
// cell), removes the row through `remove` and fills the list again.
void removeCurrentRow(QWidget* page, QTableWidget* list,
                      const std::function<QString(const QString&)>& question,
                      const std::function<void(qint64)>& remove, const std::function<void()>& fill);

// The register's levels by their titles, in the register's order.
QStringList registerLevels(Connection& conn);

struct StudentName {
    qint64 id = 0;
    QString name; // "Last, First (Student ID)"
};
// Every student, by name.
QVector<StudentName> studentNames(Connection& conn);

} // namespace corvane::accountwindows
