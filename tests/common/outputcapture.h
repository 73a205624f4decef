#pragma once

#include <QString>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

namespace corvane::test {

// What a file descriptor (standard output or error) received while this
// lived: the descriptor is pointed at a temporary file and put back.
class OutputCapture {
public:
    explicit OutputCapture(int fd) : m_fd(fd)
    {
        std::fflush(nullptr);
        m_saved = dup(fd);
        m_file.open();
        dup2(m_file.handle(), fd);
    }
    ~OutputCapture() { restore(); }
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

} // namespace corvane::test
