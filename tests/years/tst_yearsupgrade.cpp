// A register from before the school years, a file or a server, is upgraded
// with one year, the one under way, in which every student still at the
// school has the level and room stored now; one who left before it began is
// not in it.
#include "connection.h"
#include "moddatabase.h"
#include "schoolyears.h"
#include "serverschema.h"
#include "testdb.h"
#include "testserver.h"

#include <QFile>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

QString olderServerSchema()
{
    QFile f(QStringLiteral(CORVANE_TEST_FIXTURES "/schema-postgresql-before-history.sql"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("the older server schema is missing from the fixtures");
    return QString::fromUtf8(f.readAll());
}

// "Level Room" of each student in the year, by last name.
QStringList placesIn(Connection& conn, qint64 year)
{
    QStringList out;
    Statement st(conn, "SELECT s.\"Last Name\", y.\"Level\", y.\"Room\" FROM \"Student Years\" y "
                       "JOIN \"Students\" s ON s.\"ID\" = y.\"Student\" WHERE y.\"Year\" = ? "
                       "ORDER BY s.\"Last Name\"");
    st.bindAll({year});
    while (st.step())
        out << QStringList(
                   {st.column(0).toString(), st.column(1).toString(), st.column(2).toString()})
                   .join(u' ');
    return out;
}

// The year the upgrade makes holds the real today: the schema's own
// statement reads the server's or the file's clock.
void checkTheYear(Connection& conn)
{
    const QList<years::SchoolYear> all = years::schoolYears(conn);
    QCOMPARE(all.size(), 1);
    const years::SchoolYear expected = years::yearHolding(QDate::currentDate());
    QCOMPARE(all[0].name, expected.name);
    QCOMPARE(all[0].starts, expected.starts);
    QCOMPARE(all[0].ends, expected.ends);
    QCOMPARE(placesIn(conn, all[0].id), QStringList({"Able Grade 1 A", "Baker Grade 2 B"}));
}

} // namespace

class TestYearsUpgrade : public QObject {
    Q_OBJECT

private slots:
    void olderFileGetsThisYear();
    void olderServerGetsThisYear();
    void emptyRegisterGetsItsYearWhenAsked();
};

void TestYearsUpgrade::olderFileGetsThisYear()
{
    TestDb db;
    Connection& c = *db.conn();
    for (const char* table :
         {"Level Order", "School Years", "Student Years", "Year Steps", "Year Step Students"})
        c.exec(QStringLiteral("DROP TABLE ") + quoteIdentifier(QString::fromLatin1(table)));
    db.addStudent({{"Last Name", "Able"}, {"Level", "Grade 1"}, {"Room", "A"}});
    db.addStudent({{"Last Name", "Baker"}, {"Level", "Grade 2"}, {"Room", "B"}});
    const qint64 gone = db.addStudent({{"Last Name", "Gone"}, {"Level", "Grade 6"}});
    db.insert("Students Left", {{"Student", gone}, {"Left On", "2001-07-31"}});
    QVERIFY(!c.hasTable("School Years"));
    UpgradeDatabase(db.path());
    QVERIFY(c.hasTable("School Years"));
    checkTheYear(c);
    // A second start changes nothing.
    UpgradeDatabase(db.path());
    QCOMPARE(db.count("School Years"), 1);
    QCOMPARE(db.count("Student Years"), 2);
}

void TestYearsUpgrade::olderServerGetsThisYear()
{
    TestServer server;
    QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
    const QString uri = server.createDatabase();
    QVERIFY2(!uri.isEmpty(), qPrintable(server.error()));
    const QString name = uri.section('/', 3).section('?', 0, 0);
    QVERIFY2(server.psql(name, olderServerSchema()), qPrintable(server.error()));
    QVERIFY(server.psql(name, "INSERT INTO \"Students\" (\"Last Name\", \"Level\", \"Room\") "
                              "VALUES ('Able', 'Grade 1', 'A'), ('Baker', 'Grade 2', 'B')"));
    auto conn = Connection::openServer(uri);
    QCOMPARE(serverSchemaVersion(*conn), currentServerSchemaVersion());
    checkTheYear(*conn);
    // The next desk to connect leaves it as it is.
    auto again = Connection::openServer(uri);
    QCOMPARE(again->scalar("SELECT count(*) FROM \"Student Years\"").toInt(), 2);
}

void TestYearsUpgrade::emptyRegisterGetsItsYearWhenAsked()
{
    TestDb db;
    QCOMPARE(db.count("School Years"), 0);
    db.addStudent({{"Last Name", "Able"}, {"Level", "Grade 1"}, {"Room", "A"}});
    const years::SchoolYear year = years::currentYear(*db.conn(), QDate(2030, 3, 1));
    QCOMPARE(year.name, QString("2029-2030"));
    QCOMPARE(year.starts, QDate(2029, 9, 1));
    QCOMPARE(placesIn(*db.conn(), year.id), QStringList({"Able Grade 1 A"}));
    QCOMPARE(years::currentYear(*db.conn(), QDate(2031, 3, 1)).id, year.id);
}

QTEST_MAIN(TestYearsUpgrade)
#include "tst_yearsupgrade.moc"
