#pragma once

// The fee schedule: fee items, terms and discounts, read and written as
// plain values, so a window over them is a form and a list.

#include "connection.h"
#include "money.h"

#include <QDate>
#include <QStringList>
#include <QVector>

namespace corvane::accounts {

enum class Frequency { Once, PerMonth, PerTerm };
QString frequencyName(Frequency f); // "once", "month", "term" as stored
Frequency frequencyFromName(const QString& name);

struct FeeItem {
    qint64 id = 0; // 0: not stored yet
    QString name;
    Money amount;
    QStringList levels; // empty: every student
    Frequency frequency = Frequency::PerTerm;
    bool appliesTo(const QString& level) const;
};

struct Term {
    qint64 id = 0;
    QString name;
    QDate starts;
    QDate ends;
    QDate due;
    // Calendar months the term touches, the quantity of a monthly fee.
    int months() const;
};

struct Discount {
    enum class Kind { Sibling, Student };
    qint64 id = 0;
    Kind kind = Kind::Sibling;
    qint64 student = 0;    // Student only
    qint64 second = 0;     // Sibling: hundredths of a percent off the second child
    qint64 thirdOn = 0;    // Sibling: off the third and every later child
    qint64 percent = 0;    // Student: hundredths of a percent, or
    Money amount;          // Student: a fixed amount off each invoice
    QVector<qint64> items; // fee items it is taken off; empty: all
    bool covers(qint64 feeItem) const { return items.isEmpty() || items.contains(feeItem); }
};

// Each checks the values (a name, an amount not negative, dates in order,
// a percentage up to 100 %), throws AppError with a message fit to show and
// writes nothing when one is wrong; otherwise inserts (id 0) or updates,
// and returns the row's ID.
qint64 saveFeeItem(Connection& conn, const FeeItem& item);
qint64 saveTerm(Connection& conn, const Term& term);
qint64 saveDiscount(Connection& conn, const Discount& discount);

// Removes a fee item or a discount: an issued invoice keeps its lines as
// they were. A term is removed only while no invoice names it (else
// AppError, and nothing is removed).
void removeFeeItem(Connection& conn, qint64 id);
void removeDiscount(Connection& conn, qint64 id);
void removeTerm(Connection& conn, qint64 id);

QVector<FeeItem> feeItems(Connection& conn);
QVector<Term> terms(Connection& conn);
// Throws AppError when there is no such term.
Term term(Connection& conn, qint64 id);
QVector<Discount> discounts(Connection& conn);

} // namespace corvane::accounts
