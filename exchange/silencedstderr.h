#pragma once

namespace corvane {

// While one lives, what is written to standard error goes nowhere. Around
// calls into a library that prints its own complaints there (libxlsxwriter's
// "[ERROR][packager.c:…]" lines), so that the program alone speaks, with its
// "corvane:" messages, once the call has said how it went.
class SilencedStderr {
public:
    SilencedStderr();
    ~SilencedStderr();
    SilencedStderr(const SilencedStderr&) = delete;
    SilencedStderr& operator=(const SilencedStderr&) = delete;

private:
    int m_saved = -1;
};

} // namespace corvane
