/*
 * A date picker with a month calendar and a "Select" and a "Cancel" button, laid out in twips and
 * then grown to hold them. Each show that the program asks for resets Result to 0 and puts today
 * on the calendar. "Select" writes the chosen day into DateSelected and sets Result to 1 before
 * closing. "Cancel", and any other way of closing, leaves Result at 0, so the opener can tell a
 * confirmed pick from an abandoned one after the dialog closes.
 */
#include "frmselectdate.h"

#include "apperror.h"
#include "buttonrow.h"
#include "environment.h"
#include "handcursor.h"
#include "pushbutton.h"
#include "shortdate.h"
#include "twips.h"
#include "windowfit.h"
#include "windowsetup.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QShowEvent>

namespace corvane {

frmSelectDate::frmSelectDate(QWidget* parent) : QDialog(parent)
{
    setUpFixedWindow(this, QStringLiteral("frmSelectDate"), tr("Select Date"), 8025, 4560);

    MonthCalendar1 = new QCalendarWidget(this);
    // Hiding the week numbers gives the whole calendar width to the day grid.
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    twips::place(MonthCalendar1, 120, 120, 5880, 4425);

    PushButton1 = new PushButton(tr("Select"), this);
    twips::place(PushButton1, 6120, 120, 1800, 405);
    PushButton2 = new PushButton(tr("Cancel"), this);
    twips::place(PushButton2, 6120, 630, 1800, 405);
    // The two buttons are fitted one by one, not as a row, because they stand one above the other.
    fitButton(PushButton1);
    fitButton(PushButton2);

    fixSizeToHoldControls(this);

    connect(PushButton1, &QPushButton::clicked, this, &frmSelectDate::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &frmSelectDate::PushButton2_Click);
    Form_Initialize();
}

void frmSelectDate::Form_Initialize()
{
    ErrorTrap trap(objectName(), QStringLiteral("Form_Initialize"));
    trap.step([&] { Result = 0; });
}

void frmSelectDate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows that the program asks for reload the form. A spontaneous show, such as restoring
    // a minimised window, keeps the day the user is looking at.
    if (!event->spontaneous())
        Form_Load();
}

// Every showing starts unconfirmed and on today, whatever an earlier one picked.
void frmSelectDate::Form_Load()
{
    ErrorTrap trap(objectName(), QStringLiteral("Form_Load"));
    trap.step([&] { Result = 0; });
    trap.step([&] { MonthCalendar1->setSelectedDate(env::today()); });
    trap.step([&] { applyHandCursor(this); });
    twips::centreOnScreen(this);
}

void frmSelectDate::PushButton1_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton1_Click"));
    trap.step([&] { DateSelected = formatShortDate(MonthCalendar1->selectedDate()); });
    trap.step([&] { Result = 1; });
    trap.step([&] { close(); });
}

void frmSelectDate::PushButton2_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton2_Click"));
    trap.step([&] { Result = 0; });
    trap.step([&] { close(); });
}

} // namespace corvane
