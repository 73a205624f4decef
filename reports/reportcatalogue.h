#pragma once

#include "bounddata.h"
#include "layouts.h"
#include "pagemodel.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace corvane {

class ErrorTrap;

namespace reports {
class TextMeasurer;
}

// One entry of the main window's report menu.
struct ReportEntry {
    int index = 0;       // 1 to 9, the menu's order
    QString menuCaption; // as the menu shows it
    QString layoutName;
    QString title; // the report's title and its preview's caption
    reports::Orientation orientation = reports::Orientation::Portrait;
};

// The entry with that index; null for anything but 1 to 9.
const ReportEntry* reportEntry(int index);

// Runs one numbered step of a procedure and says whether it succeeded. The
// windows run their steps through an ErrorTrap, so a failing step shows the
// standard error and the next step still runs; the command line collects the
// failures instead of showing them.
using ReportStep = std::function<bool(const std::function<void()>&)>;
ReportStep trapSteps(ErrorTrap& trap);
// Steps whose failures are added to `failures`, described, for a command to print.
ReportStep collectFailures(QStringList& failures);

// A report ready to be laid out: its rows, read from the database when it was
// prepared and narrowed by the search, with its layout, title and orientation.
struct PreparedReport {
    const reports::Layout* layout = nullptr;
    QString title;
    reports::Orientation orientation = reports::Orientation::Portrait;
    reports::BoundData data; // no rows when the source could not be opened

    // The pages with the real fonts and the program's today (needs a QGuiApplication).
    std::vector<reports::Page> layOut() const;
    std::vector<reports::Page> layOut(const QDate& today,
                                      const reports::TextMeasurer& measurer) const;
};

// Which students the reports about students list: those still at the
// school, unless those who have left are asked for too; reports 8 and 9 may
// show a past school year as it was (its students, levels and rooms).
struct ReportScope {
    bool withLeavers = false;
    qint64 year = 0; // a school year's ID; 0 for the students as they are now
};

// The report of menu entry `index` over the shared connection, as steps of
// the caller's procedure: open the source, apply the search, bind, title,
// orientation. The search applies only when `searchFilter` is more than
// blanks: entries 1, 2, 7, 8 and 9 take `searchFilter` itself, 3 and 5 a
// filter of their own fields built from `searchText`, 4 none. A filter the
// rows reject fails its step and leaves them unfiltered. Entry 6 gives every
// attendance entry. Any other index fails the first step and gives no rows.
PreparedReport prepareMenuReport(int index, const QString& searchFilter, const QString& searchText,
                                 const ReportStep& step, const ReportScope& scope = {});

// Attendance days from `from` to `to`, both included.
struct DateRange {
    QDate from;
    QDate to;
};

// The attendance report: every entry, or those of the given days, newest first.
PreparedReport prepareAttendanceReport(const std::optional<DateRange>& days,
                                       const ReportStep& step);

// The main window's report menu: entries 1-5 and 7-9 open their preview
// without blocking (owned by `owner`, which stays usable); entry 6 opens the
// attendance-by-date window modally. Failures show the standard error under
// Form1.submnuReport_Click. Choosing a report whose preview is still open
// shows the fresh data in that same preview.
void showReportFromMenu(int index, const QString& searchFilter, const QString& searchText,
                        QWidget* owner, const ReportScope& scope = {});

} // namespace corvane
