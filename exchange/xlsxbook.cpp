#include "xlsxbook.h"

#include "apperror.h"
#include "commandoutput.h"
#include "progress.h"
#include "silencedstderr.h"

#include <QDate>
#include <cerrno>
#include <xlsxwriter.h>

namespace corvane {

namespace {

// Excel's own limits: a cell holds at most this much text, and wider columns
// than this help nobody.
constexpr int kMaxCellText = 32767;
constexpr double kMaxColumnWidth = 60;

// The library's failure in the program's words, naming the file the user
// asked for. The system's reason (errno, which the library leaves as its
// failed call set it) says more than the library's own summary ("Usually a
// permissions error"), so it comes first.
[[noreturn]] void fail(lxw_error error, const QString& path, int systemError)
{
    const QString reason =
        systemError != 0 ? qt_error_string(systemError) : QString::fromUtf8(lxw_strerror(error));
    throw AppError(QStringLiteral("%1 cannot be written: %2").arg(shownPath(path), reason));
}

void check(lxw_error error, const QString& path)
{
    if (error != LXW_NO_ERROR)
        fail(error, path, 0);
}

QDate dayOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    return QDate::fromString(value.toString(), Qt::ISODate);
}

} // namespace

bool writeXlsx(const Sheet& sheet, const QString& part, const QString& path, Progress& progress)
{
    // The library prints its own lines to standard error as it fails; the
    // failure is told once, by the caller, from the AppError thrown here.
    const SilencedStderr quiet;
    const QByteArray fileName = part.toLocal8Bit();
    errno = 0;
    lxw_workbook* book = workbook_new(fileName.constData());
    if (!book)
        fail(LXW_ERROR_MEMORY_MALLOC_FAILED, path, errno);
    lxw_worksheet* ws = workbook_add_worksheet(book, nullptr);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    // Excel's built-in short date shows each reader's own date form.
    lxw_format* date = workbook_add_format(book);
    format_set_num_format_index(date, 14);

    QVector<double> widths(sheet.columns.size(), 8);
    auto widen = [&widths](int column, int length) {
        widths[column] = qMin(kMaxColumnWidth, qMax(widths[column], length + 2.0));
    };
    bool cancelled = false;
    try {
        for (int c = 0; c < sheet.columns.size(); ++c) {
            check(worksheet_write_string(ws, 0, lxw_col_t(c),
                                         sheet.columns[c].title.toUtf8().constData(), bold),
                  path);
            widen(c, int(sheet.columns[c].title.size()) + 2); // room for the filter arrow
        }
        for (int r = 0; r < sheet.rows.size() && !cancelled; ++r) {
            const QVector<QVariant>& row = sheet.rows[r];
            const lxw_row_t at = lxw_row_t(r + 1);
            for (int c = 0; c < sheet.columns.size() && c < row.size(); ++c) {
                const QVariant& value = row[c];
                if (!value.isValid() || value.isNull() || value.toString().isEmpty())
                    continue;
                switch (sheet.columns[c].kind) {
                case SheetColumn::Kind::Date:
                    if (const QDate day = dayOf(value); day.isValid()) {
                        lxw_datetime when{day.year(), day.month(), day.day(), 0, 0, 0};
                        check(worksheet_write_datetime(ws, at, lxw_col_t(c), &when, date), path);
                        widen(c, 10);
                        continue;
                    }
                    break;
                case SheetColumn::Kind::Number: {
                    bool isNumber = false;
                    const double number = value.toDouble(&isNumber);
                    if (isNumber) {
                        check(worksheet_write_number(ws, at, lxw_col_t(c), number, nullptr), path);
                        widen(c, int(QString::number(number, 'g', 15).size()));
                        continue;
                    }
                    break;
                }
                case SheetColumn::Kind::Text:
                    break;
                }
                const QString text = value.toString().left(kMaxCellText);
                check(worksheet_write_string(ws, at, lxw_col_t(c), text.toUtf8().constData(),
                                             nullptr),
                      path);
                widen(c, int(text.section(QLatin1Char('\n'), 0, 0).size()));
            }
            if (r % 256 == 0)
                cancelled = !progress.step(r);
        }
        if (!sheet.columns.isEmpty()) {
            const lxw_col_t last = lxw_col_t(sheet.columns.size() - 1);
            worksheet_freeze_panes(ws, 1, 0);
            check(worksheet_autofilter(ws, 0, 0, lxw_row_t(sheet.rows.size()), last), path);
            for (int c = 0; c < sheet.columns.size(); ++c)
                check(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr),
                      path);
        }
    } catch (...) {
        workbook_close(book);
        throw;
    }
    // The file itself is made only now: this is where a folder that is not
    // there, or a folder in the file's place, shows.
    errno = 0;
    if (const lxw_error closed = workbook_close(book); closed != LXW_NO_ERROR)
        fail(closed, path, errno);
    return !cancelled;
}

} // namespace corvane
