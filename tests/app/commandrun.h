#pragma once

// Runs the program's command line inside a test and keeps what it printed.
#include "commandline.h"
#include "outputcapture.h"

#include <unistd.h>

namespace corvane {

struct Run {
    int code = -1;
    QString out;
    QString errors;
};

inline Run command(const QStringList& args)
{
    test::OutputCapture out(STDOUT_FILENO);
    test::OutputCapture errors(STDERR_FILENO);
    Run run;
    run.code = runCommand(args);
    run.out = out.text();
    run.errors = errors.text();
    return run;
}

} // namespace corvane
