#include "reportcatalogue.h"

#include "apperror.h"
#include "connection.h"
#include "environment.h"
#include "frmattendancebydate.h"
#include "interaction.h"
#include "moddatabase.h"
#include "reportdata.h"
#include "reportengine.h"
#include "reportpreview.h"
#include "reportsheet.h"
#include "schoolyears.h"
#include "searchfilter.h"

#include <QPointer>
#include <map>

namespace corvane {

namespace {

using reports::Orientation;

const std::vector<ReportEntry>& entries()
{
    static const std::vector<ReportEntry> all = {
        {1, QStringLiteral("All Student"), QStringLiteral("rptAllStudent"),
         QStringLiteral("All Students"), Orientation::Portrait},
        {2, QStringLiteral("Allergies and Medication"), QStringLiteral("rptAllergiesAndMedication"),
         QStringLiteral("Allergies and Medications"), Orientation::Portrait},
        {3, QStringLiteral("Emergency and Contact Information"),
         QStringLiteral("rptEmergencyContactInfo"),
         QStringLiteral("Emergency and Contact Information"), Orientation::Portrait},
        {4, QStringLiteral("Guardian Information"), QStringLiteral("rptGuardianInformation"),
         QStringLiteral("Guardian Information"), Orientation::Portrait},
        // Its layout is wider than a portrait page.
        {5, QStringLiteral("Student Address Book"), QStringLiteral("rptStudentAddressBook"),
         QStringLiteral("Student Address Book"), Orientation::Landscape},
        {6, QStringLiteral("Student Attendance by Date"), QStringLiteral("rptAttendanceByDate"),
         QStringLiteral("Attendance By Date"), Orientation::Portrait},
        {7, QStringLiteral("Student Phone List"), QStringLiteral("rptStudentPhoneList"),
         QStringLiteral("Student Phone List"), Orientation::Portrait},
        {8, QStringLiteral("Student by Level"), QStringLiteral("rptStudentByLevel"),
         QStringLiteral("Student By Level"), Orientation::Portrait},
        {9, QStringLiteral("Student by Room"), QStringLiteral("rptStudentByRoom"),
         QStringLiteral("Student By Room"), Orientation::Portrait},
    };
    return all;
}

// NOCASE is for other tools reading these statements; the rows are put into
// the order a reader expects (accents, letter case, nulls first) by the data
// layer, which takes these ORDER BY columns again by collation.
const QString kByName = QStringLiteral("ORDER BY [Student Name] COLLATE NOCASE ASC");
const QString kByLevel =
    QStringLiteral("ORDER BY [Level] COLLATE NOCASE ASC, [Room] COLLATE NOCASE ASC, "
                   "[Student Name] COLLATE NOCASE ASC");
const QString kByRoom =
    QStringLiteral("ORDER BY [Room] COLLATE NOCASE ASC, [Level] COLLATE NOCASE ASC, "
                   "[Student Name] COLLATE NOCASE ASC");

const QString kAddresses = QStringLiteral(
    "SELECT [File As], [Student Name], Address, City, [State/Province], [ZIP/Postal Code], "
    "[Country/Region] FROM [Students Extended]");
const QString kAddressOrder = QStringLiteral(" ORDER BY [Student Name] COLLATE NOCASE ASC");

// The phones in one text: "mobile/" when there is a mobile phone, then the
// home phone, then "/business" when there is a business phone.
const QString kGuardians = QStringLiteral(
    "SELECT [Guardian Name], [E-mail Address] AS Email,\r\n"
    "CASE WHEN [Mobile Phone] IS NULL OR [Mobile Phone] = '' THEN '' "
    "ELSE [Mobile Phone] || '/' END || "
    "CASE WHEN [Home Phone] IS NULL OR [Home Phone] = '' THEN '' ELSE [Home Phone] END || "
    "CASE WHEN [Business Phone] IS NULL OR [Business Phone] = '' THEN '' "
    "ELSE '/' || [Business Phone] END AS ContactNo\r\n"
    "FROM [Guardians Extended] ORDER BY [Guardian Name] ASC");

// The two halves of the shaped source: the students, and their guardians,
// grouped under them by StudentID when bound. The students come in the view's
// order; [File As] is read so that the data layer can take that order again
// by collation.
const QString kEmergencyStudents =
    QStringLiteral("SELECT [Student Name], [Physician Name], [Physician Phone Number], "
                   "[Allergies], [Medications], ID, [File As] FROM [Students Extended]");
const QString kEmergencyGuardians =
    QStringLiteral("SELECT [Guardian Name], [Relationship], [Business Phone], [Home Phone], "
                   "[Mobile Phone], [StudentID] FROM [Students and Guardians Extended]");

const QStringList& emergencySearchFields()
{
    static const QStringList fields = {QStringLiteral("Student Name"),
                                       QStringLiteral("Physician Name"),
                                       QStringLiteral("Physician Phone Number"),
                                       QStringLiteral("Allergies"), QStringLiteral("Medications")};
    return fields;
}

const QStringList& addressSearchFields()
{
    static const QStringList fields = {
        QStringLiteral("File As"),        QStringLiteral("Student Name"),
        QStringLiteral("Address"),        QStringLiteral("City"),
        QStringLiteral("State/Province"), QStringLiteral("ZIP/Postal Code"),
        QStringLiteral("Country/Region")};
    return fields;
}

const QString kAttendance = QStringLiteral("SELECT * FROM [Student Attendance Extended]");
// Entries of one day come in the order the file's index on (day, student)
// gives them, named here so that a server gives the same.
const QString kAttendanceOrder =
    QStringLiteral(" ORDER BY [Attendance Date] DESC, [Student] DESC, [ID] DESC");

// Reports only read, so their rows are opened read-only.
RecordsetPtr openSource(const QString& sql, const QVector<QVariant>& params = {})
{
    return OpenRecordset(sql, params, DbConnection, adUseClient, adOpenStatic, adLockReadOnly);
}

// The students a report lists: those still at the school unless the scope
// asks for those who have left too.
QString stillThere(const ReportScope& scope)
{
    if (scope.withLeavers || !DbConnection ||
        !DbConnection->hasTable(QStringLiteral("Students Left")))
        return QString();
    return QStringLiteral(" WHERE [ID] NOT IN ") + years::leftBy(env::today()) + QLatin1Char(' ');
}

RecordsetPtr selectStudents(const QString& clause, const ReportScope& scope)
{
    const QString where = stillThere(scope).trimmed() + QLatin1Char(' ');
    return SelectRecords(QStringLiteral("[Students Extended]"), DbConnection, where + clause,
                         QStringLiteral("*"), adUseClient, adOpenStatic, adLockReadOnly);
}

// A past year as it was: the students who were at the school then, with the
// level and room they had, in the columns of the students' list.
RecordsetPtr selectStudentsOfYear(qint64 year, const QString& clause)
{
    QStringList columns;
    {
        Statement st(*DbConnection,
                     QStringLiteral("SELECT * FROM \"Students Extended\" WHERE 1 = 0"));
        st.bindAll({});
        st.step();
        for (int i = 0; i < st.columnCount(); ++i) {
            const QString name = st.columnName(i);
            const bool kept = name == QLatin1String("Level") || name == QLatin1String("Room");
            columns << (kept ? QStringLiteral("y.") : QStringLiteral("e.")) + quoteIdentifier(name);
        }
    }
    return OpenRecordset(
        QStringLiteral("SELECT * FROM (SELECT ") + columns.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM \"Students Extended\" e JOIN \"Student Years\" y ON "
                           "y.\"Student\" = e.\"ID\" WHERE y.\"Year\" = ?) x ") +
            clause,
        {year}, DbConnection, adUseClient, adOpenStatic, adLockReadOnly);
}

// The report object of each menu entry: the preview that shows it, while open.
std::map<int, QPointer<reports::ReportPreview>>& openPreviews()
{
    static std::map<int, QPointer<reports::ReportPreview>> previews;
    return previews;
}

} // namespace

