/*
 * Shows the outbox entries for one student or one guardian, chosen by Of and id, in a list with
 * the selected entry's full text beneath it. The entries are read once in the constructor into
 * m_entries. showDetail looks the selected id up there and does not query the connection again.
 */
#include "frmmessagelog.h"

#include "apperror.h"
#include "outboxlist.h"
#include "pushbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace corvane::mailwindows {

frmMessageLog::frmMessageLog(std::shared_ptr<Connection> conn, Of of, qint64 id,
                             const QString& name, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMessageLog"));
    setWindowTitle(of == Of::Student ? tr("Messages about %1").arg(name)
                                     : tr("Messages to %1").arg(name));
    Heading = new QLabel(this);
    List = new QTableWidget(this);
    setUpOutboxList(List);
    Detail = new QPlainTextEdit(this);
    Detail->setReadOnly(true);
    CloseButton = new PushButton(tr("Close"), this);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(List);
    split->addWidget(Detail);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Heading);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    resize(820, 560);

    ErrorTrap trap(objectName(), QStringLiteral("Form_Load"));
    trap.step([&] {
        m_entries = of == Of::Student ? mail::outboxForStudent(*conn, id)
                                      : mail::outboxForGuardian(*conn, id);
    });
    fillOutboxList(List, m_entries);
    // %n with tr picks the singular or the plural translation from the count.
    Heading->setText(m_entries.isEmpty()
                         ? tr("No message has been queued yet.")
                         : tr("%n message(s), newest first.", nullptr, int(m_entries.size())));
    connect(List, &QTableWidget::itemSelectionChanged, this, &frmMessageLog::showDetail);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    // Selecting the first row, the newest, fills Detail at once through the connection above,
    // which is why this call comes after it.
    if (!m_entries.isEmpty())
        List->selectRow(0);
    List->setFocus();
}

void frmMessageLog::showDetail()
{
    // Detail is cleared first, so an id that matches no entry leaves it empty.
    const qint64 id = currentOutboxId(List);
    Detail->clear();
    for (const mail::OutboxEntry& e : m_entries)
        if (e.id == id)
            Detail->setPlainText(
                tr("Queued: %1\nState: %2\nSent: %3\nTo: %4\nSubject: %5\nAttachments: %6\n"
                   "Server's answer: %7\n\n%8")
                    .arg(timeText(e.queued), stateText(e.state), timeText(e.sent), e.recipient,
                         e.subject,
                         e.attachments.isEmpty() ? tr("none")
                                                 : e.attachments.join(QStringLiteral(", ")),
                         e.answer, e.body));
}

} // namespace corvane::mailwindows
