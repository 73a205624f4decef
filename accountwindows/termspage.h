#pragma once

#include "schedule.h"

#include <QWidget>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace corvane::accountwindows {

// The Fees window's terms: each with its name, first and last day and the
// date its invoices are due.
class TermsPage : public QWidget {
    Q_OBJECT
public:
    TermsPage(Connection& conn, QWidget* parent = nullptr);

    QTableWidget* List;
    QLineEdit* NameBox;
    QDateEdit* StartsEdit;
    QDateEdit* EndsEdit;
    QDateEdit* DueEdit;
    QPushButton* AddButton;
    QPushButton* SaveButton;
    QPushButton* RemoveButton;

    void fill();
    void List_CurrentRowChanged();
    void AddButton_Click();
    void SaveButton_Click();
    void RemoveButton_Click();

private:
    accounts::Term fromForm(qint64 id) const;
    void store(qint64 id);

    Connection& m_conn;
    QVector<accounts::Term> m_terms;
};

} // namespace corvane::accountwindows
