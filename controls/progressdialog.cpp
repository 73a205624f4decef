#include "progressdialog.h"
#include <limits>

#include <QCoreApplication>
#include <QProgressDialog>

namespace corvane {

namespace {

int g_showAfterMs = 500;
// How often the dialog takes the user's clicks while the work runs.
constexpr qint64 kEventsEveryMs = 50;

} // namespace

ProgressDialog::ProgressDialog(QWidget* owner) : m_owner(owner) {}

int ProgressDialog::showAfter()
{
    return g_showAfterMs;
}

void ProgressDialog::setShowAfter(int milliseconds)
{
    g_showAfterMs = milliseconds;
}

ProgressDialog::~ProgressDialog()
{
    end();
}

void ProgressDialog::begin(const QString& text, qint64 total)
{
    end();
    m_total = total;
    m_dialog = new QProgressDialog(text, QStringLiteral("Cancel"), 0, int(qMax<qint64>(total, 1)),
                                   m_owner);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    // Shown by step() when the time has come, not by Qt's own estimate.
    // Qt's constructor has already started a timer that shows the dialog
    // after four seconds, and setMinimumDuration() leaves it running until a
    // first value is set: reset() stops it, or it would show an empty box
    // over whatever follows the work.
    m_dialog->setMinimumDuration(std::numeric_limits<int>::max());
    m_dialog->reset();
    m_dialog->hide();
    m_started.start();
    m_lastEvents = 0;
}

bool ProgressDialog::step(qint64 done)
{
    if (!m_dialog)
        return true;
    const qint64 elapsed = m_started.elapsed();
    if (elapsed < g_showAfterMs)
        return true;
    // Drawn at once when it appears, not only at the next turn of the events.
    const bool appearing = !m_dialog->isVisible();
    if (appearing)
        m_dialog->show();
    m_dialog->setValue(int(qMin(done, m_total)));
    if (appearing || elapsed - m_lastEvents >= kEventsEveryMs) {
        m_lastEvents = elapsed;
        QCoreApplication::processEvents();
    }
    return !m_dialog->wasCanceled();
}

void ProgressDialog::end()
{
    // Gone now, not at a later turn of the events: the message that follows
    // the work runs an event loop of its own, in which a dialog left for
    // deletion lives on, and its timers with it.
    if (QProgressDialog* dialog = m_dialog.data()) {
        m_dialog = nullptr;
        dialog->reset();
        dialog->hide();
        delete dialog;
    }
}

} // namespace corvane