const ReportEntry* reportEntry(int index)
{
    for (const ReportEntry& entry : entries())
        if (entry.index == index)
            return &entry;
    return nullptr;
}

ReportStep trapSteps(ErrorTrap& trap)
{
    return [&trap](const std::function<void()>& body) { return trap.step(body); };
}

ReportStep collectFailures(QStringList& failures)
{
    return [&failures](const std::function<void()>& body) {
        try {
            body();
            return true;
        } catch (const std::exception& e) {
            failures << describe(e);
            return false;
        }
    };
}

std::vector<reports::Page> PreparedReport::layOut() const
{
    if (!layout)
        throw AppError(QStringLiteral("The report has no layout."));
    return reports::layoutReport(*layout, data, orientation);
}

std::vector<reports::Page> PreparedReport::layOut(const QDate& today,
                                                  const reports::TextMeasurer& measurer) const
{
    if (!layout)
        throw AppError(QStringLiteral("The report has no layout."));
    reports::PageSetup setup;
    setup.orientation = orientation;
    return reports::layoutReport(*layout, data, setup, today, measurer);
}

PreparedReport prepareMenuReport(int index, const QString& searchFilter, const QString& searchText,
                                 const ReportStep& step, const ReportScope& scope)
{
    const ReportEntry* entry = reportEntry(index);
    PreparedReport report;
    RecordsetPtr rows;
    RecordsetPtr guardians; // the child rows of entry 3

    step([&] {
        if (!entry)
            throw AppError(QStringLiteral("There is no report number %1.").arg(index));
        switch (index) {
        case 1:
        case 2:
        case 7:
            rows = selectStudents(kByName, scope);
            break;
        case 3:
            rows = openSource(kEmergencyStudents + stillThere(scope));
            guardians = openSource(kEmergencyGuardians);
            break;
        case 4:
            rows = openSource(kGuardians);
            break;
        case 5:
            rows = openSource(kAddresses + stillThere(scope) + kAddressOrder);
            break;
        case 6:
            rows = openSource(kAttendance + kAttendanceOrder);
            break;
        case 8:
            rows = scope.year ? selectStudentsOfYear(scope.year, kByLevel)
                              : selectStudents(kByLevel, scope);
            break;
        case 9:
            rows = scope.year ? selectStudentsOfYear(scope.year, kByRoom)
                              : selectStudents(kByRoom, scope);
            break;
        }
    });
    step([&] {
        // The test is on the composed filter, so a search for blanks only still narrows.
        if (searchFilter.trimmed().isEmpty())
            return;
        switch (index) {
        case 1:
        case 2:
        case 7:
        case 8:
        case 9:
            require(rows).setFilter(searchFilter);
            break;
        // Their own fields, searched the way the list was: by words after
        // search as you type, as one pattern after "Search/Filter".
        case 3:
            require(rows).setFilter(
                composeOwnFilter(emergencySearchFields(), searchFilter, searchText));
            break;
        case 5:
            require(rows).setFilter(
                composeOwnFilter(addressSearchFields(), searchFilter, searchText));
            break;
        default:
            break; // the guardian list and the attendance list are never narrowed
        }
    });
    step([&] {
        if (entry)
            report.layout = reports::layoutByName(entry->layoutName);
        report.data = index == 3 ? reports::bindStudentsWithGuardians(rows, guardians)
                                 : reports::bindRecordset(rows);
    });
    step([&] {
        if (entry)
            report.title = entry->title;
    });
    step([&] {
        if (entry)
            report.orientation = entry->orientation;
    });
    return report;
}

