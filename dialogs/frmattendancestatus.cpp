#include "frmattendancestatus.h"

#include "apperror.h"
#include "handcursor.h"
#include "pushbutton.h"
#include "twips.h"
#include "windowfit.h"
#include "windowsetup.h"

#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace corvane {

frmAttendanceStatus::frmAttendanceStatus(QWidget* parent) : QDialog(parent)
{
    setUpFixedWindow(this, QStringLiteral("frmAttendanceStatus"), QStringLiteral("Status"), 5640,
                     1830);

    // Option buttons sharing the window form one group: exactly one is selected.
    const char* captions[3] = {"Present", "Absent - Excused", "Absent - Unexcused"};
    for (int i = 0; i < 3; ++i) {
        Option1[size_t(i)] = new QRadioButton(QString::fromLatin1(captions[i]), this);
        twips::place(Option1[size_t(i)], 240, 240 + 420 * i, 2355, 375);
    }
    Option1[0]->setChecked(true);

    PushButton1 = new PushButton(QStringLiteral("OK"), this);
    twips::place(PushButton1, 3720, 120, 1800, 405);
    PushButton2 = new PushButton(QStringLiteral("Close"), this);
    twips::place(PushButton2, 3720, 630, 1800, 405);

    fixSizeToHoldControls(this);

    connect(PushButton1, &QPushButton::clicked, this, &frmAttendanceStatus::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &frmAttendanceStatus::PushButton2_Click);
    Form_Initialize();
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
        QRadioButton* chosen = Option1[0]->isChecked()   ? Option1[0]
                               : Option1[1]->isChecked() ? Option1[1]
                                                         : Option1[2];
        SelectedStatus = chosen->text();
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
