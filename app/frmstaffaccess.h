#pragma once

#include "connection.h"
#include "serverroles.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;

namespace corvane {

// Tools ▸ Staff Access…: the register's owner gives each login on the server
// one role (Office, Teacher, Accounts) or none. The server enforces the
// roles; a login's desk finds its role at its next connection.
class frmStaffAccess : public QDialog {
    Q_OBJECT

public:
    explicit frmStaffAccess(std::shared_ptr<Connection> conn, QWidget* parent = nullptr);

    QTableWidget* List;       // a login a row: its name and a choice of role
    QLabel* StatusLabel;      // what the last Apply did
    QPushButton* ApplyButton; // on while a choice differs from what the server holds
    QPushButton* CloseButton;

    // The choices in a row's box, in this order.
    static QStringList roleChoices();

private:
    void fill();
    void RoleBox_Change();
    void ApplyButton_Click();
    std::optional<StaffRole> chosen(int row) const;

    std::shared_ptr<Connection> m_conn;
    QVector<serverroles::Member> m_members;
};

} // namespace corvane
