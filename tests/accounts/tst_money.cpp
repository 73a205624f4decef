// Money: cents exact through products and percentages, typed amounts read
// or refused with a message, and shown with the currency's sign and decimals.
#include "apperror.h"
#include "money.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace corvane;
using namespace corvane::accounts;

class TstMoney : public QObject {
    Q_OBJECT
private slots:
    void rounding_data();
    void rounding();
    void percentages_data();
    void percentages();
    void parsing_data();
    void parsing();
    void refused_data();
    void refused();
    void formatting_data();
    void formatting();
    void settingsOverLocale();
    void percentText_data();
    void percentText();
};

void TstMoney::rounding_data()
{
    // divideRounded divides and rounds halves away from zero. 5/10 gives 1 and -5/10 gives -1,
    // while 49/100 and -4/10 both go to 0, and 2/3 rounds up to 1.
    QTest::addColumn<qint64>("numerator");
    QTest::addColumn<qint64>("denominator");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("half up") << qint64(5) << qint64(10) << qint64(1);
    QTest::newRow("just under half") << qint64(49) << qint64(100) << qint64(0);
    QTest::newRow("negative half away") << qint64(-5) << qint64(10) << qint64(-1);
    QTest::newRow("negative under half") << qint64(-4) << qint64(10) << qint64(0);
    QTest::newRow("odd denominator") << qint64(2) << qint64(3) << qint64(1);
    QTest::newRow("exact") << qint64(300) << qint64(3) << qint64(100);
}

void TstMoney::rounding()
{
    QFETCH(qint64, numerator);
    QFETCH(qint64, denominator);
    QFETCH(qint64, expected);
    QCOMPARE(divideRounded(numerator, denominator), expected);
}

void TstMoney::percentages_data()
{
    // percentOf takes the amount times quantity, a percentage in hundredths of a percent (10000 is
    // 100 %), and unit. Unit is the number of cents in the currency's smallest step: 1 with two
    // decimals, 10 with one, 100 with none.
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<qint64>("quantity");
    QTest::addColumn<qint64>("hundredths");
    QTest::addColumn<qint64>("unit");
    QTest::addColumn<qint64>("expected");
    // A line of 17 at 4.15 is 70.55 whatever floating point would make of it.
    QTest::newRow("17 x 4.15") << qint64(415) << qint64(17) << qint64(10000) << qint64(1)
                               << qint64(7055);
    // 10 % of 70.55 is 7.055, which is 705.5 cents and rounds up to 706.
    QTest::newRow("10 % of 70.55 rounds half away")
        << qint64(415) << qint64(17) << qint64(1000) << qint64(1) << qint64(706);
    // 12.5 % of 20 cents is 2.5 cents. That rounds to 3, and to -3 for the negative amount.
    QTest::newRow("12.5 % of 0.20")
        << qint64(20) << qint64(1) << qint64(1250) << qint64(1) << qint64(3);
    QTest::newRow("12.5 % of -0.20")
        << qint64(-20) << qint64(1) << qint64(1250) << qint64(1) << qint64(-3);
    QTest::newRow("33.33 % of 100.00")
        << qint64(10000) << qint64(1) << qint64(3333) << qint64(1) << qint64(3333);
    // 4999 × 1 / 10000 is less than half a cent, so the result is nothing.
    QTest::newRow("0.01 % of 49.99 is nothing")
        << qint64(4999) << qint64(1) << qint64(1) << qint64(1) << qint64(0);
    // The largest amount, 9,999,999,999.99, comes back whole at 100 %. Multiplied by 10000 it
    // still fits well within a qint64.
    QTest::newRow("largest amount, whole")
        << kMaxCents << qint64(1) << qint64(10000) << qint64(1) << kMaxCents;
    // A currency without decimals: 10 % of 3,333 is 333, not 333.30.
    QTest::newRow("whole units") << qint64(333300) << qint64(1) << qint64(1000) << qint64(100)
                                 << qint64(33300);
    // 10 % of -5.00 is -50 cents, exactly half of a 100-cent step, so it goes away from zero to
    // -1.00.
    QTest::newRow("whole units, half away")
        << qint64(-500) << qint64(1) << qint64(1000) << qint64(100) << qint64(-100);
    // 12.5 % of 10.00 is 125 cents. In steps of 10 cents that is 12.5 steps, rounded to 13, so the
    // result is 130.
    QTest::newRow("tenths") << qint64(1000) << qint64(1) << qint64(1250) << qint64(10)
                            << qint64(130);
}

