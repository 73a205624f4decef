#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <string>

namespace corvane {

// A failure with a description a user can read. Everything that fails in the
// program travels as one of these (or another std::exception) up to the
// handler that reports it.
class AppError : public std::exception {
public:
    enum class Kind {
        General,
        DuplicateStudentId, // the unique rule on Students.[Student ID] refused a value
        RowChanged,         // optimistic lock: someone else changed the row since it was read
        NoCurrentRecord,
        DatabaseInUse, // another program holds the database locked longer than the wait
        DiskFull,      // a write failed for lack of space (or a copy would not fit)
        ReadOnly,      // the database, its folder or its disk cannot be written
        Damaged,       // SQLite met a damaged page, or a file that is no database at all
        NotAllowed,    // the server refused it: the user's role does not allow it
    };

    explicit AppError(QString description, Kind kind = Kind::General);

    const QString& description() const { return m_description; }
    Kind kind() const { return m_kind; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_description;
    Kind m_kind;
    std::string m_utf8;
};

// The description of any exception, for the error message.
QString describe(const std::exception& e);

// The standard "Application Error" message box. A failure that only says the
// register is open for reading (an AppError of kind ReadOnly), or that the
// user's role does not allow it (NotAllowed), is no fault of the program: it
// is told as one plain notice instead. Damage (kind Damaged)
// goes to the damage handler when one is installed, and is told by it.
QString formatErrorMessage(const QString& description, const QString& module,
                           const QString& procedure, int line);
void reportError(const QString& description, const QString& module, const QString& procedure,
                 int line);

// What the program does when a damaged register is met in the middle of its
// work: given the failure's description, it tells the user and deals with the
// damage, and gives true; false when there was no damage to deal with after
// all (the ordinary error message is shown then). Empty: none.
void setDamageHandler(std::function<bool(const QString& description)> handler);

// Runs a procedure as numbered steps (100, 102, 104, ...). A step that throws
// is reported with its number and the procedure goes on with the next step;
// after a change refused because the register is read-only or the role does
// not allow it, or damage met in the register, the rest of the procedure does not run, so nothing
// else happens.
class ErrorTrap {
public:
    ErrorTrap(QString module, QString procedure);

    // Runs one step; true when it succeeded.
    bool step(const std::function<void()>& body);
    // Runs a step with an explicit statement number; later steps continue from it.
    bool stepAt(int line, const std::function<void()>& body);

    bool anyFailed() const { return m_failed; }
    int nextLine() const { return m_line; }

private:
    QString m_module;
    QString m_procedure;
    int m_line = 100;
    bool m_failed = false;
    bool m_refused = false;
};

} // namespace corvane
