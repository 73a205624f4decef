#pragma once

#include <QByteArray>
#include <QString>

namespace corvane {

// Asks for a password on the terminal, without showing what is typed, when
// standard input is a terminal: "corvane: password for <who>: " on standard
// error, one line read from standard input. Empty when standard input is no
// terminal or nothing was typed. The terminal is set back as it was, also
// when the run is interrupted meanwhile.
QByteArray askPasswordOnTerminal(const QString& who);

} // namespace corvane
