#pragma once

#include <QDialog>
#include <QString>
#include <array>

class QPushButton;
class QRadioButton;

namespace corvane {

// Asks for one of the three attendance statuses. The opener reads Result (1
// when the user pressed "OK" in this showing) and SelectedStatus after it closes.
class frmAttendanceStatus : public QDialog {
    Q_OBJECT
public:
    explicit frmAttendanceStatus(QWidget* parent = nullptr);

    // A status as the register stores it, in the program's language; a
    // text that is no status is shown as it is.
    static QString shownStatus(const QString& stored);

    int Result = 0;
    // The caption of the chosen option: "Present", "Absent - Excused" or "Absent - Unexcused".
    QString SelectedStatus;

    std::array<QRadioButton*, 3>
        Option1;              // 0 "Present", 1 "Absent - Excused", 2 "Absent - Unexcused"
    QPushButton* PushButton1; // "OK"
    QPushButton* PushButton2; // "Close"

    void PushButton1_Click();
    void PushButton2_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Initialize();
    void Form_Load();
};

} // namespace corvane
