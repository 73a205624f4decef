#pragma once

// Roles on a shared server. The register's owner gives each member of staff
// (a login on the server) one of three group roles made for this register:
// "<database> office", "<database> teacher" and "<database> accounts". The
// server enforces them, so psql or any other tool sees no more than Corvane
// shows:
// - Office is granted every table of the register.
// - Teacher and Accounts are granted the tables they may read or write as
//   they are, and read the others through views of the same names in a
//   schema of their own (corvane_teacher, corvane_accounts): the columns they
//   may not see are null there, and a table they may not see at all is empty.
//   Corvane puts that schema first on their search path, so its statements
//   stay the same for every role.
// - The history's and the change counter's triggers run as the owner, so
//   that no role needs (or has) any right on the history itself, and the
//   history names the login behind each change.

#include "staffrole.h"

#include <QString>
#include <QVector>
#include <optional>

namespace corvane {

class Connection;

namespace serverroles {

// The role this connection's login has on the register: Owner for the
// owner of its tables and for a superuser; a login with none of the three
// is taken as Office (its own grants, if any, decide).
StaffRole roleOf(Connection& conn);
// The statement that puts the role's schema of views first on a session's
// search path (for Teacher and Accounts); empty for the others.
QString sessionPath(Connection& conn, StaffRole role);

// True once the owner has set up the roles on this register.
bool areSetUp(Connection& conn);
// Makes (or brings up to date) the three roles, their views and grants.
// Only the owner can, and its login must be allowed to make roles
// (CREATEROLE); throws AppError with a plain message otherwise.
void setUp(Connection& conn);
// Before the register's structure changes (in the upgrade's transaction):
// the roles' views, which depend on the register's tables and views, go...
void dropViews(Connection& conn);
// ...and after it, the roles' grants and views are made again, when the
// roles are set up and this login may.
void refreshAfterUpgrade(Connection& conn);

// A login on the server and its role on this register (none: no access).
struct Member {
    QString login;
    std::optional<StaffRole> role;
};
// Every login but superusers and the owner, sorted by name.
QVector<Member> members(Connection& conn);
// Gives a login one role, or (none) takes every role of the register from it.
void assign(Connection& conn, const QString& login, std::optional<StaffRole> role);

// The server's name of a role's group on this register.
QString groupName(Connection& conn, StaffRole role);

} // namespace serverroles
} // namespace corvane
