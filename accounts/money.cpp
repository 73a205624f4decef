/*
 * Keeps amounts as whole cents and converts them to and from the text a user types or sees,
 * following a locale and a currency's number of decimals. Typed amounts and percentages both pass
 * through readHundredths, which splits digits from the locale's point and group marks; the public
 * parsers then apply their own limits and throw AppError with a message for the user. Rounding
 * goes through divideRounded, which rounds half away from zero. A CurrencyFormat is taken from the
 * locale and can be overridden by settings.
 */
#include "money.h"

#include "apperror.h"

#include <QSettings>
#include <algorithm>

namespace corvane::accounts {

namespace {

const QString kSymbolKey = QStringLiteral("Accounts/Currency Symbol");
const QString kDecimalsKey = QStringLiteral("Accounts/Decimals");

qint64 powerOfTen(int n)
{
    // Multiplies by ten n times, so any n of zero or less gives 1.
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

bool isSpace(QChar c)
{
    // The no-break and narrow no-break spaces, which locales use as group marks, count as spaces
    // too.
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F);
}

// A typed decimal number in hundredths: the text as it stood when it cannot
// be read, through `fail`.
struct Hundredths {
    qint64 value = 0;
    int decimals = 0; // typed, less trailing zeros
    bool negative = false;
    bool number = false;
    bool tooLong = false;
};

Hundredths readHundredths(QString t, const QLocale& locale, int maxWholeDigits)
{
    Hundredths r;
    // All spaces are removed first, so "1 234,50" is read as "1234,50".
    QString compact;
    for (QChar c : t)
        if (!isSpace(c))
            compact += c;
    t = compact;
    const QString minus = locale.negativeSign();
    if (t.startsWith(QLatin1Char('-')) || (!minus.isEmpty() && t.startsWith(minus))) {
        r.negative = true;
        t = t.mid(t.startsWith(QLatin1Char('-')) ? 1 : minus.size());
    }
    const QString point = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    // '.' is a decimal point too, unless the locale groups with it.
    const bool dotIsPoint = group != QLatin1String(".");
    const bool commaGroups = point == QLatin1String(".") || group == QLatin1String(",");
    QString whole, fraction;
    bool inFraction = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        // Only ASCII digits are read; digits from other scripts make the text not a number.
        if (c.isDigit() && c.unicode() < 128) {
            (inFraction ? fraction : whole) += c;
            continue;
        }
        const QString s(c);
        // A group mark counts only after a whole digit and before another digit, so "1,234" is
        // accepted but ",5" is not read as grouping.
        const bool betweenDigits = !whole.isEmpty() && i + 1 < t.size() && t[i + 1].isDigit();
        if (!inFraction && (s == point || (dotIsPoint && c == QLatin1Char('.')))) {
            inFraction = true;
            continue;
        }
        // With ',' as the point and '.' as the group mark, "1.234,5" skips the '.', switches to
        // the fraction at ',', and gives 123450.
        if (!inFraction && betweenDigits &&
            (s == group || (commaGroups && c == QLatin1Char(',') && point != QLatin1String(","))))
            continue;
        return r; // not a number
    }
    // Text holding only a sign or marks, such as "-", is not a number.
    if (whole.isEmpty() && fraction.isEmpty())
        return r;
    r.number = true;
    // Trailing zeros are dropped before counting, so "5.50" has one decimal.
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    r.decimals = int(fraction.size());
    // Leading zeros are stripped so that "007" counts as one whole digit against the limit.
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    // Three or more decimals are not rejected here: the value keeps the first two and `decimals`
    // reports the count, so "1.234" gives 123 with decimals 3.
    if (whole.size() > maxWholeDigits || fraction.size() > 2) {
        r.tooLong = whole.size() > maxWholeDigits;
        if (r.tooLong)
            return r;
    }
    const qint64 w = whole.isEmpty() ? 0 : whole.toLongLong();
    // A short fraction is padded, so "12.5" gives 1200 + 50 = 1250.
    const QString f = (fraction + QStringLiteral("00")).left(2);
    r.value = w * 100 + f.toLongLong();
    return r;
}

} // namespace

