/*
 * Reads the dates of imported files and decides, once per file, whether its numeric dates give the
 * day or the month first. dateEvidence runs the reader over every record without a problem,
 * looking only at columns mapped to date fields. decidedOrder turns its counts into an order, and
 * datesOfFile adds the first cell that reads either way, so dateOrderQuestion can put it to the
 * user. readImportDate then reads each cell in that order, and fullYear gives two-digit years
 * their century.
 */
#include "importdates.h"

#include "shortdate.h"

#include <QLocale>
#include <QRegularExpression>

namespace corvane {

namespace {

const QRegularExpression& isoForm()
{
    // A four-digit first number means year, month, day whatever the file's order; anything after a
    // T or a space, such as a time, is ignored.
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d{4})[-/](\d{1,2})[-/](\d{1,2})(?:[T ].*)?$)"));
    return form;
}

// Day and month in either order, then a year of four digits or two.
const QRegularExpression& numericForm()
{
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d{1,2})\s*[./-]\s*(\d{1,2})\s*[./-]\s*(\d{4}|\d{2})(?:\s.*)?$)"));
    return form;
}

// The year of a two-digit one that `years` gives, for this day and month.
int fullYear(int shortYear, int month, int day, ShortYears years, const QDate& today)
{
    const int now = today.year();
    // The latest year not after this one that ends in these two digits.
    int year = now - ((now - shortYear) % 100 + 100) % 100;
    // With today in 2024, the step above turns 12 into 2012 and 30 into 1930; Nearest then moves
    // 1930 on to 2030, since it is 94 years back.
    if (years == ShortYears::NotAfterToday) {
        const QDate date(year, month, day);
        // A day the month lacks, such as 29/02 in a common year, is compared by the month's first
        // day instead. With today at 2024-03-04, 31/12/24 gives 2024-12-31, which is after today,
        // so it becomes 1924.
        if (date.isValid() ? date > today : QDate(year, month, 1) > today)
            year -= 100;
        return year;
    }
    // The nearest: up to 49 years ahead rather than 51 or more back.
    return now - year > 50 ? year + 100 : year;
}

// What the numeric dates of the file say: how many tell day first, how many
// month first, and the first that could be read either way.
struct DateEvidence {
    int dayFirst = 0;
    int monthFirst = 0;
    QString undecided;
};

DateEvidence dateEvidence(CsvReader& reader, ImportKind kind, const QVector<int>& mapping)
{
    DateEvidence evidence;
    const QVector<ImportField>& fields = importFields(kind);
    QVector<int> columns;
    for (int c = 0; c < mapping.size(); ++c)
        if (mapping[c] >= 0 && fields[mapping[c]].isDate)
            columns << c;
    if (columns.isEmpty())
        return evidence;
    // Starts from the first record. The loop leaves the reader past the last record, so a caller
    // that reads records afterwards must rewind it.
    reader.rewind();
    CsvRecord record;
    while (reader.next(record)) {
        if (!record.problem.isEmpty())
            continue;
        for (int c : columns) {
            const QString cell = record.fields.value(c).trimmed();
            const auto numeric = numericForm().match(cell);
            if (!numeric.hasMatch())
                continue;
            const int first = numeric.captured(1).toInt();
            const int second = numeric.captured(2).toInt();
            // A cell such as 13/14/2020 counts for both sides. A cell whose two numbers are equal,
            // or where either is 0, decides nothing and is never taken as the example.
            evidence.dayFirst += first > 12;
            evidence.monthFirst += second > 12;
            if (evidence.undecided.isEmpty() && first != second && first <= 12 && second <= 12 &&
                first > 0 && second > 0)
                evidence.undecided = cell;
        }
    }
    return evidence;
}

std::optional<DateOrder> decidedOrder(const DateEvidence& evidence)
{
    // A file that says both has unreadable dates either way; its majority wins
    // and the others are rejected.
    if (evidence.dayFirst == 0 && evidence.monthFirst == 0)
        return std::nullopt;
    // A tie goes to day first: 3 against 3 gives DayFirst.
    return evidence.dayFirst >= evidence.monthFirst ? DateOrder::DayFirst : DateOrder::MonthFirst;
}

} // namespace

