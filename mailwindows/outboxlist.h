#pragma once

#include "outbox.h"

#include <QList>
#include <QString>

class QTableWidget;

namespace corvane::mailwindows {

// How a person reads an outbox state: "Queued", "Sent", "Failed",
// "Unsure" ("Being handed over" for a run still at it).
QString stateText(const QString& state);
// An outbox time (ISO, UTC) in the user's own time, short.
QString timeText(const QString& isoUtc);

// A list of outbox entries, one a row, the entry's key kept in the row's
// first cell: when, state, recipient, subject, the server's answer.
void setUpOutboxList(QTableWidget* list);
void fillOutboxList(QTableWidget* list, const QList<mail::OutboxEntry>& entries);
// The key of the current row's entry, 0 when none.
qint64 currentOutboxId(const QTableWidget* list);

} // namespace corvane::mailwindows