qint64 divideRounded(qint64 numerator, qint64 denominator)
{
    // C++ division truncates toward zero. With 250/100, q is 2 and rest is 50, and 50*2 >= 100
    // gives 3; -250/100 gives -3. The test assumes a positive denominator, which is what the
    // callers in this file pass.
    const qint64 q = numerator / denominator;
    const qint64 rest = numerator % denominator;
    // |rest| * 2 >= denominator: half or more goes away from zero.
    if (rest != 0 && (rest < 0 ? -rest : rest) * 2 >= denominator)
        return numerator < 0 ? q - 1 : q + 1;
    return q;
}

Money times(Money unit, qint64 quantity)
{
    return Money{unit.cents * quantity};
}

Money percentOf(Money amount, qint64 hundredthsOfPercent, qint64 unitCents)
{
    // 10,000 hundredths of a percent are the whole; an amount stays below
    // 10^12 cents, so the product fits.
    const qint64 unit = std::max<qint64>(1, unitCents);
    // A unitCents below 1 counts as 1. 15% (1500) of 12345 cents is 1851.75, which rounds to 1852;
    // with unitCents 100 it is 18.5175 units, which rounds to 19 and gives 1900.
    return Money{divideRounded(amount.cents * hundredthsOfPercent, 10000 * unit) * unit};
}

qint64 CurrencyFormat::unitCents() const
{
    // Two decimals give 1 cent per unit, one gives 10, and none gives 100.
    return powerOfTen(2 - qBound(0, decimals, 2));
}

CurrencyFormat CurrencyFormat::ofLocale(const QLocale& locale)
{
    CurrencyFormat f;
    f.locale = locale;
    f.symbol = locale.currencySymbol(QLocale::CurrencySymbol);
    // The locale's currency shows its own number of decimals.
    const QString sample = locale.toCurrencyString(1.5, QStringLiteral("X"));
    const qsizetype at = sample.indexOf(locale.decimalPoint());
    int digits = 0;
    if (at >= 0)
        for (qsizetype i = at + locale.decimalPoint().size();
             i < sample.size() && sample[i].isDigit(); ++i)
            ++digits;
    f.decimals = qBound(0, digits, 2);
    return f;
}

CurrencyFormat CurrencyFormat::fromSettings(const QSettings& settings, const QLocale& locale)
{
    CurrencyFormat f = ofLocale(locale);
    // The symbol is replaced whenever the key exists, even when it is empty; the decimals are
    // replaced only when the stored value reads as an integer.
    if (settings.contains(kSymbolKey))
        f.symbol = settings.value(kSymbolKey).toString();
    bool ok = false;
    const int decimals = settings.value(kDecimalsKey).toInt(&ok);
    if (ok)
        f.decimals = qBound(0, decimals, 2);
    return f;
}

void CurrencyFormat::save(QSettings& settings) const
{
    settings.setValue(kSymbolKey, symbol);
    settings.setValue(kDecimalsKey, decimals);
}

QString CurrencyFormat::plain(Money m) const
{
    const qint64 step = powerOfTen(2 - decimals);
    // Rounds to the currency's step: with no decimals, 1250 cents becomes 13; with one decimal it
    // becomes 125, shown as "12.5".
    const qint64 units = divideRounded(m.cents < 0 ? -m.cents : m.cents, step);
    const qint64 scale = powerOfTen(decimals);
    QString text = locale.toString(units / scale);
    if (decimals > 0)
        text += locale.decimalPoint() +
                QStringLiteral("%1").arg(units % scale, decimals, 10, QLatin1Char('0'));
    // The sign is shown only when the rounded value is not zero, so -4 cents with no decimals
    // shows "0".
    return (m.cents < 0 && units != 0 ? locale.negativeSign() : QString()) + text;
}

