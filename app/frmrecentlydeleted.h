#pragma once

#include "historyrevert.h"

#include <QDialog>
#include <memory>

class QPushButton;
class QTableWidget;

namespace corvane {

// What the window says once a student is back: whose record it was, what
// came back with it, and how many records in all.
QString restoredStudentText(const history::DeletedStudent& student);

// Edit > Recently Deleted: the deleted students, each with what went with
// it, and a way to bring one back whole under its own ID.
class frmRecentlyDeleted : public QDialog {
    Q_OBJECT
public:
    explicit frmRecentlyDeleted(std::shared_ptr<Connection> conn, QWidget* parent = nullptr);

    QTableWidget* List;
    QPushButton* RestoreButton;
    QPushButton* CloseButton;
    // The students brought back while the window was open.
    int restored() const { return m_restored; }

    void fill();
    void RestoreButton_Click();

private:
    std::shared_ptr<Connection> m_conn;
    QVector<history::DeletedStudent> m_students;
    int m_restored = 0;
};

} // namespace corvane
