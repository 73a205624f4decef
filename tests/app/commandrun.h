#pragma once

// Runs the program's command line inside a test and keeps what it printed.
#include "commandline.h"

#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

namespace corvane {

// What a file descriptor (standard output or error) received meanwhile.
class Capture {
public:
    explicit Capture(int fd) : m_fd(fd)
    {
        std::fflush(nullptr);
        m_saved = dup(fd);
        m_file.open();
        dup2(m_file.handle(), fd);
    }
    ~Capture() { restore(); }
    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromLocal8Bit(m_file.readAll());
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(nullptr);
        dup2(m_saved, m_fd);
        close(m_saved);
        m_saved = -1;
    }
    int m_fd;
    QTemporaryFile m_file;
    int m_saved = -1;
};

struct Run {
    int code = -1;
    QString out;
    QString errors;
};

inline Run command(const QStringList& args)
{
    Capture out(STDOUT_FILENO);
    Capture errors(STDERR_FILENO);
    Run run;
    run.code = runCommand(args);
    run.out = out.text();
    run.errors = errors.text();
    return run;
}

} // namespace corvane