QString CurrencyFormat::format(Money m) const
{
    const QString number = plain(Money{m.cents < 0 ? -m.cents : m.cents});
    // Where the locale puts its sign, found from a one.
    QString shown = locale.toCurrencyString(qlonglong(1), symbol);
    const qsizetype one = shown.lastIndexOf(locale.toString(1));
    shown = one < 0 ? symbol + number : shown.replace(one, locale.toString(1).size(), number);
    // The minus sign goes before the symbol, and is left out when the magnitude shows as zero.
    return (m.cents < 0 && number != plain(Money{}) ? locale.negativeSign() : QString()) +
           shown.trimmed();
}

Money parseAmount(const QString& text, const CurrencyFormat& format, Sign sign)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        throw AppError(QStringLiteral("Type an amount."));
    // The symbol is removed wherever it stands, so it may come before or after the number.
    if (!format.symbol.isEmpty())
        t.remove(format.symbol);
    const Hundredths h = readHundredths(t, format.locale, 10);
    if (!h.number)
        throw AppError(QStringLiteral("\"%1\" is not an amount: type a number such as %2.")
                           .arg(text.trimmed(), format.plain(Money{1250})));
    if (h.tooLong || h.value > kMaxCents)
        throw AppError(QStringLiteral("\"%1\" is more than the largest amount, %2.")
                           .arg(text.trimmed(), format.format(Money{kMaxCents})));
    // Trailing zeros are already dropped, so "12.00" passes for a currency without decimals but
    // "12.5" does not.
    if (h.decimals > format.decimals)
        throw AppError(
            format.decimals == 0
                ? QStringLiteral("\"%1\" has decimals; the currency has none.").arg(text.trimmed())
                : QStringLiteral("\"%1\" has more decimals than the currency's %2.")
                      .arg(text.trimmed())
                      .arg(format.decimals));
    // "-0" passes even with NotNegative and gives zero.
    if (h.negative && h.value != 0 && sign == Sign::NotNegative)
        throw AppError(
            QStringLiteral("The amount cannot be negative: \"%1\".").arg(text.trimmed()));
    return Money{h.negative ? -h.value : h.value};
}

qint64 parsePercent(const QString& text, const QLocale& locale)
{
    QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('%')))
        t.chop(1);
    if (t.trimmed().isEmpty())
        throw AppError(QStringLiteral("Type a percentage."));
    // At most three whole digits are allowed, so "1000" is tooLong and is reported as over 100.
    // "12.5" gives 1250.
    const Hundredths h = readHundredths(t, locale, 3);
    if (!h.number)
        throw AppError(QStringLiteral("\"%1\" is not a percentage: type a number such as 10.")
                           .arg(text.trimmed()));
    if (h.decimals > 2)
        throw AppError(QStringLiteral("\"%1\" has more than two decimals.").arg(text.trimmed()));
    if (h.negative && h.value != 0)
        throw AppError(
            QStringLiteral("A percentage cannot be negative: \"%1\".").arg(text.trimmed()));
    // 10000 hundredths are 100 percent.
    if (h.tooLong || h.value > 10000)
        throw AppError(
            QStringLiteral("A percentage cannot be over 100: \"%1\".").arg(text.trimmed()));
    return h.value;
}

QString formatPercent(qint64 hundredthsOfPercent, const QLocale& locale)
{
    // 1250 gives "12.5 %", 1205 gives "12.05 %", and 1200 gives "12 %".
    QString text = locale.toString(hundredthsOfPercent / 100);
    if (const qint64 rest = hundredthsOfPercent % 100; rest != 0) {
        QString digits = QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
        if (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += locale.decimalPoint() + digits;
    }
    return text + QStringLiteral(" %");
}

} // namespace corvane::accounts
