/*
 * Turns outbox entries into a read-only table with one row per entry. States and UTC times become
 * readable text, and each row's first cell keeps the entry's id under Qt::UserRole, which
 * currentOutboxId reads back. fillOutboxList reads that id before clearing the table, so the same
 * entry stays selected after a refill. setUpOutboxList is called once, before any fill, to give
 * the six columns that fill writes.
 */
#include "outboxlist.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QTableWidget>
#include <QTimeZone>

namespace corvane::mailwindows {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("OutboxList", text);
}

} // namespace

QString stateText(const QString& state)
{
    if (state == QLatin1String("queued"))
        return tr("Queued");
    if (state == QLatin1String("sending"))
        return tr("Being handed over");
    if (state == QLatin1String("sent"))
        return tr("Sent");
    if (state == QLatin1String("failed"))
        return tr("Failed");
    if (state == QLatin1String("unsure"))
        return tr("Unsure");
    // An unknown state is shown as its raw text rather than blank.
    return state;
}

QString timeText(const QString& isoUtc)
{
    if (isoUtc.isEmpty())
        return QString();
    QDateTime time = QDateTime::fromString(isoUtc, Qt::ISODate);
    // A string that does not parse is shown as given.
    if (!time.isValid())
        return isoUtc;
    // A time with no offset or Z parses as local, so it is relabelled as UTC before conversion;
    // "…T09:00" is read as 09:00 UTC and then shifted to the user's zone.
    if (time.timeSpec() == Qt::LocalTime)
        time.setTimeSpec(Qt::UTC);
    return QLocale().toString(time.toLocalTime(), QLocale::ShortFormat);
}

void setUpOutboxList(QTableWidget* list)
{
    list->setColumnCount(6);
    list->setHorizontalHeaderLabels({tr("Queued"), tr("State"), tr("Recipient"), tr("Subject"),
                                     tr("Sent"), tr("Server's Answer")});
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->setWordWrap(false);
}

void fillOutboxList(QTableWidget* list, const QList<mail::OutboxEntry>& entries)
{
    // This must be read before setRowCount(0) deletes the items that hold the ids.
    const qint64 current = currentOutboxId(list);
    list->setRowCount(0);
    list->setRowCount(int(entries.size()));
    for (int row = 0; row < entries.size(); ++row) {
        const mail::OutboxEntry& e = entries[row];
        const QStringList cells{timeText(e.queued), stateText(e.state), e.recipient,
                                e.subject,          timeText(e.sent),   e.answer};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 0)
                item->setData(Qt::UserRole, e.id);
            list->setItem(row, c, item);
        }
        if (e.id == current)
            list->selectRow(row);
    }
    // Widths are first fitted to the text, then columns 2 and 3 (recipient and subject) are held
    // to at most 260 pixels.
    list->resizeColumnsToContents();
    // A long answer or subject is read in full in its tooltip, not by
    // widening the window.
    for (int c = 2; c < 4; ++c)
        list->setColumnWidth(c, qMin(list->columnWidth(c), 260));
}

qint64 currentOutboxId(const QTableWidget* list)
{
    const int row = list->currentRow();
    // No current row, or a row with no first-column item, gives 0.
    if (row < 0 || !list->item(row, 0))
        return 0;
    return list->item(row, 0)->data(Qt::UserRole).toLongLong();
}

} // namespace corvane::mailwindows
