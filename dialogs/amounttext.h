#pragma once

#include <QString>
#include <QVariant>

namespace corvane {

// An amount as typed: the number it spells in the user's locale, or in the
// plain 1234.5 form, blanks around it allowed. Anything else, the empty text
// included, gives null (an invalid QVariant); so does a number too large to hold.
QVariant amountFromText(const QString& text);

// A number in the general form: at most 15 significant digits, no thousands
// separator, no trailing zeros, the user's decimal separator ("1250.5", "80").
QString generalNumberText(double value);

} // namespace corvane
