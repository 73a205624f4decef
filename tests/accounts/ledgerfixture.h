/*
 * A test school's books, built only through the accounts module's own calls: Ledger wraps a TestDb
 * and its connection and adds students, one-guardian families, fees, terms, a sibling discount and
 * payments. Every amount goes through amount(), which reads it as US dollars whatever the settings
 * store says. Tests build the school first (terms and fees, then families), then issue invoices
 * and pay them. invoiceOf fetches a payer's current invoice for a term so that tests can check it
 * or pay against it.
 */
#pragma once

// A small school for the accounts' tests: students, families, fees and
// terms put in with the accounts' own calls, amounts typed as an office
// would type them.

#include "invoicing.h"
#include "money.h"
#include "payers.h"
#include "payments.h"
#include "schedule.h"
#include "testdb.h"

#include <QLocale>

namespace corvane::test {

struct Ledger {
    // conn refers to db's connection, so the TestDb must outlive the Ledger.
    explicit Ledger(TestDb& db) : db(db), conn(*db.conn()) {}

    TestDb& db;
    Connection& conn;
    // Fixed US dollars with two decimals, so that typed amounts parse the same whatever currency
    // the settings store holds.
    accounts::CurrencyFormat dollars = [] {
        accounts::CurrencyFormat f =
            accounts::CurrencyFormat::ofLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        f.symbol = QStringLiteral("$");
        f.decimals = 2;
        return f;
    }();

    accounts::Money amount(const QString& typed) const
    {
        // For example, "1000" and "450.00" are both read as dollars, even in a test that prints
        // euros.
        return accounts::parseAmount(typed, dollars);
    }

    qint64 student(const QString& first, const QString& level, const QDate& born = QDate())
    {
        // Every student's last name is "Pupil", so names print as "Anna Pupil". An invalid date
        // stores a null date of birth.
        return db.addStudent(
            {{"First Name", first},
             {"Last Name", "Pupil"},
             {"Level", level},
             {"Date of Birth",
              born.isValid() ? QVariant(born.toString(Qt::ISODate)) : QVariant()}});
    }

    // A family of one guardian billed for these students.
    qint64 family(const QString& name, const QVector<qint64>& children)
    {
        // The guardian's last name is the family name, and the family is created with that one
        // guardian.
        const qint64 g = db.addGuardian({{"Last Name", name}});
        const qint64 payer = accounts::createFamily(conn, {g}, name);
        for (qint64 c : children)
            accounts::setPayer(conn, c, payer);
        return payer;
    }

    // A per-term fee unless told otherwise; levels stay empty unless given.
    qint64 fee(const QString& name, const QString& typed,
               accounts::Frequency frequency = accounts::Frequency::PerTerm,
               const QStringList& levels = {})
    {
        accounts::FeeItem f;
        f.name = name;
        f.amount = amount(typed);
        f.frequency = frequency;
        f.levels = levels;
        return accounts::saveFeeItem(conn, f);
    }

    qint64 term(const QString& name, const QDate& starts, const QDate& ends, const QDate& due)
    {
        accounts::Term t;
        t.name = name;
        t.starts = starts;
        t.ends = ends;
        t.due = due;
        return accounts::saveTerm(conn, t);
    }

    qint64 siblingRule(const QString& second, const QString& thirdOn)
    {
        accounts::Discount d;
        d.kind = accounts::Discount::Kind::Sibling;
        // The C locale reads "10" and "20" the same in any default locale.
        d.second = accounts::parsePercent(second, QLocale::c());
        d.thirdOn = accounts::parsePercent(thirdOn, QLocale::c());
        return accounts::saveDiscount(conn, d);
    }

    qint64 pay(qint64 payer, const QString& typed, const QDate& on, qint64 invoice = 0)
    {
        accounts::PaymentInput p;
        p.payer = payer;
        p.amount = amount(typed);
        p.date = on;
        p.method = QStringLiteral("Cash");
        // 0 unless the caller names the invoice the payment settles.
        p.invoice = invoice;
        return accounts::recordPayment(conn, p);
    }

    // The invoice a payer got for a term.
    accounts::Invoice invoiceOf(qint64 payer, qint64 termId)
    {
        // Cancelled invoices are skipped, and the full invoice is loaded by ID. A default Invoice
        // is returned when the payer has none for the term.
        for (const accounts::Invoice& i : accounts::invoicesOf(conn, payer))
            if (i.term == termId && i.status != accounts::InvoiceStatus::Cancelled)
                return accounts::invoice(conn, i.id);
        return {};
    }
};

} // namespace corvane::test
