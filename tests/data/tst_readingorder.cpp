// Rows put into the order of a register: the fast way (rows already in order
// kept, the others sorted by keys and merged in) against a plain stable sort
// with Qt's collator, on inputs in every kind of order.
#include "readingorder.h"
#include "recordset.h"

#include <QCollator>
#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>
#include <random>

using namespace corvane;

Q_DECLARE_METATYPE(corvane::OrderTerm)

namespace {

// Names and levels with accents, letter case, numbers, punctuation, empty
// texts and nulls, many of them repeated.
QVariant pick(QRandomGenerator& random, const QStringList& pool)
{
    const int i = int(random.bounded(pool.size() + 2));
    if (i == pool.size())
        return QVariant(); // null
    if (i == pool.size() + 1)
        return QString();
    return pool[i];
}

std::vector<RecordsetRows::Row> generated(int count, quint32 seed)
{
    const QStringList names = {"Émile",    "emile",      "Emile",      "Zoë",        "zoe",
                               "Łoś",      "Lopez",      "Öztürk",     "Wiśniewski", "amy",
                               "Amy",      "O'Neil",     "Oakes",      "Smith",      "Smith-Jones",
                               "Smith, B", "de la Cruz", "De La Cruz", "Ørsted",     "Zuniga"};
    const QStringList levels = {"Grade 9", "Grade 10", "grade 10", "Élan", "élan", "Elan", "A"};
    QRandomGenerator random(seed);
    std::vector<RecordsetRows::Row> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({{QVariant(qint64(i)), pick(random, levels), pick(random, names)}, false});
    return rows;
}

// Compares two rows term by term (a null before any text in an ascending
// column), each text pair by `compareText`.
template <typename CompareText>
int compareByTerms(const RecordsetRows::Row& a, const RecordsetRows::Row& b,
                   const OrderTerms& terms, const QStringList& columns, CompareText compareText)
{
    for (const OrderTerm& term : terms) {
        const int c = int(columns.indexOf(term.column));
        const QVariant& va = a.values[c];
        const QVariant& vb = b.values[c];
        int r = int(va.isValid()) - int(vb.isValid());
        if (r == 0 && va.isValid())
            r = compareText(va.toString(), vb.toString());
        if (r != 0)
            return term.descending ? -r : r;
    }
    return 0;
}

// The order expected: column by column by a collator that ignores case (a
// null first in an ascending column), then by one that does not, then by ID
// (the first column): never as they came.
std::vector<RecordsetRows::Row> expectedOrder(std::vector<RecordsetRows::Row> rows,
                                              const OrderTerms& terms, const QStringList& columns)
{
    QCollator blind(QLocale(QLocale::English, QLocale::UnitedStates));
    blind.setCaseSensitivity(Qt::CaseInsensitive);
    blind.setNumericMode(true);
    QCollator cased(QLocale(QLocale::English, QLocale::UnitedStates));
    cased.setNumericMode(true);
    auto byTerms = [&](const QCollator& collator, const RecordsetRows::Row& a,
                       const RecordsetRows::Row& b) {
        return compareByTerms(a, b, terms, columns, [&](const QString& x, const QString& y) {
            return collator.compare(x, y);
        });
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        int r = byTerms(blind, a, b);
        if (r == 0)
            r = byTerms(cased, a, b);
        return r != 0 ? r < 0 : a.values[0].toLongLong() < b.values[0].toLongLong();
    });
    return rows;
}

QList<qint64> ids(const std::vector<RecordsetRows::Row>& rows)
{
    QList<qint64> out;
    for (const auto& row : rows)
        out << row.values[0].toLongLong();
    return out;
}

} // namespace

class TestReadingOrder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void matchesAPlainSortByCollator_data();
    void matchesAPlainSortByCollator();
    void rowsWithoutAnIdTieByTheirOtherColumns();
};

void TestReadingOrder::matchesAPlainSortByCollator_data()
{
    QTest::addColumn<OrderTerms>("terms");
    QTest::addColumn<QString>("arrival");
    const OrderTerms byName = {{"Name", false}};
    const OrderTerms byLevelName = {{"Level", false}, {"Name", false}};
    const OrderTerms byLevelDownName = {{"Level", true}, {"Name", false}};
    for (const char* arrival : {"shuffled", "code points", "reversed", "in order"}) {
        QTest::addRow("name, %s", arrival) << byName << arrival;
        QTest::addRow("level and name, %s", arrival) << byLevelName << arrival;
        QTest::addRow("level descending and name, %s", arrival) << byLevelDownName << arrival;
    }
}

void TestReadingOrder::matchesAPlainSortByCollator()
{
    QFETCH(OrderTerms, terms);
    QFETCH(QString, arrival);
    const QStringList columns = {"ID", "Level", "Name"};
    std::vector<RecordsetRows::Row> rows = generated(600, 7);
    const std::vector<RecordsetRows::Row> expected = expectedOrder(rows, terms, columns);
    // How the rows come: SQLite's own order by code points is nearly the
    // collation's; the others are far from it.
    if (arrival == "code points") {
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
            return compareByTerms(a, b, terms, columns, [](const QString& x, const QString& y) {
                       return x.compare(y, Qt::CaseInsensitive);
                   }) < 0;
        });
    } else if (arrival == "reversed") {
        rows = expected;
        std::reverse(rows.begin(), rows.end());
    } else if (arrival == "in order") {
        rows = expected;
    }
    RecordsetRows set;
    set.columns = columns;
    set.kinds = {ColumnKind::Integer, ColumnKind::Text, ColumnKind::Text};
    set.rows = rows;
    QVERIFY(sortRowsByCollation(set, terms));
    // However they came, rows of equal names come out in one order: the one
    // a server and a file give alike.
    QCOMPARE(ids(set.rows), ids(expected));
}

// Rows without an ID (a report's own columns) tie by their other columns, so
// two students of one name come in one order whatever order they arrived in.
void TestReadingOrder::rowsWithoutAnIdTieByTheirOtherColumns()
{
    const OrderTerms byName = {{"Name", false}};
    std::vector<RecordsetRows::Row> rows;
    QRandomGenerator random(11);
    const QStringList cities = {"Springfield", "Austin", "austin", "Zürich", "Boston"};
    for (int i = 0; i < 200; ++i)
        rows.push_back({{pick(random, {"Jürgen Harris", "jürgen harris", "Ann Lee"}),
                         pick(random, cities), QVariant(qint64(random.bounded(3)))},
                        false});
    const auto sortedFrom = [&](std::vector<RecordsetRows::Row> arrival) {
        RecordsetRows set;
        set.columns = {"Name", "City", "Number"};
        set.kinds = {ColumnKind::Text, ColumnKind::Text, ColumnKind::Integer};
        set.rows = std::move(arrival);
        [&] { QVERIFY(sortRowsByCollation(set, byName)); }();
        QStringList out;
        for (const auto& row : set.rows)
            out << row.values[0].toString() + "|" + row.values[1].toString() + "|" +
                       row.values[2].toString();
        return out;
    };
    const QStringList first = sortedFrom(rows);
    std::reverse(rows.begin(), rows.end());
    QCOMPARE(sortedFrom(rows), first);
    std::shuffle(rows.begin(), rows.end(), std::mt19937(5));
    QCOMPARE(sortedFrom(rows), first);
}

QTEST_GUILESS_MAIN(TestReadingOrder)
#include "tst_readingorder.moc"
