#pragma once

#include "yearstep.h"

#include <QDialog>
#include <functional>
#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace corvane {

class Connection;
class YearMovesModel;

// Tools ▸ New School Year…: the new year's name and days, the list of what
// happens to every student (the office may change any row), the move itself
// after a verified backup, and "Undo the Year Step" while nothing has changed
// since. "Level Order…" sets the order the moves follow.
class frmNewSchoolYear : public QDialog {
    Q_OBJECT
public:
    // `backUp` makes the verified backup and gives its path (or throws).
    frmNewSchoolYear(std::shared_ptr<Connection> conn, std::function<QString()> backUp,
                     const QDate& today, QWidget* parent = nullptr);

    QLabel* CurrentLabel; // the year under way
    QLineEdit* NameEdit;  // the new year's name
    QDateEdit* StartsEdit;
    QDateEdit* EndsEdit;
    QPushButton* LevelOrderButton; // "Level Order…"
    QPushButton* ListButton;       // "List the Moves"
    QPushButton* StepButton;       // "Move to the New Year"
    QPushButton* UndoButton;       // "Undo the Year Step"
    QPushButton* CloseButton;
    QTableView* List;
    YearMovesModel* Moves;
    QLabel* SummaryLabel;

    // True once the register was changed (a move or its undo).
    bool changed() const { return m_changed; }

    void LevelOrderButton_Click();
    void ListButton_Click();
    void StepButton_Click();
    void UndoButton_Click();

private:
    void showSummary();
    void showUndo();
    void forgetList();
    std::shared_ptr<Connection> m_conn;
    std::function<QString()> m_backUp;
    QDate m_today;
    bool m_changed = false;
};

} // namespace corvane
