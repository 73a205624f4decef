#pragma once

#include <QDialog>
#include <array>

class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;

namespace corvane {

// Chooses every attendance entry or the entries of a range of days, and
// previews them, modally over this window, as often as the user likes.
class frmAttendanceByDate : public QDialog {
    Q_OBJECT
public:
    explicit frmAttendanceByDate(QWidget* parent = nullptr);

    std::array<QRadioButton*, 2> Option1{};      // "All Records", "Selected Date"
    std::array<QLabel*, 2> Label1{};             // "From:", "To:"
    std::array<QDateEdit*, 2> DateTimePicker1{}; // the first and the last day

    QPushButton* PushButton1; // "Preview"
    QPushButton* PushButton2; // "Close"

    void Option1_Click(int index);
    void PushButton1_Click();
    void PushButton2_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
};

} // namespace corvane
