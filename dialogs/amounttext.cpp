/*
 * Reads typed amounts in the user's locale or the plain C form, and writes numbers back in a short
 * form without group separators.
 */
#include "amounttext.h"

#include <QLocale>
#include <cmath>

namespace corvane {

QVariant amountFromText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QVariant();
    bool ok = false;
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok) {
        // The plain form has no thousands separators: "1,234" is not one.
        QLocale plain = QLocale::c();
        plain.setNumberOptions(QLocale::RejectGroupSeparator);
        value = plain.toDouble(trimmed, &ok);
    }
    // The C locale reads "inf" and "nan"; this turns them into null too.
    if (!ok || !std::isfinite(value))
        return QVariant();
    return QVariant(value);
}

QString generalNumberText(double value)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    if (value == 0)
        value = 0; // no "-0"
    // 15 significant digits hide binary noise: 0.1 + 0.2 prints as "0.3".
    return locale.toString(value, 'g', 15);
}

} // namespace corvane
