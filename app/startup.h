#pragma once

#include <QString>
#include <functional>

namespace corvane::startup {

// The parts of start-up that keep the register safe. Form_Load calls them
// between its own steps; each says what the user must know in plain words.

// Takes the data folder's lock for the rest of the run. When another running
// copy of the program holds it, says so and gives false: this start then ends
// before the database is touched. A lock left by a process that is gone is
// taken over without a question; when it cannot be (nothing can be written
// there), or no lock can be made at all, the register opens for reading.
bool takeInstanceLock(const QString& dataFolder);

// Runs `body` again for as long as it fails because another program holds
// the database locked, or its disk is too full to read it, asking Retry or
// Cancel each time. False when the user cancels: the program does not go on
// without its register.
bool retryWhileInUse(const std::function<void()>& body);

// Looks at the register before anything uses it: its header and structure
// (every page is read by the day's backup, after the list is shown). A
// damaged file goes to setDamagedRegisterAside. False when the start must end.
bool examineRegister(const QString& databasePath);

// The damaged register's way out, at start and whenever damage is met later:
// the file is named with what is wrong (`problem`) and moved aside unchanged;
// then the newest sound backup is copied in when the user chooses it,
// otherwise no file is left and the template makes an empty register. False
// when the file cannot be moved aside: then nothing may go on with it.
bool setDamagedRegisterAside(const QString& databasePath, const QString& problem);

// Brings the saved queries up to date, as every start does, unless the
// register can only be read: then it opens as it is.
void upgradeUnlessReadOnly(const QString& databasePath);

// Opens the register file as the shared connection: for reading only when
// this run holds no lock on it, or there is no room to write it. False when
// the user gives up waiting for it (see retryWhileInUse).
bool openRegister(const QString& databasePath);

// Once the shared connection is open: a register that can only be read is
// said once and marked so every change is refused. True when the day's
// backup may be made of it: the window makes it in the background once the
// list is shown (BackgroundBackup), so it never holds the start up.
bool afterOpening(const QString& databasePath);

// The server register chosen for this run: CORVANE_DATABASE when set (a
// PostgreSQL connection text), else the one File ▸ Connect to Server… stored,
// or the empty text for the local file.
QString serverAddress();
// Stores the server register for the next starts, without any password; the
// empty text goes back to the local file.
void storeServerAddress(const QString& address);

// Connects to the server register as the shared connection. When the server
// cannot be reached or refuses the database, says why and offers Retry or
// Cancel; false when the user cancels.
bool openServerRegister(const QString& address);

// The main window's caption: the product name, "read-only" when it is, and
// on a server the database and server it works on.
QString caption();

// Only for measuring what they cost at start (bench/): start-up without the
// lock, the look at the file and the daily backup. Never turned off otherwise.
void setSafeguardsForMeasurement(bool on);

} // namespace corvane::startup
