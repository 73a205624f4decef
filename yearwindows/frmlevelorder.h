#pragma once

#include "levelorder.h"

#include <QDialog>
#include <memory>

class QTableWidget;
class QPushButton;

namespace corvane {

class Connection;

// The levels in the school's order, for the move to a new year: each level
// ticked "In Order" gets its place, the level its students move up to (or
// "Leaves the school") and the room it is taught in, if it has one. Opened
// from the New School Year window; the levels list itself stays as it is.
class frmLevelOrder : public QDialog {
    Q_OBJECT
public:
    explicit frmLevelOrder(std::shared_ptr<Connection> conn, QWidget* parent = nullptr);

    enum Column { Title, InOrder, Next, Room };
    QTableWidget* List;
    QPushButton* UpButton;
    QPushButton* DownButton;
    QPushButton* SaveButton;
    QPushButton* CloseButton;

    // The levels as the window shows them now.
    QList<years::LevelPlace> shownLevels() const;
    // Chooses row's next level: a level's ID, 0 for none, -1 for "Leaves the school".
    void setNext(int row, qint64 next);
    void moveRow(int row, int by);
    bool saved() const { return m_saved; }

    void SaveButton_Click();

private:
    void fill(const QList<years::LevelPlace>& levels);
    std::shared_ptr<Connection> m_conn;
    QList<years::LevelPlace> m_levels;
    bool m_saved = false;
};

} // namespace corvane
