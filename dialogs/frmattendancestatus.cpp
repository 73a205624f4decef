#include "frmattendancestatus.h"

#include "apperror.h"
#include "buttonrow.h"
#include "handcursor.h"
#include "pushbutton.h"
#include "twips.h"
#include "windowfit.h"
#include "windowsetup.h"

#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace corvane {

namespace {
// The statuses as the register stores them, whatever language shows them.
const char* const statuses[3] = {
    QT_TRANSLATE_NOOP("corvane::frmAttendanceStatus", "Present"),
    QT_TRANSLATE_NOOP("corvane::frmAttendanceStatus", "Absent - Excused"),
    QT_TRANSLATE_NOOP("corvane::frmAttendanceStatus", "Absent - Unexcused"),
};
} // namespace

frmAttendanceStatus::frmAttendanceStatus(QWidget* parent) : QDialog(parent)
{
    setUpFixedWindow(this, QStringLiteral("frmAttendanceStatus"), tr("Status"), 5640, 1830);

    // Option buttons sharing the window form one group: exactly one is selected.
    int optionsRight = 0;
    for (int i = 0; i < 3; ++i) {
        Option1[size_t(i)] = new QRadioButton(tr(statuses[i]), this);
        twips::place(Option1[size_t(i)], 240, 240 + 420 * i, 2355, 375);
        optionsRight = std::max(optionsRight, fitButton(Option1[size_t(i)]));
    }
    Option1[0]->setChecked(true);

    PushButton1 = new PushButton(tr("OK"), this);
    twips::place(PushButton1, 3720, 120, 1800, 405);
    PushButton2 = new PushButton(tr("Close"), this);
    twips::place(PushButton2, 3720, 630, 1800, 405);
    // Longer captions widen the buttons, and push them clear of the options.
    const int shift = std::max(0, optionsRight + twips::toPixels(120) - PushButton1->x());
    for (QPushButton* b : {PushButton1, PushButton2}) {
        fitButton(b);
        b->move(b->x() + shift, b->y());
    }

    fixSizeToHoldControls(this);

    connect(PushButton1, &QPushButton::clicked, this, &frmAttendanceStatus::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &frmAttendanceStatus::PushButton2_Click);
    Form_Initialize();
}

QString frmAttendanceStatus::shownStatus(const QString& stored)
{
    for (const char* status : statuses)
        if (stored == QLatin1String(status))
            return tr(status);
    return stored;
}

void frmAttendanceStatus::Form_Initialize()
{
    ErrorTrap trap(objectName(), QStringLiteral("Form_Initialize"));
    trap.step([&] { Result = 0; });
}

void frmAttendanceStatus::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Form_Load();
}

// Every showing starts unconfirmed on "Present"; the dialog is never told the
// entry's current status.
void frmAttendanceStatus::Form_Load()
{
    ErrorTrap trap(objectName(), QStringLiteral("Form_Load"));
    trap.step([&] { Result = 0; });
    trap.step([&] { Option1[0]->setChecked(true); });
    trap.step([&] { applyHandCursor(this); });
    twips::centreOnScreen(this);
}

void frmAttendanceStatus::PushButton1_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton1_Click"));
    trap.step([&] {
        const int chosen = Option1[0]->isChecked() ? 0 : Option1[1]->isChecked() ? 1 : 2;
        // Stored as the register knows it, not as the language shows it.
        SelectedStatus = QString::fromLatin1(statuses[chosen]);
    });
    trap.step([&] { Result = 1; });
    trap.step([&] { close(); });
}

void frmAttendanceStatus::PushButton2_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton2_Click"));
    trap.step([&] { Result = 0; });
    trap.step([&] { close(); });
}

} // namespace corvane
