#pragma once

#include "accountui.h"
#include "schedule.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace corvane::accountwindows {

// The Fees window's discounts: the sibling rule (the second child of a
// family so much off, the third and later so much) and a student's own
// discount, a percentage or a fixed amount; each on the fees ticked, or on
// all of them.
class DiscountsPage : public QWidget {
    Q_OBJECT
public:
    DiscountsPage(Connection& conn, QWidget* parent = nullptr);

    QTableWidget* List;
    QComboBox* KindBox;
    QLineEdit* SecondBox;
    QLineEdit* ThirdBox;
    QComboBox* StudentBox;
    QRadioButton* PercentOption;
    QRadioButton* AmountOption;
    QLineEdit* OffBox;
    QListWidget* ItemList;
    QPushButton* AddButton;
    QPushButton* SaveButton;
    QPushButton* RemoveButton;

    // Fills the list, and the fees a discount can be on.
    void fill();
    void List_CurrentRowChanged();
    void KindBox_Changed();
    void AddButton_Click();
    void SaveButton_Click();
    void RemoveButton_Click();

private:
    accounts::Discount fromForm(qint64 id) const;
    void store(qint64 id);
    QString describe(const accounts::Discount& d) const;

    Connection& m_conn;
    QVector<accounts::Discount> m_discounts;
    QVector<accounts::FeeItem> m_items;
    QVector<StudentName> m_students;
};

} // namespace corvane::accountwindows
