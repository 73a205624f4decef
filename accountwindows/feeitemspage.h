#pragma once

#include "schedule.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace corvane::accountwindows {

// The Fees window's fee items: each with its name, amount, the levels it is
// charged to (all, or those ticked) and how often it is charged.
class FeeItemsPage : public QWidget {
    Q_OBJECT
public:
    FeeItemsPage(Connection& conn, QWidget* parent = nullptr);

    QTableWidget* List;
    QLineEdit* NameBox;
    QLineEdit* AmountBox;
    QRadioButton* AllLevelsOption;
    QRadioButton* ChosenLevelsOption;
    QListWidget* LevelList;
    QComboBox* FrequencyBox;
    QPushButton* AddButton;
    QPushButton* SaveButton;
    QPushButton* RemoveButton;

    void fill();
    void List_CurrentRowChanged();
    void AddButton_Click();
    void SaveButton_Click();
    void RemoveButton_Click();

private:
    // The form as a fee item; throws AppError for an amount that is no amount.
    accounts::FeeItem fromForm(qint64 id) const;
    void store(qint64 id);

    Connection& m_conn;
    QVector<accounts::FeeItem> m_items;
};

} // namespace corvane::accountwindows
