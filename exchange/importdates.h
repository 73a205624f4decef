#pragma once

#include "csvreader.h"
#include "importfields.h"

#include <QDate>
#include <optional>

namespace corvane {

// How a date written with numbers only (3/4/2024) is read.
enum class DateOrder { DayFirst, MonthFirst };

// The order the user's short date form writes day and month in.
DateOrder shortDateOrder();

// How a two-digit year (spreadsheet programs write 03/04/12 by default in
// English) is given its century, reckoned from today.
enum class ShortYears {
    // A date of birth is never in the future: the latest century that does
    // not put the date after today.
    NotAfterToday,
    // Any other date: the year nearest to today's, from 50 years before it
    // to 49 after.
    Nearest,
};

// The rule a field's two-digit years are read by.
ShortYears shortYearsOf(const ImportField& field);

// Reads a date of an imported file: ISO (2024-03-04, also with a time after
// it), or three numbers in `order` with a four-digit year or a two-digit one
// (its century by `years` from `today`), or the user's short date form.
// Invalid QDate when none of these.
QDate readImportDate(const QString& text, DateOrder order, ShortYears years, const QDate& today);
// True when the text is a date of three numbers with a two-digit year.
bool hasShortYear(const QString& text);

// What the file's numeric dates say about their order: each date with a
// first number above 12 says day first, a second above 12 month first. No
// answer when no date decides it (every day and month is 12 or less), or
// when the file holds no such date at all. One pass over the file.
std::optional<DateOrder> dateOrderOfFile(CsvReader& reader, ImportKind kind,
                                         const QVector<int>& mapping);
// True when the file has numeric dates and none of them decides the order:
// the user is asked once for the whole file.
bool datesAreAmbiguous(CsvReader& reader, ImportKind kind, const QVector<int>& mapping);
// Both in one pass, with the first date of the file that reads either way
// (as the file writes it) when they are ambiguous.
struct FileDates {
    std::optional<DateOrder> order;
    bool ambiguous = false;
    QString example;
};
FileDates datesOfFile(CsvReader& reader, ImportKind kind, const QVector<int>& mapping);

// The day and month of a date that reads either way, read in `order`
// ("5 June", "May 6"); empty for any other text.
QString dayAndMonth(const QString& example, DateOrder order);
// The question put when the dates read either way, with the file's own
// `example` read both ways ("05/06/2016 could be 5 June or May 6").
QString dateOrderQuestion(const QString& example);

} // namespace corvane
