#pragma once

#include "history.h"

#include <QDialog>
#include <memory>

class QTableWidget;
class QTabWidget;
class QPushButton;

namespace corvane {

class Connection;

// The changes of one student and of its guardian links, attendance and
// financial entries, newest first, each with a button that undoes it; and on
// a page of its own the student's level and room in each school year.
class frmStudentHistory : public QDialog {
    Q_OBJECT
public:
    frmStudentHistory(std::shared_ptr<Connection> conn, qint64 studentId,
                      QWidget* parent = nullptr);

    QTabWidget* Pages;      // "Changes", "Level and Room by Year"
    QTableWidget* List;     // the changes
    QTableWidget* YearList; // year, level, room, earliest first
    QPushButton* CloseButton;
    // True once a change was undone, so the student window reads its row again.
    bool changed() const { return m_changed; }

    void fill();
    void fillYears();
    // Undoes the change shown in `row`, asking first when the field changed since.
    void revertRow(int row);

private:
    std::shared_ptr<Connection> m_conn;
    qint64 m_student;
    QVector<history::Entry> m_entries;
    bool m_changed = false;
};

// How a change is shown: "Last Name", "Guardian link: Relationship", ...
QString describeChange(const history::Entry& entry);
// Who made it: where it came from, in the program's language when the
// program knows the place, and the login on a server ("student window, anna").
QString describeOrigin(const history::Entry& entry);

} // namespace corvane
