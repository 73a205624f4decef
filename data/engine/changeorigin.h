#pragma once

// Who is changing the register. Both engines pass it on with every write
// (the file through a function its triggers call, the server through a
// session setting), so that the history can name where a change came from.

#include <QString>

namespace corvane::history {

// What the changes written from now on are said to come from ("student
// window", "import", ...), until this object goes. Scopes nest as windows
// do: the innermost one names the change.
class Origin {
public:
    explicit Origin(const QString& what);
    ~Origin();
    Origin(const Origin&) = delete;
    Origin& operator=(const Origin&) = delete;

    // The innermost scope's name; "Corvane" outside every scope.
    static QString current();
};

} // namespace corvane::history
