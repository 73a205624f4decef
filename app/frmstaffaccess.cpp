/*
 * Lets the register's owner give each server login a role. fill() reads serverroles::members into
 * m_members and puts a combo box in each row. A box's index maps to a role through kChoices, with
 * index 0 meaning no access. RoleBox_Change compares every box with m_members to enable Apply.
 * ApplyButton_Click sends only the rows that differ through serverroles::assign, then refills from
 * the server so the boxes show what it now holds.
 */
#include "frmstaffaccess.h"

#include "apperror.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace corvane {

namespace {

// The roles in the order of roleChoices(), after "No access".
const StaffRole kChoices[] = {StaffRole::Office, StaffRole::Teacher, StaffRole::Accounts};

// Maps a role to its box index: Teacher gives 2, and no role gives 0. The bound 3 is the size of
// kChoices.
int choiceOf(const std::optional<StaffRole>& role)
{
    for (int i = 0; i < 3; ++i)
        if (role == kChoices[i])
            return i + 1;
    return 0;
}

} // namespace

QStringList frmStaffAccess::roleChoices()
{
    // The order must stay "No access" followed by kChoices' order, since choiceOf() and chosen()
    // turn box indices into roles by position.
    return {tr("No access"), tr("Office"), tr("Teacher"), tr("Accounts")};
}

frmStaffAccess::frmStaffAccess(std::shared_ptr<Connection> conn, QWidget* parent)
    : QDialog(parent), m_conn(std::move(conn))
{
    setObjectName(QStringLiteral("frmStaffAccess"));
    setWindowTitle(tr("Staff Access"));
    resize(560, 420);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        tr("Each member of staff logs in to the server with a login of their own. Give each one "
           "a role on this register; the server itself holds them to it, in Corvane and in any "
           "other program.\n"
           "Office: everything. Teacher: students' names, levels, rooms and photos, and the "
           "attendance. Accounts: money and contacts, nothing medical.\n"
           "A new login is made on the server by its administrator. A change takes effect when "
           "that person next connects."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    List = new QTableWidget(0, 2, this);
    List->setHorizontalHeaderLabels({tr("Login"), tr("Role")});
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setSelectionMode(QAbstractItemView::NoSelection);
    List->verticalHeader()->hide();
    List->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    List->setAccessibleName(tr("Members of staff"));
    layout->addWidget(List, 1);
    StatusLabel = new QLabel(this);
    StatusLabel->setWordWrap(true);
    layout->addWidget(StatusLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ApplyButton = new QPushButton(tr("&Apply"), this);
    CloseButton = new QPushButton(tr("Close"), this);
    buttons->addWidget(ApplyButton);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    connect(ApplyButton, &QPushButton::clicked, this, &frmStaffAccess::ApplyButton_Click);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    fill();
}

void frmStaffAccess::fill()
{
    ErrorTrap trap(objectName(), QStringLiteral("fill"));
    // Cleared first so that a failed read leaves an empty table rather than stale members.
    m_members.clear();
    trap.step([&] { m_members = serverroles::members(*m_conn); });
    List->setRowCount(int(m_members.size()));
    for (int row = 0; row < m_members.size(); ++row) {
        List->setItem(row, 0, new QTableWidgetItem(m_members[row].login));
        auto* box = new QComboBox(List);
        box->addItems(roleChoices());
        box->setCurrentIndex(choiceOf(m_members[row].role));
        box->setAccessibleName(tr("Role of %1").arg(m_members[row].login));
        // Any box change reruns the comparison over every row rather than tracking the one that
        // changed.
        connect(box, &QComboBox::currentIndexChanged, this, &frmStaffAccess::RoleBox_Change);
        List->setCellWidget(row, 1, box);
    }
    List->resizeColumnToContents(1);
    // With no logins the status explains how the server's administrator adds them.
    if (m_members.isEmpty())
        StatusLabel->setText(tr("The server has no other logins yet. Its administrator makes "
                                "one for each member of staff (CREATE ROLE name LOGIN)."));
    // Run once after filling so Apply starts disabled, since every box matches what was just read.
    RoleBox_Change();
}

std::optional<StaffRole> frmStaffAccess::chosen(int row) const
{
    // fill() puts a combo box in column 1 of every row, which is what makes the cast hold; an
    // index of 0, or -1 for no choice, means no role.
    const int index = static_cast<QComboBox*>(List->cellWidget(row, 1))->currentIndex();
    if (index <= 0)
        return std::nullopt;
    return kChoices[index - 1];
}

void frmStaffAccess::RoleBox_Change()
{
    bool changed = false;
    for (int row = 0; row < m_members.size(); ++row)
        changed = changed || chosen(row) != m_members[row].role;
    ApplyButton->setEnabled(changed);
}

void frmStaffAccess::ApplyButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("ApplyButton_Click"));
    int given = 0;
    // Rows that match the server are skipped. The first failing assignment stops the loop, so
    // later rows are not sent and given counts only the assignments that went through.
    for (int row = 0; row < m_members.size(); ++row) {
        const std::optional<StaffRole> role = chosen(row);
        if (role == m_members[row].role)
            continue;
        if (!trap.step([&] { serverroles::assign(*m_conn, m_members[row].login, role); }))
            break;
        ++given;
    }
    // Reading back from the server makes a row whose assignment failed show its old role again,
    // and Apply is re-enabled for what still differs.
    fill();
    // With nothing given, the status keeps whatever fill() left there.
    if (given > 0)
        StatusLabel->setText(given == 1 ? tr("1 login changed. It takes its new role when it "
                                             "next connects.")
                                        : tr("%1 logins changed. Each takes its new role when "
                                             "it next connects.")
                                              .arg(given));
}

} // namespace corvane
