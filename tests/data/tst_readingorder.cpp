// Rows put into the order of a register: the fast way (rows already in order
// kept, the others sorted by keys and merged in) against a plain stable sort
// with Qt's collator, on inputs in every kind of order.
#include "readingorder.h"
#include "recordset.h"

#include <QCollator>
#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>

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
// null first in an ascending column), then by one that does not, then as
// they came.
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
        const int r = byTerms(blind, a, b);
        return r != 0 ? r < 0 : byTerms(cased, a, b) < 0;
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
    // Ties keep the order they came in, so compare against a stable sort of
    // the same arrival.
    QCOMPARE(ids(set.rows), ids(expectedOrder(rows, terms, columns)));
}

QTEST_GUILESS_MAIN(TestReadingOrder)
#include "tst_readingorder.moc"
