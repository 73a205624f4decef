// The sample-data generator: the rows it promises, the same rows for the same
// seed, and a large generated list read back exactly through the record set.
#include "apperror.h"
#include "connection.h"
#include "moddatabase.h"
#include "sampledata.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <sqlite3.h>

using namespace corvane;

namespace {

// A new database file filled with `students` students.
QString generated(const QTemporaryDir& dir, const QString& name, int students, quint32 seed,
                  SampleDataCounts* counts = nullptr)
{
    // The file sits inside the temporary directory, so the returned path is usable only while the
    // caller's QTemporaryDir is alive; it removes the directory and everything in it when it goes
    // out of scope.
    const QString path = dir.path() + QLatin1Char('/') + name;
    // The file is created first because fillSampleData refuses a path with no file behind it, as
    // refusesAFileThatHoldsData shows.
    createDatabaseFile(path);
    const SampleDataCounts n = fillSampleData(path, students, seed);
    // Callers that only need the file pass no counts pointer, and the generator's tally is then
    // dropped.
    if (counts)
        *counts = n;
    return path;
}

// Runs a one-value query and reads it as a 64-bit integer, so counts compare directly with qint64
// expectations.
qint64 count(const ConnectionPtr& conn, const QString& sql)
{
    return conn->scalar(sql).toLongLong();
}

// Every row of every table, with the storage class of each value, as one digest.
QByteArray digest(const QString& path)
{
    // Opens its own connection, so two databases can be digested one after the other and compared
    // as plain byte arrays.
    auto conn = Connection::open(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The tables are listed in a fixed order and each is read in rowid order, so the digest
    // depends only on the rows and the order they were inserted, not on query plans.
    for (const char* table : {"Students", "Guardians", "Students and Guardians",
                              "Student Attendance", "Financial", "Levels"}) {
        Statement st(*conn, QStringLiteral("SELECT * FROM ") + quoteIdentifier(table) +
                                QStringLiteral(" ORDER BY rowid"));
        while (st.step()) {
            for (int i = 0; i < st.columnCount(); ++i) {
                const QVariant v = st.column(i);
                // The storage class goes in before the text, so an integer 1 and a text "1" give
                // different digests even though both print as "1".
                hash.addData(QByteArray::number(sqlite3_column_type(st.raw(), i)));
                hash.addData(v.toString().toUtf8());
                // A separator byte after each value, and another after each row, keeps "ab","c"
                // and "a","bc" from hashing alike.
                hash.addData(QByteArrayView("\x1f", 1));
            }
            hash.addData(QByteArrayView("\x1e", 1));
        }
    }
    return hash.result();
}

} // namespace

// Qt Test runs each private slot as a test function; a slot ending in _data supplies the rows for
// the slot of the same name.
class TestSampleData : public QObject {
    Q_OBJECT

private slots:
    void rowsAsPromised_data();
    void rowsAsPromised();
    void sameSeedSameRows();
    void looksLikeARealRegister();
    void refusesAFileThatHoldsData();
    void recordSetReadsEveryValueExactly();
};

// The cases cover an empty register, the smallest registers where the guardian count rounds, an
// odd count, and a school-sized one.
void TestSampleData::rowsAsPromised_data()
{
    QTest::addColumn<int>("students");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("none") << 0 << 1u;
    QTest::newRow("one student, one guardian") << 1 << 1u;
    QTest::newRow("two students, two guardians") << 2 << 7u;
    QTest::newRow("odd number") << 37 << 42u;
    QTest::newRow("a school") << 1500 << 3u;
}

void TestSampleData::rowsAsPromised()
{
    QFETCH(int, students);
    QFETCH(quint32, seed);
    QTemporaryDir dir;
    SampleDataCounts n;
    const QString path = generated(dir, "rows.mdb", students, seed, &n);
    auto conn = Connection::open(path);

    // Guardians are expected at 80% of students, rounded, and at least one whenever there is any
    // student: 1 gives 0.8 then 1, 2 gives 1.6 then 2, 37 gives 29.6 then 30, 1500 gives 1200, and
    // 0 stays 0.
    const qint64 guardians = students == 0 ? 0 : std::max<qint64>(1, std::lround(students * 0.8));
    QCOMPARE(count(conn, "SELECT count(*) FROM Students"), qint64(students));
    QCOMPARE(count(conn, "SELECT count(*) FROM Guardians"), guardians);
    QCOMPARE(qint64(n.students), qint64(students));
    QCOMPARE(qint64(n.guardians), guardians);
    // Each count the generator reports must match the rows actually in the file, not just a
    // planned number.
    QCOMPARE(qint64(n.links), count(conn, "SELECT count(*) FROM \"Students and Guardians\""));
    QCOMPARE(qint64(n.attendance), count(conn, "SELECT count(*) FROM \"Student Attendance\""));
    QCOMPARE(qint64(n.financial), count(conn, "SELECT count(*) FROM Financial"));
    QCOMPARE(qint64(n.levels), count(conn, "SELECT count(*) FROM Levels"));
    // Levels are expected even in the empty case, where no students or guardians exist.
    QVERIFY(n.levels > 0);

    // Every student has 1 to 3 guardians (no more than there are), and every
    // link, attendance and financial row belongs to a row that exists.
    const qint64 most = std::min<qint64>(3, guardians);
    // With one student there is one guardian, so most is 1 and the student must have exactly one
    // link; with no students the outer query has no rows and the check passes at once.
    QCOMPARE(count(conn, QString("SELECT count(*) FROM Students s WHERE (SELECT count(*) FROM "
                                 "\"Students and Guardians\" l WHERE l.StudentID = s.ID) "
                                 "NOT BETWEEN 1 AND %1")
                             .arg(most)),
             qint64(0));
    // A link is counted if either end is missing, so a link to a deleted or never-made student or
    // guardian fails the test.
    QCOMPARE(count(conn, "SELECT count(*) FROM \"Students and Guardians\" l WHERE NOT EXISTS "
                         "(SELECT 1 FROM Students s WHERE s.ID = l.StudentID) OR NOT EXISTS "
                         "(SELECT 1 FROM Guardians g WHERE g.ID = l.GuardianID)"),
             qint64(0));
    QCOMPARE(count(conn, "SELECT count(*) FROM \"Student Attendance\" a WHERE NOT EXISTS "
                         "(SELECT 1 FROM Students s WHERE s.ID = a.Student)"),
             qint64(0));
    QCOMPARE(count(conn, "SELECT count(*) FROM Financial f WHERE NOT EXISTS "
                         "(SELECT 1 FROM Students s WHERE s.ID = f.StudentID)"),
             qint64(0));
    // A student is not at school twice on one day.
    QCOMPARE(count(conn, "SELECT count(*) FROM (SELECT Student, \"Attendance Date\" FROM "
                         "\"Student Attendance\" GROUP BY 1, 2 HAVING count(*) > 1)"),
             qint64(0));

    // Student numbers look like S000123 and none is used twice.
    Statement st(*conn, "SELECT \"Student ID\" FROM Students WHERE \"Student ID\" <> ''");
    // Empty student numbers are left out by the query, so they may repeat; only numbers that are
    // present must be unique and well formed.
    QSet<QString> seen;
    // Static so the pattern is compiled once and shared by every data row of this test.
    static const QRegularExpression form("^S[0-9]{6}$");
    while (st.step()) {
        const QString id = st.column(0).toString();
        // The failing number is printed, so a bad form or a duplicate shows which value broke.
        QVERIFY2(form.match(id).hasMatch(), qPrintable(id));
        QVERIFY2(!seen.contains(id), qPrintable(id));
        seen.insert(id);
    }
}

void TestSampleData::sameSeedSameRows()
{
    QTemporaryDir dir;
    // Two files from the same seed, under different names, must give the same digest, which also
    // shows that the file name does not enter the rows.
    const QByteArray a = digest(generated(dir, "a.mdb", 300, 11));
    const QByteArray b = digest(generated(dir, "b.mdb", 300, 11));
    const QByteArray c = digest(generated(dir, "c.mdb", 300, 12));
    QCOMPARE(a, b);
    // A neighbouring seed must change at least one value in 300 students.
    QVERIFY(a != c);
}

// What makes the data worth loading: nulls, empty texts, accents and
// apostrophes, and birth dates spread over years.
void TestSampleData::looksLikeARealRegister()
{
    QTemporaryDir dir;
    // 3000 students with seed 5 is a register large enough that each rare case below is expected
    // to appear at least once.
    auto conn = Connection::open(generated(dir, "real.mdb", 3000, 5));
    QVERIFY(count(conn, "SELECT count(*) FROM Students WHERE \"First Name\" IS NULL") > 0);
    QVERIFY(count(conn, "SELECT count(*) FROM Students WHERE \"Last Name\" = ''") > 0);
    QVERIFY(count(conn, "SELECT count(*) FROM Students WHERE \"Allergies\" IS NOT NULL") > 0);
    QVERIFY(count(conn, "SELECT count(*) FROM Students WHERE \"Medications\" IS NOT NULL") > 0);
    QVERIFY(count(conn, "SELECT count(*) FROM Students WHERE \"Notes\" IS NOT NULL") > 0);
    // The doubled quote inside the SQL literal stands for one apostrophe, so this finds last names
    // containing one.
    QVERIFY(count(conn, "SELECT count(*) FROM Students WHERE \"Last Name\" LIKE '%''%'") > 0);
    // Text whose UTF-8 is longer than its characters holds letters beyond ASCII.
    QVERIFY(count(conn, "SELECT count(*) FROM Students WHERE length(CAST(\"First Name\" AS BLOB)) "
                        "> length(\"First Name\")") > 0);
    // Birth dates must fall in at least 14 different calendar years.
    QVERIFY(count(conn, "SELECT count(DISTINCT strftime('%Y', \"Date of Birth\")) FROM Students") >=
            14);
    // date() returns the canonical YYYY-MM-DD text, or NULL when it cannot parse the value; IS NOT
    // counts both a non-canonical date and an unparseable one as a mismatch.
    QCOMPARE(count(conn, "SELECT count(*) FROM Students WHERE \"Date of Birth\" IS NOT NULL AND "
                         "date(\"Date of Birth\") IS NOT \"Date of Birth\""),
             qint64(0));
    // Every link names a relationship, and attendance holds only the three statuses.
    QVERIFY(count(conn, "SELECT count(*) FROM \"Students and Guardians\"") > 0);
    QCOMPARE(count(conn, "SELECT count(*) FROM \"Students and Guardians\" WHERE Relationship IS "
                         "NULL OR Relationship = ''"),
             qint64(0));
    QVERIFY(count(conn, "SELECT count(*) FROM \"Student Attendance\"") > 0);
    QCOMPARE(count(conn, "SELECT count(*) FROM \"Student Attendance\" WHERE Status NOT IN "
                         "('Present', 'Absent - Excused', 'Absent - Unexcused') OR Status IS NULL"),
             qint64(0));
    // Beyond allowing only the three statuses, all three must actually occur.
    QCOMPARE(count(conn, "SELECT count(DISTINCT Status) FROM \"Student Attendance\""), qint64(3));
}

void TestSampleData::refusesAFileThatHoldsData()
{
    QTemporaryDir dir;
    // 20 students with seed 1 make a file that already holds data.
    const QString path = generated(dir, "full.mdb", 20, 1);
    const QByteArray before = digest(path);
    // Filling again with another seed must throw, and the equal digest afterwards shows no row was
    // added, changed or removed before the refusal.
    QVERIFY_THROWS_EXCEPTION(AppError, fillSampleData(path, 20, 2));
    QCOMPARE(digest(path), before);
    // A path with no file must also throw, and the generator must not leave a new file behind.
    QVERIFY_THROWS_EXCEPTION(AppError, fillSampleData(dir.path() + "/missing.mdb", 5, 1));
    QVERIFY(!QFile::exists(dir.path() + "/missing.mdb"));
}

// Enough rows that the record set shares repeated texts between rows: every
// cell must still read exactly what the file holds.
void TestSampleData::recordSetReadsEveryValueExactly()
{
    QTemporaryDir dir;
    // 4000 students with seed 9 gives enough rows that repeated texts occur across rows.
    auto conn = Connection::open(generated(dir, "read.mdb", 4000, 9));
    auto rs = SelectRecords("[Students Extended]", conn, "ORDER BY ID", "*", 3, 3, 3);
    // A plain statement over the same view in the same order is the reference that each record-set
    // cell is checked against.
    Statement st(*conn, "SELECT * FROM \"Students Extended\" ORDER BY ID");
    QCOMPARE(rs->fieldCount(), st.columnCount());
    int row = 0;
    while (st.step()) {
        // Checked before reading, so a record set with fewer rows fails here instead of reading
        // past its end.
        QVERIFY(row < rs->recordCount());
        for (int c = 0; c < st.columnCount(); ++c) {
            const QVariant stored = st.column(c);
            QVariant read = rs->valueAt(row, c);
            // A long list leaves pictures in the database until they are read.
            if (read.userType() == qMetaTypeId<DeferredBlob>())
                read = rs->rows()->resolved(row, c, read);
            const QString where = QString("row %1, %2").arg(row).arg(st.columnName(c));
            // Validity is compared first, so a NULL in the file must stay NULL when read, and a
            // value must not turn into NULL.
            QVERIFY2(stored.isValid() == read.isValid(), qPrintable(where));
            // For date columns the record set gives a date while the file holds text, so the ISO
            // form of the read date must equal the stored text.
            if (rs->fieldKind(c) == ColumnKind::Date && stored.isValid()) {
                QCOMPARE(read.toDate().toString(Qt::ISODate), stored.toString());
            } else {
                // Outside dates both the type and the value must match, and a mismatch message
                // names the row, the column and both values.
                QVERIFY2(stored.typeId() == read.typeId(), qPrintable(where));
                QVERIFY2(stored == read, qPrintable(where + ": " + stored.toString() + " read as " +
                                                    read.toString()));
            }
        }
        ++row;
    }
    // After the loop the counts must agree, so the record set holds no extra rows beyond what the
    // file has.
    QCOMPARE(row, rs->recordCount());
}

// QTEST_MAIN creates the application object and runs every private slot in the order they are
// declared.
QTEST_MAIN(TestSampleData)
#include "tst_sampledata.moc"
