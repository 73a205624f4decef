/*
 * Defines every printed report's layout as a hand-aligned table in twips and offers lookups by
 * name and by menu position. Small builders and named constants turn each table row into a
 * Control, and each list of controls into a Band, so a row reads as text or field, position, size,
 * font and alignment. buildLayouts runs once, on the first call to allLayouts, and layoutByName
 * and layoutByMenuIndex search the static vector it fills, so the pointers they return stay valid
 * for the rest of the program. A control without its own font takes the layout's default through
 * fontOf.
 */
#include "layouts.h"

namespace corvane::reports {

namespace {

// Vocabulary of the tables below, so that each row reads like the layout sheet.
const ReportFont Arial12Bold{QStringLiteral("Arial"), 12, true};
// The bold size for column headings; the report titles use Arial12Bold.
const ReportFont Arial9Bold{QStringLiteral("Arial"), 9, true};
// Regular Arial 9 for the printed values in detail and group bands.
const ReportFont Arial9{QStringLiteral("Arial"), 9, false};
// An empty optional: fontOf then returns the layout's defaultFont, as for the page-number and date
// labels.
const std::optional<ReportFont> Default; // the layout's default font
constexpr Twips NoHeight = 0;            // a band without a stored height and without controls
// At 1440 twips to the inch, each of the four margins is one inch.
const Margins Inch{1440, 1440, 1440, 1440};

// The default fonts take fractional point sizes, 11.25 and 8.25 here, so they are built by size
// rather than named.
ReportFont arialRegular(double points)
{
    return {QStringLiteral("Arial"), points, false};
}

// The "Alignment and more" column.
struct More {
    // The defaults here make up Plain: left aligned, fixed height, no child command.
    Align align = Align::Left;
    bool canGrow = false;
    // Set only by GuardianRows among these values.
    QString childCommand;
};
const More Plain;
// Used for the page-number labels and right-hand date columns so their text ends at the column's
// edge.
const More Right{Align::Right, false, QString()};
const More Centred{Align::Centre, false, QString()};
const More CanGrow{Align::Left, true, QString()};
// Every detail field of the emergency-contact layout uses this, so each carries the same child
// command.
const More GuardianRows{Align::Left, false, QStringLiteral("Students and Guardians Extended")};

// A label only takes its alignment from More: it never grows and never carries a child command.
// The caption is read as UTF-8.
Control label(const char* caption, Twips left, Twips top, Twips width, Twips height,
              const std::optional<ReportFont>& font, const More& more = Plain)
{
    return {ControlKind::Label,
            QString::fromUtf8(caption),
            left,
            top,
            width,
            height,
            font,
            more.align,
            false,
            QString()};
}

// A field box takes everything from More; its name is the data field to print, which need not
// match the heading above it.
Control field(const char* name, Twips left, Twips top, Twips width, Twips height,
              const std::optional<ReportFont>& font, const More& more = Plain)
{
    return {
        ControlKind::FieldBox, QString::fromUtf8(name), left, top, width, height, font, more.align,
        more.canGrow,          more.childCommand};
}

// A line has no text and the default font; height 0 draws a level rule, as under the all-students
// headings.
Control line(Twips left, Twips top, Twips width, Twips height)
{
    return {ControlKind::Line, QString(),   left,  top,      width, height,
            Default,           Align::Left, false, QString()};
}

// A band may have no controls; with NoHeight it then takes no stored height.
Band band(BandKind kind, Twips height, std::vector<Control> controls = {})
{
    return {kind, height, std::move(controls)};
}

using enum BandKind;

// The tables are aligned by hand so that they can be held against the layout sheets.
// clang-format off
std::vector<Layout> buildLayouts()
{
    // Layouts are pushed in menu order, though lookups use menuIndex and not the position in this
    // vector.
    std::vector<Layout> all;

    // The only layout with an 11.25-point default. Its width 9003 is exactly where the last column
    // ends: 7632 + 1371 for the heading, while the page label ends at 6624 + 2370 = 8994.
    all.push_back({
        .name = QStringLiteral("rptAllStudent"),
        .menuIndex = 1,
        .reportWidth = 9003,
        .orientation = Orientation::Portrait,
        .defaultFont = arialRegular(11.25),
        .margins = Inch,
        .bands = {
            band(ReportHeader, NoHeight),
            band(PageHeader, 1200, {
                //    text or field         left  top  width height font
                label("%d",                    0,   0, 2376, 255, Default),
                label("Page %p of %P",      6624,   0, 2370, 285, Default, Right),
                label("All Students",          0, 360, 9000, 255, Arial12Bold, Centred),
                label("Student Name",          0, 792, 2520, 288, Arial9Bold),
                label("Room",               2592, 792, 1296, 288, Arial9Bold),
                label("Student ID",         3960, 792, 1656, 288, Arial9Bold),
                label("Level",              5688, 792, 1872, 288, Arial9Bold),
                label("Date of Birth",      7632, 792, 1371, 288, Arial9Bold, Right),
                line(                          0, 1152, 9000,  0),
            }),
            band(Detail, 288, {
                field("Student Name",          0,   0, 2520, 288, Arial9),
                field("Room",               2592,   0, 1296, 285, Arial9),
                field("Student ID",         3960,   0, 1656, 288, Arial9),
                field("Level",              5688,   0, 1872, 285, Arial9),
                field("Date of Birth",      7632,   0, 1368, 285, Arial9, Right),
            }),
            band(PageFooter, NoHeight),
            band(ReportFooter, 360),
        },
    });

    // The allergy and medication fields are marked CanGrow, unlike the student name, since those
    // texts may be long; their headings are 3096 and 3090 wide over fields of 3090.
    all.push_back({
        .name = QStringLiteral("rptAllergiesAndMedication"),
        .menuIndex = 2,
        .reportWidth = 9015,
        .orientation = Orientation::Portrait,
        .defaultFont = arialRegular(8.25),
        .margins = Inch,
        .bands = {
            band(ReportHeader, NoHeight),
            band(PageHeader, 1095, {
                label("%d",                    0,   0, 2370, 255, Default),
                label("Page %p of %P",      6624,   0, 2370, 285, Default, Right),
                label("Allergies and Medications", 0, 360, 9000, 288, Arial12Bold, Centred),
                label("Student Name",          0, 792, 2520, 300, Arial9Bold),
                label("Allergies",          2592, 792, 3096, 300, Arial9Bold),
                label("Medications",        5760, 792, 3090, 300, Arial9Bold),
            }),
            band(Detail, 285, {
                field("Student Name",          0,   0, 2520, 285, Arial9),
                field("Allergies",          2592,   0, 3090, 285, Arial9, CanGrow),
                field("Medications",        5760,   0, 3090, 285, Arial9, CanGrow),
            }),
            band(PageFooter, 360),
            band(ReportFooter, 360),
        },
    });

    // The one layout with group bands: the group header holds the student's labels and values,
    // three rows at tops 0, 360, 720 and 1080 within 1365 twips, and the 900-twip detail holds two
    // rows of guardian fields at tops 72 and 504. All detail fields use GuardianRows.
    all.push_back({
        .name = QStringLiteral("rptEmergencyContactInfo"),
        .menuIndex = 3,
        .reportWidth = 9000,
        .orientation = Orientation::Portrait,
        .defaultFont = arialRegular(8.25),
        .margins = Inch,
        .bands = {
            band(ReportHeader, NoHeight),
            band(PageHeader, 825, {
                label("%d",                    0,   0, 2370, 255, Default),
                label("Page %p of %P",      6624,   0, 2370, 285, Default, Right),
                label("Emergency and Contact Information", 0, 360, 9000, 285, Arial12Bold, Centred),
            }),
            band(GroupHeader, 1365, {
                label("Student Name",          0,   0, 2520, 300, Arial9Bold),
                label("Physician Name",     2592,   0, 3090, 300, Arial9Bold),
                label("Physician Phone Number", 5760, 0, 3090, 300, Arial9Bold),
                field("Student Name",          0, 360, 2520, 285, Arial9),
                field("Physician Name",     2592, 360, 3090, 285, Arial9),
                field("Physician Phone Number", 5760, 360, 3090, 285, Arial9),
                label("Allergies",          2592, 720, 3090, 300, Arial9Bold),
                label("Medications",        5760, 720, 3090, 300, Arial9Bold),
                field("Allergies",          2592, 1080, 3090, 285, Arial9, CanGrow),
                field("Medications",        5760, 1080, 3090, 285, Arial9, CanGrow),
            }),
            band(Detail, 900, {
                field("Guardian Name",         0,  72, 2520, 285, Arial9, GuardianRows),
                field("Relationship",       2592,  72, 3600, 285, Arial9, GuardianRows),
                field("Business Phone",     2016, 504, 2085, 285, Arial9, GuardianRows),
                field("Home Phone",         4176, 504, 2085, 285, Arial9, GuardianRows),
                field("Mobile Phone",       6336, 504, 2088, 285, Arial9, GuardianRows),
            }),
            band(GroupFooter, 360),
            band(PageFooter, 360),
            band(ReportFooter, 360),
        },
    });

    // The fields "Email" and "ContactNo" sit under headings worded differently; one ContactNo
    // field fills the column headed with all three phone kinds.
    all.push_back({
        .name = QStringLiteral("rptGuardianInformation"),
        .menuIndex = 4,
        .reportWidth = 9000,
        .orientation = Orientation::Portrait,
        .defaultFont = arialRegular(8.25),
        .margins = Inch,
        .bands = {
            band(ReportHeader, NoHeight),
            band(PageHeader, 1095, {
                label("%d",                    0,   0, 2370, 255, Default),
                label("Page %p of %P",      6624,   0, 2370, 285, Default, Right),
                label("Guardian Information",  0, 360, 9000, 285, Arial12Bold, Centred),
                label("Guardian Name",         0, 792, 2520, 300, Arial9Bold),
                label("Email Address",      2592, 792, 3090, 300, Arial9Bold),
                label("Mobile / Home / Business Phone", 5760, 792, 3168, 300, Arial9Bold),
            }),
            band(Detail, 285, {
                field("Guardian Name",         0,   0, 2520, 285, Arial9),
                field("Email",              2592,   0, 3096, 285, Arial9),
                field("ContactNo",          5760,   0, 3168, 285, Arial9),
            }),
            band(PageFooter, 360),
            band(ReportFooter, 360),
        },
    });

    // The only landscape layout: 11520 twips, eight inches wide. The title spans the full width
    // and the page label ends at 9144 + 2370 = 11514.
    all.push_back({
        .name = QStringLiteral("rptStudentAddressBook"),
        .menuIndex = 5,
        .reportWidth = 11520,
        .orientation = Orientation::Landscape,
        .defaultFont = arialRegular(8.25),
        .margins = Inch,
        .bands = {
            band(ReportHeader, NoHeight),
            band(PageHeader, 1164, {
                label("%d",                    0,   0, 2370, 255, Default),
                label("Page %p of %P",      9144,   0, 2370, 285, Default, Right),
                label("Student Address Book",  0, 360, 11520, 285, Arial12Bold, Centred),
                label("Student Name",          0, 792, 2520, 300, Arial9Bold),
                label("Address",            2592, 792, 1728, 300, Arial9Bold),
                label("City",               4392, 792, 1728, 300, Arial9Bold),
                label("State/Province",     6192, 792, 1725, 300, Arial9Bold),
                label("Zip/Postal Code",    7992, 792, 1725, 300, Arial9Bold),
                label("Country/Region",     9792, 792, 1725, 300, Arial9Bold),
            }),
            band(Detail, 306, {
                field("Student Name",          0,   0, 2520, 300, Arial9),
                field("Address",            2592,   0, 1728, 300, Arial9),
                field("City",               4392,   0, 1725, 300, Arial9),
                field("State/Province",     6192,   0, 1725, 300, Arial9),
                field("Zip/Postal Code",    7992,   0, 1725, 300, Arial9),
                field("Country/Region",     9792,   0, 1725, 300, Arial9),
            }),
            band(PageFooter, 345),
            band(ReportFooter, 360),
        },
    });

    // The taller page header, 1452 twips, puts the headings at 1080, below a 360-high title; the
    // detail prints the "Attendance Date" field under the heading "Date". The page footer has no
    // stored height.
    all.push_back({
        .name = QStringLiteral("rptAttendanceByDate"),
        .menuIndex = 6,
        .reportWidth = 9000,
        .orientation = Orientation::Portrait,
        .defaultFont = arialRegular(8.25),
        .margins = Inch,
        .bands = {
            band(ReportHeader, NoHeight),
            band(PageHeader, 1452, {
                label("%d",                    0,   0, 2370, 255, Default),
                label("Page %p of %P",      6624,   0, 2370, 285, Default, Right),
                label("Attendance By Date",    0, 360, 9000, 360, Arial12Bold, Centred),
                label("Date",                  0, 1080, 1728, 300, Arial9Bold),
                label("Status",             1800, 1080, 1728, 300, Arial9Bold),
                label("Student Name",       3600, 1080, 2520, 300, Arial9Bold),
                label("Student ID",         6192, 1080, 2520, 300, Arial9Bold),
            }),
            band(Detail, 285, {
                field("Attendance Date",       0,   0, 1725, 285, Arial9),
                field("Status",             1800,   0, 1725, 285, Arial9),
                field("Student Name",       3600,   0, 2520, 285, Arial9),
                field("Student ID",         6192,   0, 2520, 285, Arial9),
            }),
            band(PageFooter, NoHeight),
            band(ReportFooter, 360),
        },
    });

    // The mobile heading is 2235 wide while its field is 2232; both start at 4896.
    all.push_back({
        .name = QStringLiteral("rptStudentPhoneList"),
        .menuIndex = 7,
        .reportWidth = 9000,
        .orientation = Orientation::Portrait,
        .defaultFont = arialRegular(8.25),
        .margins = Inch,
        .bands = {
            band(ReportHeader, NoHeight),
            band(PageHeader, 1170, {
                label("%d",                    0,   0, 2370, 255, Default),
                label("Page %p of %P",      6624,   0, 2370, 285, Default, Right),
                label("Student Phone List",    0, 360, 9000, 285, Arial12Bold, Centred),
                label("Student Name",          0, 792, 2520, 300, Arial9Bold),
                label("Home Phone",         2592, 792, 2232, 300, Arial9Bold),
                label("Mobile Phone",       4896, 792, 2235, 300, Arial9Bold),
            }),
            band(Detail, 300, {
                field("Student Name",          0,   0, 2520, 300, Arial9),
                field("Home Phone",         2592,   0, 2232, 300, Arial9),
                field("Mobile Phone",       4896,   0, 2232, 300, Arial9),
            }),
            band(PageFooter, 360),
            band(ReportFooter, 360),
        },
    });

    // Headings sit at 720 rather than 792, directly under the title, giving the shorter 1092
    // header.
    all.push_back({
        .name = QStringLiteral("rptStudentByLevel"),
        .menuIndex = 8,
        .reportWidth = 9000,
        .orientation = Orientation::Portrait,
        .defaultFont = arialRegular(8.25),
        .margins = Inch,
        .bands = {
            band(ReportHeader, NoHeight),
            band(PageHeader, 1092, {
                label("%d",                    0,   0, 2370, 255, Default),
                label("Page %p of %P",      6624,   0, 2370, 285, Default, Right),
                label("Student By Level",      0, 360, 9000, 285, Arial12Bold, Centred),
                label("Level",                 0, 720, 1944, 300, Arial9Bold),
                label("Student Name",       2016, 720, 2520, 300, Arial9Bold),
                label("Student ID",         4608, 720, 2088, 300, Arial9Bold),
                label("Room",               6768, 720, 2232, 300, Arial9Bold),
            }),
            band(Detail, 288, {
                field("Level",                 0,   0, 1944, 285, Arial9),
                field("Student Name",       2016,   0, 2520, 285, Arial9),
                field("Student ID",         4608,   0, 2088, 285, Arial9),
                field("Room",               6768,   0, 2232, 285, Arial9),
            }),
            band(PageFooter, 360),
            band(ReportFooter, 360),
        },
    });

    // The page label starts at 6596, so it ends at 8966, short of the 9000 width that the other
    // portrait layouts reach at 8994.
    all.push_back({
        .name = QStringLiteral("rptStudentByRoom"),
        .menuIndex = 9,
        .reportWidth = 9000,
        .orientation = Orientation::Portrait,
        .defaultFont = arialRegular(8.25),
        .margins = Inch,
        .bands = {
            band(ReportHeader, NoHeight),
            band(PageHeader, 1020, {
                label("%d",                    0,   0, 2370, 255, Default),
                label("Page %p of %P",      6596,   0, 2370, 285, Default, Right),
                label("Student By Room",       0, 360, 9000, 285, Arial12Bold, Centred),
                label("Room",                  0, 720, 2235, 300, Arial9Bold),
                label("Student Name",       2304, 720, 2520, 300, Arial9Bold),
                label("Student ID",         4896, 720, 2085, 300, Arial9Bold),
                label("Level",              7056, 720, 1935, 300, Arial9Bold),
            }),
            band(Detail, 285, {
                field("Room",                  0,   0, 2235, 285, Arial9),
                field("Student Name",       2304,   0, 2520, 285, Arial9),
                field("Student ID",         4896,   0, 2085, 285, Arial9),
                field("Level",              7056,   0, 1935, 285, Arial9),
            }),
            band(PageFooter, 360),
            band(ReportFooter, 360),
        },
    });

    // Returned by value; allLayouts keeps this as its single copy.
    return all;
}
// clang-format on

} // namespace

// The first band of that kind, or nullptr when the layout has none, as for the group bands of
// every layout but the emergency-contact one.
const Band* Layout::band(BandKind kind) const
{
    for (const Band& b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

const ReportFont& Layout::fontOf(const Control& control) const
{
    // The control's own font when it has one, otherwise the layout's default.
    return control.font ? *control.font : defaultFont;
}

const std::vector<Layout>& allLayouts()
{
    // A function-local static: built on the first call, at most once even with concurrent first
    // calls, and never rebuilt.
    static const std::vector<Layout> layouts = buildLayouts();
    return layouts;
}

const Layout* layoutByName(const QString& name)
{
    // Names compare without case, so "RPTALLSTUDENT" finds rptAllStudent; nullptr when none
    // matches.
    for (const Layout& layout : allLayouts())
        if (layout.name.compare(name, Qt::CaseInsensitive) == 0)
            return &layout;
    return nullptr;
}

const Layout* layoutByMenuIndex(int index)
{
    // Only 1 to 9 are in use, so any other index, such as 0, gives nullptr.
    for (const Layout& layout : allLayouts())
        if (layout.menuIndex == index)
            return &layout;
    return nullptr;
}

} // namespace corvane::reports
