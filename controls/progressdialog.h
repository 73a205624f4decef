#pragma once

#include "progress.h"

#include <QElapsedTimer>
#include <QPointer>

class QProgressDialog;
class QWidget;

namespace corvane {

// Progress shown as a dialog with Cancel over `owner`, once the work has run
// for half a second (shorter work shows nothing).
class ProgressDialog final : public Progress {
public:
    explicit ProgressDialog(QWidget* owner);
    ~ProgressDialog() override;

    void begin(const QString& text, qint64 total) override;
    bool step(qint64 done) override;
    void end() override;

    // How long work runs before its dialog shows, in milliseconds (500);
    // a test sets 0 to see the dialog of short work.
    static int showAfter();
    static void setShowAfter(int milliseconds);

private:
    QWidget* m_owner;
    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_started;
    qint64 m_lastEvents = 0;
    qint64 m_total = 0;
};

} // namespace corvane