PreparedReport prepareAttendanceReport(const std::optional<DateRange>& days, const ReportStep& step)
{
    PreparedReport report;
    QString sql;
    QVector<QVariant> params;
    RecordsetPtr rows;
    step([&] {
        if (!days) {
            sql = kAttendance + kAttendanceOrder;
            return;
        }
        // Dates are stored as ISO text, so the days compare as ISO text too.
        sql = kAttendance + QStringLiteral(" WHERE [Attendance Date] BETWEEN ? AND ?") +
              kAttendanceOrder;
        params = {days->from.toString(Qt::ISODate), days->to.toString(Qt::ISODate)};
    });
    step([&] { rows = openSource(sql, params); });
    step([&] {
        report.layout = reports::layoutByName(reportEntry(6)->layoutName);
        report.data = reports::bindRecordset(rows);
    });
    step([&] { report.title = reportEntry(6)->title; });
    return report;
}

void showReportFromMenu(int index, const QString& searchFilter, const QString& searchText,
                        QWidget* owner, const ReportScope& scope)
{
    ErrorTrap trap(QStringLiteral("Form1"), QStringLiteral("submnuReport_Click"));
    if (index == 6) {
        trap.step([&] {
            frmAttendanceByDate window;
            interaction().showModal(&window, nullptr);
        });
        return;
    }
    const PreparedReport report =
        prepareMenuReport(index, searchFilter, searchText, trapSteps(trap), scope);
    trap.step([&] {
        std::vector<reports::Page> pages = report.layOut();
        QPointer<reports::ReportPreview>& preview = openPreviews()[index];
        if (preview) {
            preview->setWindowTitle(report.title);
            preview->setPages(std::move(pages));
        } else {
            preview = new reports::ReportPreview(report.title, std::move(pages), owner);
        }
        preview->setRows(reportSheet(report));
        interaction().showModeless(preview);
    });
}

} // namespace corvane
