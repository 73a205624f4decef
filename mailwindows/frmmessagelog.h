#pragma once

#include "outbox.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace corvane {
class Connection;
}

namespace corvane::mailwindows {

// The messages queued about one student or for one guardian, newest first:
// when, state, recipient, subject, and below the one chosen its text, its
// attachments by name and the server's answer.
class frmMessageLog : public QDialog {
    Q_OBJECT
public:
    enum class Of { Student, Guardian };
    frmMessageLog(std::shared_ptr<Connection> conn, Of of, qint64 id, const QString& name,
                  QWidget* parent = nullptr);

    QLabel* Heading;
    QTableWidget* List;
    QPlainTextEdit* Detail;
    QPushButton* CloseButton;

    const QList<mail::OutboxEntry>& entries() const { return m_entries; }

private:
    void showDetail();

    QList<mail::OutboxEntry> m_entries;
};

} // namespace corvane::mailwindows
