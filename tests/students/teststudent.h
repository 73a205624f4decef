#pragma once

#include "studentcontext.h"
#include "twips.h"

#include <QWidget>

namespace corvane::test {

// What a tab of the student window sees of the window: a student, saved or
// not, and the window that owns the tab's dialogs.
class TestStudentWindow : public QWidget, public StudentContext {
public:
    QString id = QStringLiteral("0");
    bool saved = false;

    QString& selectedId() override { return id; }
    bool isEdit() const override { return saved; }
    QWidget* ownerWindow() override { return this; }

    // Shows the window with `tab` at the size of a page of the student
    // window, so the lists are laid out as the user sees them.
    void showOnScreen(QWidget* tab)
    {
        resize(twips::toPixels(11640), twips::toPixels(6855));
        tab->resize(size());
        show();
    }

    // The window after SaveRecord stored student `studentId`.
    void save(qint64 studentId)
    {
        id = QString::number(studentId);
        saved = true;
    }
};

} // namespace corvane::test
