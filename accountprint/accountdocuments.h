#pragma once
// The accounts' printed documents, laid out as report pages, so that the
// report preview shows, prints and exports them like any report: invoices
// (a draft shows "DRAFT" and no number), credit notes, receipts, a family's
// statement with its running balance, reminder letters and the arrears list.

#include "connection.h"
#include "invoicing.h"
#include "pagemodel.h"
#include "reminders.h"

#include <QDate>
#include <QString>
#include <vector>

namespace corvane::accountprint {

struct Document {
    QString title; // the preview's caption and the PDF's title
    std::vector<reports::Page> pages;
};

// An issued (or cancelled) invoice with its number. Throws AppError when
// there is no such invoice.
Document invoiceDocument(Connection& conn, qint64 invoiceId);
// A dry run's invoice of `term`: "DRAFT" on it, no number.
Document draftInvoiceDocument(Connection& conn, const accounts::DraftInvoice& draft,
                              const accounts::Term& term);
// The receipt of a payment (or of its reversal). Throws AppError when there
// is no such payment.
Document receiptDocument(Connection& conn, qint64 paymentId);
// Every invoice, credit note, payment and reversal of the payer up to
// `today`, oldest first, with the balance after each. Throws AppError when
// there is no such payer.
Document statementDocument(Connection& conn, qint64 payer, const QDate& today);
// One letter per family of the run, each starting on a page of its own,
// with the level's text; give a run of one family for that family's PDF.
Document reminderLetters(Connection& conn, const QVector<accounts::ReminderLetter>& run,
                         const QDate& today);
// Every family that owes, the longest overdue first, as a report.
Document arrearsReport(Connection& conn, const QDate& today);

} // namespace corvane::accountprint
