/*
 * On Unix, points descriptor 2 at /dev/null while an object lives, keeping a duplicate of the old
 * descriptor to put back; elsewhere nothing happens.
 */
#include "silencedstderr.h"

#include <QtGlobal>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace corvane {

SilencedStderr::SilencedStderr()
{
#ifdef Q_OS_UNIX
    // What the program wrote before stays its own.
    std::fflush(stderr);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0)
        return;
    m_saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    // If redirecting fails, the copy is closed and m_saved stays -1, so the destructor restores
    // nothing.
    if (m_saved >= 0 && ::dup2(nowhere, STDERR_FILENO) < 0) {
        ::close(m_saved);
        m_saved = -1;
    }
    ::close(nowhere);
#endif
}

SilencedStderr::~SilencedStderr()
{
#ifdef Q_OS_UNIX
    if (m_saved < 0)
        return;
    std::fflush(stderr);
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
#endif
}

} // namespace corvane
