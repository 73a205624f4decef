/*
 * Turns a staff role into its set of rights, its display name and the message shown when an action
 * is refused.
 */
#include "staffrole.h"

namespace corvane {

StaffRights rightsOf(StaffRole role)
{
    StaffRights r;
    switch (role) {
    case StaffRole::Owner:
        r.staffAccess = true;
        // Falling through gives the owner every Office right, plus staff access, which only the
        // owner gets.
        [[fallthrough]];
    case StaffRole::Office:
        r.editStudents = r.contacts = r.medical = r.guardians = r.attendance = r.money = r.mail =
            r.history = r.wholeRegister = true;
        break;
    case StaffRole::Teacher:
        r.attendance = true;
        break;
    // Accounts gets contacts, guardians, money and mail, but not medical, history or
    // whole-register rights.
    case StaffRole::Accounts:
        r.contacts = r.guardians = r.money = r.mail = true;
        break;
    }
    return r;
}

QString staffRoleName(StaffRole role)
{
    switch (role) {
    case StaffRole::Owner:
        return QStringLiteral("Owner");
    case StaffRole::Office:
        return QStringLiteral("Office");
    case StaffRole::Teacher:
        return QStringLiteral("Teacher");
    case StaffRole::Accounts:
        return QStringLiteral("Accounts");
    }
    // Reached only for a value outside the four listed roles.
    return QString();
}

QString notAllowedMessage(StaffRole role)
{
    return QStringLiteral("Your role on this register (%1) does not allow this. The register's "
                          "owner gives roles in Tools ▸ Staff Access…")
        .arg(staffRoleName(role));
}

} // namespace corvane