DateOrder shortDateOrder()
{
    const QString format = shortDateFormat();
    const qsizetype day = format.indexOf(QLatin1Char('d'));
    const qsizetype month = format.indexOf(QLatin1Char('M'));
    // 'dd/MM/yyyy' gives DayFirst. 'yyyy-MM-dd' (M at 5, d at 8) gives MonthFirst, as does a form
    // that lacks either letter.
    return day >= 0 && month >= 0 && day < month ? DateOrder::DayFirst : DateOrder::MonthFirst;
}

ShortYears shortYearsOf(const ImportField& field)
{
    return field.neverAfterToday ? ShortYears::NotAfterToday : ShortYears::Nearest;
}

QDate readImportDate(const QString& text, DateOrder order, ShortYears years, const QDate& today)
{
    const QString trimmed = text.trimmed();
    if (const auto iso = isoForm().match(trimmed); iso.hasMatch())
        return QDate(iso.captured(1).toInt(), iso.captured(2).toInt(), iso.captured(3).toInt());
    if (const auto numeric = numericForm().match(trimmed); numeric.hasMatch()) {
        const int first = numeric.captured(1).toInt();
        const int second = numeric.captured(2).toInt();
        const int day = order == DateOrder::DayFirst ? first : second;
        const int month = order == DateOrder::DayFirst ? second : first;
        // A day past the month's end passes this check, and the QDate built below is then invalid.
        if (month < 1 || month > 12 || day < 1)
            return QDate();
        int year = numeric.captured(3).toInt();
        if (numeric.capturedLength(3) == 2)
            year = fullYear(year, month, day, years, today);
        return QDate(year, month, day);
    }
    return parseShortDate(trimmed);
}

bool hasShortYear(const QString& text)
{
    const auto numeric = numericForm().match(text.trimmed());
    return numeric.hasMatch() && numeric.capturedLength(3) == 2;
}

std::optional<DateOrder> dateOrderOfFile(CsvReader& reader, ImportKind kind,
                                         const QVector<int>& mapping)
{
    return decidedOrder(dateEvidence(reader, kind, mapping));
}

bool datesAreAmbiguous(CsvReader& reader, ImportKind kind, const QVector<int>& mapping)
{
    return datesOfFile(reader, kind, mapping).ambiguous;
}

FileDates datesOfFile(CsvReader& reader, ImportKind kind, const QVector<int>& mapping)
{
    const DateEvidence evidence = dateEvidence(reader, kind, mapping);
    FileDates dates;
    dates.order = decidedOrder(evidence);
    // The file is ambiguous only when nothing decides the order and some cell reads either way. A
    // file whose dates are all like 5/5/2020 gets neither an order nor a question.
    dates.ambiguous = !dates.order && !evidence.undecided.isEmpty();
    if (dates.ambiguous)
        dates.example = evidence.undecided;
    return dates;
}

QString dayAndMonth(const QString& example, DateOrder order)
{
    const auto numeric = numericForm().match(example.trimmed());
    const int first = numeric.captured(1).toInt();
    const int second = numeric.captured(2).toInt();
    if (!numeric.hasMatch() || first < 1 || second < 1 || first > 12 || second > 12)
        return QString();
    // Month names as the program's other texts have them, in English.
    const QLocale english(QLocale::English);
    // Leading zeros fall away through toInt: 05/06/2016 gives 5 June read day first and May 6 read
    // month first.
    return order == DateOrder::DayFirst
               ? QStringLiteral("%1 %2").arg(first).arg(english.standaloneMonthName(second))
               : QStringLiteral("%1 %2").arg(english.standaloneMonthName(first)).arg(second);
}

QString dateOrderQuestion(const QString& example)
{
    const QString dayFirst = dayAndMonth(example, DateOrder::DayFirst);
    // Placeholders %1 and %2 each appear twice, and the multi-argument arg fills every occurrence.
    return QStringLiteral("The dates in this file could be read either way: %1 could be %2 or %3."
                          "\n\nDo they give the day first (%1 is %2)?")
        .arg(example, dayFirst, dayAndMonth(example, DateOrder::MonthFirst));
}

} // namespace corvane
