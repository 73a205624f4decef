/*
 * A fixed-size dialog that chooses either every attendance entry or a range of days and previews
 * the attendance report modally. Controls are placed in twips; the two date pickers are enabled
 * only while "Selected Date" is checked. Form_Load runs on each show the program itself causes,
 * setting the icon, cursor and today's date on both pickers, then centres the window. Preview
 * builds the optional range from the pickers, prepares the report and shows it in a preview that
 * can be opened again and again.
 */
#include "frmattendancebydate.h"

#include "apperror.h"
#include "environment.h"
#include "handcursor.h"
#include "interaction.h"
#include "pushbutton.h"
#include "reportcatalogue.h"
#include "reportpreview.h"
#include "reportsheet.h"
#include "shortdate.h"
#include "twips.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace corvane {

frmAttendanceByDate::frmAttendanceByDate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAttendanceByDate"));
    setWindowTitle(QStringLiteral("Attendance By Date"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QFont windowFont(QStringLiteral("Arial"), 9);
    windowFont.setBold(true);
    setFont(windowFont);
    twips::sizeWindow(this, 6600, 2370);
    // Fixes the size at what sizeWindow produced, so the window cannot be resized.
    setFixedSize(size());

    Option1[0] = new QRadioButton(QStringLiteral("All Records"), this);
    twips::place(Option1[0], 240, 180, 3975, 375);
    Option1[1] = new QRadioButton(QStringLiteral("Selected Date"), this);
    twips::place(Option1[1], 240, 600, 3975, 375);
    // Starting on "All Records" agrees with the pickers starting disabled.
    Option1[0]->setChecked(true);

    const int labelTops[2] = {1155, 1635};
    const int pickerTops[2] = {1080, 1560};
    const char* captions[2] = {"From:", "To:"};
    for (size_t i = 0; i < 2; ++i) {
        Label1[i] = new QLabel(QString::fromLatin1(captions[i]), this);
        // The label is given only a position in twips; its size comes from adjustSize on the next
        // line.
        Label1[i]->move(twips::rect(540, labelTops[i], 0, 0).topLeft());
        Label1[i]->adjustSize(); // sized to its text
        DateTimePicker1[i] = new QDateEdit(this);
        DateTimePicker1[i]->setCalendarPopup(true);
        DateTimePicker1[i]->setDisplayFormat(shortDateFormat());
        twips::place(DateTimePicker1[i], 1080, pickerTops[i], 2895, 375);
        // The pickers count only with "Selected Date".
        DateTimePicker1[i]->setEnabled(false);
    }

    PushButton1 = new PushButton(QStringLiteral("Preview"), this);
    twips::place(PushButton1, 4680, 120, 1800, 405);
    PushButton2 = new PushButton(QStringLiteral("Close"), this);
    twips::place(PushButton2, 4680, 630, 1800, 405);

    for (size_t i = 0; i < 2; ++i)
        connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool checked) {
            if (checked)
                Option1_Click(int(i));
        });
    connect(PushButton1, &QPushButton::clicked, this, &frmAttendanceByDate::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &frmAttendanceByDate::PushButton2_Click);
}

void frmAttendanceByDate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // only shows the program causes reset the pickers to today.
    if (!event->spontaneous())
        Form_Load();
}

void frmAttendanceByDate::Form_Load()
{
    ErrorTrap trap(objectName(), QStringLiteral("Form_Load"));
    trap.step([&] { setWindowIcon(QApplication::windowIcon()); });
    trap.step([&] { applyHandCursor(this); });
    trap.step([&] {
        for (QDateEdit* picker : DateTimePicker1)
            picker->setDate(env::today());
    });
    // Centring runs outside the trap, after the steps.
    twips::centreOnScreen(this);
}

void frmAttendanceByDate::Option1_Click(int index)
{
    Q_UNUSED(index); // both options decide alike: the pickers count only with "Selected Date"
    // The state of the first option decides, not the index, since both options' signals arrive
    // here.
    const bool selectedDate = !Option1[0]->isChecked();
    for (QDateEdit* picker : DateTimePicker1)
        picker->setEnabled(selectedDate);
}

void frmAttendanceByDate::PushButton1_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton1_Click"));
    std::optional<DateRange> days;
    // With "All Records", days stays empty, so the report covers every entry; otherwise the range
    // runs from the first picker's date to the second's.
    if (!Option1[0]->isChecked())
        days = DateRange{DateTimePicker1[0]->date(), DateTimePicker1[1]->date()};
    const PreparedReport report = prepareAttendanceReport(days, trapSteps(trap));
    trap.step([&] {
        // The preview is parented to this dialog and shown modally over it.
        auto* preview = new reports::ReportPreview(report.title, report.layOut(), this);
        preview->setRows(reportSheet(report));
        interaction().showModal(preview, this);
    });
}

void frmAttendanceByDate::PushButton2_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton2_Click"));
    trap.step([&] { close(); });
}

} // namespace corvane
