#include "terminalpassword.h"

#include <csignal>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace corvane {

namespace {

termios g_before;
volatile sig_atomic_t g_hidden = 0;

// An interruption while the typing is hidden gives the terminal back as it
// was, then ends the run as the signal would.
void giveBack(int signal)
{
    if (g_hidden)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_before);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

QByteArray askPasswordOnTerminal(const QString& who)
{
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &g_before) != 0)
        return QByteArray();
    // Hidden before the question is put, so no answer is ever shown.
    termios hidden = g_before;
    hidden.c_lflag &= ~tcflag_t(ECHO);
    hidden.c_lflag |= ECHONL;
    auto* interrupted = std::signal(SIGINT, giveBack);
    auto* ended = std::signal(SIGTERM, giveBack);
    auto* hungUp = std::signal(SIGHUP, giveBack);
    g_hidden = 1;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    std::fprintf(stderr, "corvane: password for %s: ", who.toLocal8Bit().constData());
    std::fflush(stderr);
    QByteArray typed;
    char c = 0;
    while (read(STDIN_FILENO, &c, 1) == 1 && c != '\n' && c != '\r')
        typed.append(c);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_before);
    g_hidden = 0;
    std::signal(SIGINT, interrupted);
    std::signal(SIGTERM, ended);
    std::signal(SIGHUP, hungUp);
    return typed;
}

} // namespace corvane
