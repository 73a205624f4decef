#pragma once

#include <QString>

namespace corvane {

// What the person at this desk may do with the register. A file belongs to
// whoever opens it; on a server the register's owner gives each member of
// staff one role, which the server itself enforces (serverroles.h): the
// windows only grey out what it would refuse anyway.
enum class StaffRole {
    Owner,    // everything, and gives the others their roles
    Office,   // everything in the register
    Teacher,  // names, levels, rooms, photos; attendance read and write
    Accounts, // money and contacts; nothing medical
};

struct StaffRights {
    bool editStudents = false; // add, change and delete students, guardians, levels
    bool contacts = false;     // addresses, phones, e-mail, birth dates
    bool medical = false;      // medical and insurance details, notes, ID numbers
    bool guardians = false;
    bool attendance = false;
    bool money = false; // financial entries, fees, invoices, payments
    bool mail = false;
    bool history = false;       // the history of changes and what was deleted
    bool wholeRegister = false; // backups, restores, imports, erasure
    bool staffAccess = false;   // giving roles to members of staff
};

StaffRights rightsOf(StaffRole role);
// "Office", "Teacher", "Accounts"; the owner is "Owner".
QString staffRoleName(StaffRole role);
// The plain message for something the role does not allow, naming it.
QString notAllowedMessage(StaffRole role);

} // namespace corvane
