// A search over the list's columns reads a kept, folded copy of each row's
// text. These tests hold it to the filter's own answer, row by row, through
// every way the rows change.
#include "connection.h"
#include "filterexpression.h"
#include "moddatabase.h"
#include "recordset.h"
#include "searchfilter.h"
#include "testdb.h"

#include <QDate>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

// The rows the filter itself passes, tried one by one.
std::vector<int> filterAnswer(Recordset& rs, const QString& filterText)
{
    const FilterExpression filter(filterText, rs.fieldNames());
    std::vector<int> passed;
    const auto& rows = rs.rows()->rows;
    for (int i = 0; i < int(rows.size()); ++i)
        if (!rows[size_t(i)].deleted && filter.matches(rows[size_t(i)].values))
            passed.push_back(i);
    return passed;
}

// The record set's search and the filter agree, and `expected` rows pass.
void expectSearch(Recordset& rs, const QString& text, int expected,
                  const QStringList& columns = searchColumns(), bool byWords = false)
{
    const QString filter =
        byWords ? composeWordsFilter(columns, text) : composeLikeFilter(columns, text);
    rs.setFilter(filter);
    QCOMPARE(rs.visibleRows(), filterAnswer(rs, filter));
    QCOMPARE(rs.recordCount(), expected);
}

RecordsetPtr select(TestDb& db, const QString& table)
{
    return SelectRecords(table, db.conn(), QString(), QStringLiteral("*"), adUseClient,
                         adOpenStatic, adLockOptimistic);
}

} // namespace

class TestKeptSearch : public QObject {
    Q_OBJECT

private slots:
    void findsWhatTheFilterFinds_data();
    void findsWhatTheFilterFinds();
    void followsTheRowsAsTheyChange();
    void aPreparedListFindsTheSame();
    void aListPreparedInTheBackgroundFindsTheSame_data();
    void aListPreparedInTheBackgroundFindsTheSame();
};

void TestKeptSearch::findsWhatTheFilterFinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("byWords");
    QTest::newRow("accents left out") << u"emile"_qs << 2 << false;
    QTest::newRow("letter case") << u"MULLER"_qs << 1 << false;
    QTest::newRow("typed with an accent") << u"Zoë"_qs << 1 << false;
    QTest::newRow("sharp s") << u"straße"_qs << 1 << false;
    QTest::newRow("greek") << u"ΣΟΦΙΑ"_qs << 1 << false;
    QTest::newRow("outside the basic plane") << u"🎉"_qs << 1 << false;
    QTest::newRow("a birth date as the list shows it") << u"2011"_qs << 1 << false;
    QTest::newRow("not across two cells") << u"nguyenli"_qs << 0 << false;
    QTest::newRow("not across the gap between cells") << u"n\uFFFFl"_qs << 0 << false;
    QTest::newRow("a quote") << u"o'neil"_qs << 1 << false;
    QTest::newRow("pattern characters as text") << u"50%"_qs << 1 << false;
    QTest::newRow("nothing") << u"qxzvj"_qs << 0 << false;
    // Search as you type: every word in one of the columns.
    QTest::newRow("words: a full name") << u"Anna Smith"_qs << 1 << true;
    QTest::newRow("words: any order, any column") << u"chess  ANNA"_qs << 1 << true;
    QTest::newRow("words: across two cells") << u"nguyen li"_qs << 1 << true;
    QTest::newRow("words: accents and a city") << u"garcia zoe straße"_qs << 1 << true;
    QTest::newRow("words: one nobody has") << u"smith qxzvj"_qs << 0 << true;
    QTest::newRow("words: a star is a star") << u"a*"_qs << 1 << true;
    QTest::newRow("words: a question mark is itself") << u"math?"_qs << 0 << true;
    QTest::newRow("words: and is found") << u"maths?"_qs << 1 << true;
    QTest::newRow("button: a star is any run") << u"a*"_qs << 5 << false;
    QTest::newRow("button: a question mark is any character") << u"math?"_qs << 1 << false;
}

void TestKeptSearch::findsWhatTheFilterFinds()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QFETCH(bool, byWords);
    TestDb db;
    db.addStudent({{"Last Name", "Smith"}, {"First Name", "Anna"}, {"Notes", "Likes chess"}});
    db.addStudent(
        {{"Last Name", "O'Neil"}, {"First Name", "ÉMILE"}, {"Date of Birth", QDate(2011, 12, 31)}});
    db.addStudent({{"Last Name", "Nguyen"}, {"First Name", "Li"}, {"Notes", "🎉 party"}});
    db.addStudent({{"First Name", "émile"}, {"Allergies", "50% off"}});
    db.addStudent({{"Last Name", "García-Müller"}, {"First Name", "Zoë"}, {"City", "Straße"}});
    db.addStudent({{"Last Name", "Σοφία"}, {"E-mail Address", "sofia@example.org"}});
    db.addStudent({{"Notes", QVariant()}});
    db.addStudent({{"First Name", "Kit"}, {"Notes", "Rated A* in maths?"}});
    auto rs = select(db, u"[Students Extended]"_qs);
    expectSearch(*rs, text, expected, searchColumns(), byWords);
}