void TstMoney::percentages()
{
    QFETCH(qint64, cents);
    QFETCH(qint64, quantity);
    QFETCH(qint64, hundredths);
    QFETCH(qint64, unit);
    QFETCH(qint64, expected);
    QCOMPARE(percentOf(times(Money{cents}, quantity), hundredths, unit).cents, expected);
}

// Starts from the locale's own currency format, then overrides decimals and symbol. This way a row
// does not depend on the currency the locale would bring.
static CurrencyFormat formatOf(const char* locale, int decimals, const char* symbol = "$")
{
    CurrencyFormat f = CurrencyFormat::ofLocale(QLocale(QString::fromLatin1(locale)));
    f.decimals = decimals;
    f.symbol = QString::fromUtf8(symbol);
    return f;
}

void TstMoney::parsing_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("negativeAllowed");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("plain") << "en_US" << 2 << "4.15" << false << qint64(415);
    // Amounts are always counted in cents: with two decimals, 4.5 is 450 and 12 is 1200.
    QTest::newRow("one decimal") << "en_US" << 2 << "4.5" << false << qint64(450);
    QTest::newRow("no decimals") << "en_US" << 2 << "12" << false << qint64(1200);
    QTest::newRow("leading point") << "en_US" << 2 << ".05" << false << qint64(5);
    QTest::newRow("grouped with sign") << "en_US" << 2 << " $1,234.56 " << false << qint64(123456);
    // Zeros past the currency's decimals are accepted here, while 4.155 is refused in
    // refused_data.
    QTest::newRow("trailing zeros beyond") << "en_US" << 2 << "4.150" << false << qint64(415);
    QTest::newRow("german comma") << "de_DE" << 2 << "1.234,56" << false << qint64(123456);
    QTest::newRow("german plain comma") << "de_DE" << 2 << "4,15" << false << qint64(415);
    // Even with no decimals the amount is kept in cents, so 1,200 becomes 120000.
    QTest::newRow("whole currency") << "en_US" << 0 << "1,200" << false << qint64(120000);
    QTest::newRow("negative allowed") << "en_US" << 2 << "-3.10" << true << qint64(-310);
    // 9999999999.99 is kMaxCents, the largest amount. The larger 10000000000 is refused below.
    QTest::newRow("largest") << "en_US" << 2 << "9999999999.99" << false << kMaxCents;
}

void TstMoney::parsing()
{
    QFETCH(QString, locale);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QFETCH(bool, negativeAllowed);
    QFETCH(qint64, expected);
    const CurrencyFormat f = formatOf(locale.toLatin1().constData(), decimals);
    // Only the row that allows a negative amount is read with Sign::Any; every other row uses
    // Sign::NotNegative.
    QCOMPARE(parseAmount(text, f, negativeAllowed ? Sign::Any : Sign::NotNegative).cents, expected);
}

void TstMoney::refused_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // refused calls parseAmount with no sign argument, and that call refuses -5 as negative.
    QTest::newRow("empty") << 2 << "  "
                           << "Type an amount.";
    QTest::newRow("letters") << 2 << "abc"
                             << "\"abc\" is not an amount: type a number such as 12.50.";
    QTest::newRow("digits and letters") << 2 << "12a"
                                        << "\"12a\" is not an amount: type a number such as 12.50.";
    QTest::newRow("two points") << 2 << "1.2.3"
                                << "\"1.2.3\" is not an amount: type a number such as 12.50.";
    QTest::newRow("a lone minus") << 2 << "-"
                                  << "\"-\" is not an amount: type a number such as 12.50.";
    QTest::newRow("negative") << 2 << "-5"
                              << "The amount cannot be negative: \"-5\".";
    QTest::newRow("three decimals") << 2 << "4.155"
                                    << "\"4.155\" has more decimals than the currency's 2.";
    // With a currency that has no decimals, even a single decimal is refused, with its own
    // message.
    QTest::newRow("decimals of a whole currency") << 0 << "4.5"
                                                  << "\"4.5\" has decimals; the currency has none.";
    // The message shows the limit formatted in the test's currency: en_US grouping and the $
    // symbol.
    QTest::newRow("too large") << 2 << "10000000000"
                               << "\"10000000000\" is more than the largest amount, "
                                  "$9,999,999,999.99.";
}

