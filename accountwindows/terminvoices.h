#pragma once

// The invoices issued for one term, as the Invoices window lists them:
// read in one statement, since a large school's term is tens of thousands
// of invoices.

#include "invoicing.h"

namespace corvane::accountwindows {

struct TermInvoice {
    qint64 id = 0;
    QString number;
    QString family;
    accounts::Money total;
    accounts::InvoiceStatus status = accounts::InvoiceStatus::Issued;
};

// In number order.
QVector<TermInvoice> termInvoices(Connection& conn, qint64 term);

} // namespace corvane::accountwindows
