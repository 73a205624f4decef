#pragma once

// Money as the accounts keep it: a whole number of cents, never a floating
// point number, so that a total is the same on every desk and on both
// engines. A product or a percentage is rounded once, for its line, half
// away from zero.

#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <compare>

class QSettings;

namespace corvane::accounts {

struct Money {
    qint64 cents = 0;

    static constexpr Money fromCents(qint64 c) { return Money{c}; }
    constexpr Money operator+(Money o) const { return Money{cents + o.cents}; }
    constexpr Money operator-(Money o) const { return Money{cents - o.cents}; }
    constexpr Money operator-() const { return Money{-cents}; }
    Money& operator+=(Money o)
    {
        cents += o.cents;
        return *this;
    }
    Money& operator-=(Money o)
    {
        cents -= o.cents;
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;
    constexpr bool isZero() const { return cents == 0; }
};

// The largest amount a column holds (numeric(12,2) on the server).
constexpr qint64 kMaxCents = 999'999'999'999LL;

// numerator / denominator, rounded half away from zero (denominator > 0).
qint64 divideRounded(qint64 numerator, qint64 denominator);

// quantity × unit: exact, since the quantity is whole.
Money times(Money unit, qint64 quantity);
// A percentage given in hundredths of a percent (1250 = 12.5 %) of an
// amount, rounded once, half away from zero, to whole cents or, for a
// currency with fewer decimals, to its smallest unit (`unitCents` 100 for
// none).
Money percentOf(Money amount, qint64 hundredthsOfPercent, qint64 unitCents = 1);

// How amounts are shown and typed: the currency's sign and its number of
// decimals (0 to 2; the accounts count in cents), placed as the locale
// places them.
struct CurrencyFormat {
    QString symbol;
    int decimals = 2;
    QLocale locale;

    // The locale's own currency.
    static CurrencyFormat ofLocale(const QLocale& locale = QLocale());
    // The office's setting ("Accounts/Currency Symbol", "Accounts/Decimals"),
    // the locale's for what it leaves out.
    static CurrencyFormat fromSettings(const QSettings& settings,
                                       const QLocale& locale = QLocale());
    void save(QSettings& settings) const;
    // The currency's smallest unit in cents: 1, 10 or 100.
    qint64 unitCents() const;

    // "$1,234.50", "-$3.00", "1.234,50 €": the sign as the locale places it.
    QString format(Money m) const;
    // The same without the sign, for a number column ("1234.50").
    QString plain(Money m) const;
};

enum class Sign { NotNegative, Any };

// A typed amount: digits with the locale's decimal point (or '.'), group
// separators between digits, the currency's sign around it allowed. Throws
// AppError with a message fit to show when it is empty, not a number,
// negative where that is not allowed, has more decimals than the currency,
// or is too large.
Money parseAmount(const QString& text, const CurrencyFormat& format, Sign sign = Sign::NotNegative);

// A typed percentage ("12.5", "12.5 %") in hundredths of a percent, from 0
// to 100 %, at most two decimals. Throws AppError as parseAmount does.
qint64 parsePercent(const QString& text, const QLocale& locale = QLocale());
// 1250 -> "12.5 %".
QString formatPercent(qint64 hundredthsOfPercent, const QLocale& locale = QLocale());

} // namespace corvane::accounts