void TstMoney::refused()
{
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QFETCH(QString, message);
    const CurrencyFormat f = formatOf("en_US", decimals);
    // Any AppError is compared by its description. Returning normally fails the row.
    try {
        parseAmount(text, f);
        QFAIL("the amount was taken");
    } catch (const AppError& e) {
        QCOMPARE(e.description(), message);
    }
}

void TstMoney::formatting_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("expected");
    QTest::newRow("dollars") << "en_US" << 2 << "$" << qint64(123456) << "$1,234.56";
    QTest::newRow("small") << "en_US" << 2 << "$" << qint64(5) << "$0.05";
    QTest::newRow("negative") << "en_US" << 2 << "$" << qint64(-300) << "-$3.00";
    // de_DE puts the symbol after the number, joined to it by a no-break space.
    QTest::newRow("euro after") << "de_DE" << 2 << "€" << qint64(123450) << "1.234,50\u00a0€";
    QTest::newRow("whole") << "en_US" << 0 << "$" << qint64(120000) << "$1,200";
}

void TstMoney::formatting()
{
    QFETCH(QString, locale);
    QFETCH(int, decimals);
    QFETCH(QString, symbol);
    QFETCH(qint64, cents);
    QFETCH(QString, expected);
    const CurrencyFormat f = formatOf(locale.toLatin1().constData(), decimals, symbol.toUtf8());
    // Negative amounts are shown with the minus before the symbol, as in -$3.00.
    QCOMPARE(f.format(Money{cents}), expected);
    // What is shown reads back as the same amount.
    QCOMPARE(parseAmount(f.format(Money{cents}), f, Sign::Any).cents, cents);
}

void TstMoney::settingsOverLocale()
{
    // A settings file in a temporary folder starts with nothing set, so only the locale decides.
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    const QLocale japan(QLocale::Japanese, QLocale::Japan);
    // Nothing set: the locale's own currency, yen without decimals.
    const CurrencyFormat yen = CurrencyFormat::fromSettings(settings, japan);
    QCOMPARE(yen.decimals, 0);
    QCOMPARE(yen.symbol, japan.currencySymbol());
    CurrencyFormat set = yen;
    set.symbol = QStringLiteral("CHF");
    set.decimals = 2;
    // Values once saved win over the locale: the Japanese locale then yields CHF with two
    // decimals.
    set.save(settings);
    const CurrencyFormat back = CurrencyFormat::fromSettings(settings, japan);
    QCOMPARE(back.symbol, QStringLiteral("CHF"));
    QCOMPARE(back.decimals, 2);
    // A locale whose currency has cents gives two decimals of its own.
    QCOMPARE(CurrencyFormat::ofLocale(QLocale(QLocale::English, QLocale::UnitedStates)).decimals,
             2);
}

void TstMoney::percentText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("hundredths");
    QTest::addColumn<QString>("shown");
    // A percentage may be typed with or without the sign. It is shown with a space before % and
    // only the decimals it needs, so 1250 hundredths is 12.5 %.
    QTest::newRow("whole") << "10" << qint64(1000) << "10 %";
    QTest::newRow("half") << "12.5 %" << qint64(1250) << "12.5 %";
    QTest::newRow("hundredths") << "0.25" << qint64(25) << "0.25 %";
    QTest::newRow("all") << "100" << qint64(10000) << "100 %";
}

void TstMoney::percentText()
{
    QFETCH(QString, text);
    QFETCH(qint64, hundredths);
    QFETCH(QString, shown);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    QCOMPARE(parsePercent(text, en), hundredths);
    QCOMPARE(formatPercent(hundredths, en), shown);
    // Amounts over 100, below zero, not a number, or finer than hundredths (1.255) are each
    // refused with AppError.
    for (const char* bad : {"101", "-1", "x", "1.255"})
        QVERIFY_THROWS_EXCEPTION(AppError, parsePercent(QString::fromLatin1(bad), en));
}

// No widgets are used, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TstMoney)
#include "tst_money.moc"
