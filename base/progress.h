#pragma once

#include <QString>

namespace corvane {

// Progress of a long piece of work, and the user's wish to stop it. The work
// calls begin() once, then step() as it goes; when step() answers false the
// user cancelled, and the work undoes what it did (a file written under a
// temporary name is removed, a transaction is rolled back) before it returns.
// The windowed program shows a dialog with Cancel once the work has run for
// half a second; a command line or a test uses noProgress() or its own.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void begin(const QString& text, qint64 total) = 0;
    // `done` of the total so far; false when the user asked to stop.
    virtual bool step(qint64 done) = 0;
    // The work is over, finished or undone.
    virtual void end() = 0;
};

// Progress that is never shown and never cancelled.
Progress& noProgress();

// The exception that carries a cancellation out of nested work.
struct Cancelled {};

} // namespace corvane
