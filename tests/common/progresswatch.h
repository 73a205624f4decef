#pragma once

#include "progressdialog.h"

#include <QApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>

namespace corvane::test {

// Makes the progress dialog of long work show from the first step, records
// each one that shows, and, when asked, presses its Cancel as a user would
// as soon as it is there. Everything is put back when it goes.
class ProgressWatch : public QObject {
public:
    explicit ProgressWatch(bool cancel) : m_cancel(cancel), m_showAfter(ProgressDialog::showAfter())
    {
        ProgressDialog::setShowAfter(0);
        qApp->installEventFilter(this);
    }
    ~ProgressWatch() override
    {
        qApp->removeEventFilter(this);
        ProgressDialog::setShowAfter(m_showAfter);
    }

    QStringList shown; // the texts of the dialogs that showed

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QProgressDialog*>(watched);
        if (!dialog || event->type() != QEvent::Show)
            return false;
        shown << dialog->labelText();
        if (m_cancel)
            if (auto* button = dialog->findChild<QPushButton*>())
                QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
        return false;
    }

private:
    bool m_cancel;
    int m_showAfter;
};

} // namespace corvane::test