void TestKeptSearch::followsTheRowsAsTheyChange()
{
    TestDb db;
    db.addStudent({{"Last Name", "Adams"}, {"First Name", "Zoe"}});
    db.addStudent({{"Last Name", "Baker"}, {"First Name", "Al"}});
    // Edited where the student window edits, over the columns it shows.
    auto rs = select(db, u"[Students]"_qs);
    const auto expectSearch = [&](Recordset& set, const QString& text, int expected) {
        ::expectSearch(set, text, expected,
                       {u"Last Name"_qs, u"First Name"_qs, u"Notes"_qs, u"City"_qs});
    };
    expectSearch(*rs, u"adams"_qs, 1); // the text is kept from here on

    // An edit: the new text is found and the old one no longer.
    rs->setFilter(QString());
    rs->moveFirst();
    QCOMPARE(rs->value("Last Name").toString(), u"Adams"_qs);
    rs->setValue("Last Name", u"Émery"_qs);
    rs->update();
    expectSearch(*rs, u"adams"_qs, 0);
    expectSearch(*rs, u"emery"_qs, 1);

    // A new row.
    rs->setFilter(QString());
    rs->addNew();
    rs->setValue("Last Name", u"Carter"_qs);
    rs->setValue("First Name", u"Adamo"_qs);
    rs->update();
    expectSearch(*rs, u"adam"_qs, 1);

    // A change rolled back puts the kept text back with the rows.
    const Recordset::Snapshot before = rs->snapshot();
    rs->setFilter(QString());
    rs->moveFirst();
    rs->setValue("Last Name", u"Zimmer"_qs);
    rs->update();
    expectSearch(*rs, u"zimmer"_qs, 1);
    rs->restore(before);
    expectSearch(*rs, u"zimmer"_qs, 0);
    expectSearch(*rs, u"emery"_qs, 1);

    // A deleted row is not found.
    rs->setFilter(QString());
    rs->moveFirst();
    rs->deleteCurrent();
    expectSearch(*rs, u"emery"_qs, 0);

    // Many edits of one row leave old texts behind until the kept buffer is
    // compacted; the answers stay the same across that.
    for (int i = 0; i < 12; ++i) {
        rs->setFilter(QString());
        rs->moveFirst();
        rs->setValue("Notes", QString(200, QChar(u'a' + i % 26)) + QString::number(i));
        rs->update();
        expectSearch(*rs, QString::number(i), 1);
    }
    expectSearch(*rs, u"baker"_qs, 1);
    expectSearch(*rs, u"adamo"_qs, 1);
}

void TestKeptSearch::aPreparedListFindsTheSame()
{
    TestDb db;
    for (int i = 0; i < 90; ++i)
        db.addStudent({{"Last Name", i % 3 ? u"Müller"_qs : u"Smith"_qs},
                       {"First Name", QString::number(i)}});
    auto rs = select(db, u"[Students Extended]"_qs);
    rs->prepareSearch(searchColumns());
    expectSearch(*rs, u"muller"_qs, 60);
    expectSearch(*rs, u"smith"_qs, 30);
}

void TestKeptSearch::aListPreparedInTheBackgroundFindsTheSame_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("sought");
    QTest::addColumn<int>("expected");
    QTest::newRow("none") << ""
                          << "muller" << 1000;
    QTest::newRow("a row changed") << "change"
                                   << "zebedee" << 1;
    QTest::newRow("a row deleted") << "delete"
                                   << "smith" << 499;
}

// The texts are made on another thread while the list is already in use: a
// search at once, and one after a row changed at once, find what the filter
// finds.
void TestKeptSearch::aListPreparedInTheBackgroundFindsTheSame()
{
    QFETCH(QString, change);
    QFETCH(QString, sought);
    QFETCH(int, expected);
    TestDb db;
    db.conn()->begin();
    for (int i = 0; i < 1500; ++i)
        db.addStudent({{"Last Name", i % 3 ? u"Müller"_qs : u"Smith"_qs},
                       {"First Name", QString::number(i)}});
    db.conn()->commit();
    auto rs = select(db, u"[Students Extended]"_qs);
    rs->prepareSearchInBackground(searchColumns());
    if (change == "change") {
        rs->setFilter(composeLikeFilter(searchColumns(), u"muller"_qs));
        rs->moveLast();
        rs->setValue("First Name", u"Zebedee"_qs);
        rs->update();
    } else if (change == "delete") {
        rs->setFilter(composeLikeFilter(searchColumns(), u"smith"_qs));
        rs->moveFirst();
        rs->deleteCurrent();
    }
    expectSearch(*rs, sought, expected);
    expectSearch(*rs, u"muller"_qs, 1000);
}

QTEST_GUILESS_MAIN(TestKeptSearch)
#include "tst_keptsearch.moc"
