#include "formulaguard.h"

#include <QRegularExpression>

namespace corvane {

namespace {

// OWASP's list for CSV injection, with LF: a CR inside a quoted cell is read
// back as LF, and the quote must come off again then too.
bool isTrigger(QChar c)
{
    switch (c.unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
    case '\n':
        return true;
    default:
        return false;
    }
}

// True when the text, past any single quotes at its start, begins with a
// character that starts a formula.
bool triggerAfterQuotes(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char('\''))
        ++i;
    return i < text.size() && isTrigger(text[i]);
}

bool isPlainNumber(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^[-+]?(\d+(\.\d*)?|\.\d+)([eE][-+]?\d+)?$)"));
    return number.match(text).hasMatch();
}

} // namespace

bool needsFormulaGuard(const QString& value)
{
    return triggerAfterQuotes(value) && !isPlainNumber(value);
}

QString guardedCsvText(const QString& value)
{
    return needsFormulaGuard(value) ? QLatin1Char('\'') + value : value;
}

QString unguardedCsvText(const QString& cell)
{
    if (cell.startsWith(QLatin1Char('\'')) && triggerAfterQuotes(cell))
        return cell.mid(1);
    return cell;
}

} // namespace corvane
