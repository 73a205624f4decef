#pragma once

#include <QCoreApplication>
#include <QString>

class QWidget;

namespace corvane {

// What the tabs of the student window need from the window itself: the
// student shown and whether it is stored yet.
class StudentContext {
public:
    virtual ~StudentContext() = default;
    // The student's ID as text; "0" for a student not yet saved. The tabs'
    // fill routines set it to "0" when it is empty.
    virtual QString& selectedId() = 0;
    // True once the student exists in the database.
    virtual bool isEdit() const = 0;
    // The window that owns the tabs' dialogs.
    virtual QWidget* ownerWindow() = 0;
};

// The message every tab shows while the student is not saved yet.
inline QString saveStudentFirstMessage()
{
    return QCoreApplication::translate("corvane::frmStudentInformation",
                                       "Please save the student information first");
}

} // namespace corvane
