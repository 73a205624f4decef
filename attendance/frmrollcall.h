#pragma once

#include "rollcall.h"

#include <QDialog>
#include <array>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace corvane {

class RollCallModel;
class RollCallView;

// "Take Attendance": a class's attendance for one day in one list. The class
// is a level, a room or the students the main list shows; each student's
// status is chosen with the option buttons or the keys P, E, U and N, a note
// typed beside it, and "Save" writes the day's changes in one transaction.
// The class last shown is offered first the next time (a setting of the
// user's), unless a search in the main list picks out the class.
class frmRollCall : public QDialog {
    Q_OBJECT
public:
    // `mainList`: the main window's list, whose shown students are offered as
    // a class of their own (and chosen first while a search narrows it).
    explicit frmRollCall(const Recordset* mainList = nullptr, QWidget* parent = nullptr);

    std::array<QLabel*, 3> Label1{}; // "Day:", "Class:", the day's counts
    QDateEdit* DateTimePicker1;
    QComboBox* Combo1;
    RollCallView* List1;
    RollCallModel* Roll;
    QPushButton* PushButton1;  // "All Present"
    QPushButton* PushButton2;  // "Save"
    QPushButton* PushButton3;  // "Close"
    QPushButton* NotifyButton; // "Notify Families…", when the program can send mail

    // What "Notify Families…" does with the saved day and the class's
    // students: the program opens its mail window (this library sends none).
    using NotifyFamilies =
        std::function<void(QWidget* owner, const QDate& day, const QList<qint64>& students)>;
    static void setNotifyFamilies(NotifyFamilies notify);

    // Shows the day and class chosen above; false when they could not be read.
    bool FillRoll();
    // Saves the choices; true when they are all stored (or there were none).
    bool SaveRoll();

    // What an empty list says when the register has no levels at all.
    static QString noLevelsText();
    // The settings that remember the class last shown.
    static QString classKindKey();
    static QString classKey();

    void DateTimePicker1_Change();
    void Combo1_Click();
    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void NotifyButton_Click();

public slots:
    // Every way of closing (the "Close" button, the close box, Esc) comes here
    // and asks first when choices are not saved.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Load();
    void FillClasses();
    RollGroup chosenGroup() const;
    // The class box's entry of the class last shown; -1 when it is gone.
    int rememberedClass() const;
    void rememberClass(const RollGroup& group) const;
    void showEmptyText();
    // Asks what to do with unsaved choices; true when the shown day may be left.
    bool leaveRoll();
    void showCounts();

    QList<qint64> m_mainListIds;
    bool m_mainListNarrowed = false;
    bool m_loaded = false;
    bool m_noLevels = false;
    QDate m_shownDay;
    int m_shownClass = -1;
};

} // namespace corvane
