#pragma once

#include <QString>
#include <QVector>

class QCoreApplication;

namespace corvane::language {

// A language Corvane ships: its code ("fr") and its name in itself.
struct Language {
    QString code;
    QString name;
};
// English first: the texts of the program are written in it.
QVector<Language> shipped();

// The language chosen in Help > Language, or the empty text to follow the
// system.
QString chosen();
void choose(const QString& code);

// The language in effect: the chosen one, else the system's when Corvane
// ships it, else English.
QString effective();

// Makes the effective language the program's: Corvane's translation and
// Qt's own (its standard dialogs), and the default locale for dates, numbers
// and money (whose textDirection() a window program lays itself out by).
// Call once the application object exists and before any text is made.
void apply(QCoreApplication& app);

} // namespace corvane::language
