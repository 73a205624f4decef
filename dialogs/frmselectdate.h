#pragma once

#include <QDialog>
#include <QString>

class QCalendarWidget;
class QPushButton;

namespace corvane {

// Asks for one day on a month calendar. The opener reads Result (1 when the
// user pressed "Select" in this showing) and DateSelected after it closes.
class frmSelectDate : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectDate(QWidget* parent = nullptr);

    int Result = 0;
    // The chosen day as short-date text with a four-digit year.
    QString DateSelected;

    QCalendarWidget* MonthCalendar1;
    QPushButton* PushButton1; // "Select"
    QPushButton* PushButton2; // "Cancel"

    void PushButton1_Click();
    void PushButton2_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Initialize();
    void Form_Load();
};

} // namespace corvane
