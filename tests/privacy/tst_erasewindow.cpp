// The windows of erasing leavers: the student window keeps the day a
// student left; Tools ▸ Erase Personal Data… lists what goes and erases only
// once the number of students is typed, after a verified backup.
#include "connection.h"
#include "datepicker.h"
#include "frmerasepersonaldata.h"
#include "frmstudentinformation.h"
#include "moddatabase.h"
#include "scriptedinteraction.h"
#include "testdb.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace corvane;
using corvane::test::ScriptedInteraction;
using corvane::test::TestDb;

class TestEraseWindow : public QObject {
    Q_OBJECT

private slots:
    void studentWindowKeepsTheDayTheStudentLeft();
    void erasesOnlyTheNumberTyped();
};

// Each round opens the window for Ann through a scripted modal handler that sets the leaving day,
// saves and closes, then reads the stored day back from the database; a last opening checks that a
// day already stored is shown in the picker.
void TestEraseWindow::studentWindowKeepsTheDayTheStudentLeft()
{
    TestDb db;
    ScriptedInteraction ui;
    const qint64 ann = db.addStudent({{"Last Name", "Smith"}, {"First Name", "Ann"}});
    // Reads the stored day as text; a missing or null value converts to an empty QString, which is
    // what the cleared round must produce.
    auto leftOn = [&] {
        return db.conn()
            ->scalar("SELECT \"Left On\" FROM \"Students Left\" WHERE Student = ?", {ann})
            .toString();
    };
    // The first round saves 2020-06-30; the second saves a null QVariant, after which no readable
    // leaving day may remain for Ann.
    for (const QVariant& day : {QVariant(QDate(2020, 6, 30)), QVariant()}) {
        frmStudentInformation window;
        window.SelectedID = QString::number(ann);
        // Queued before showModal so the handler is there when the window is shown; it must close
        // the window, or showModal would not return.
        ui.modalHandlers.push_back([&](QWidget*) {
            window.LeftOnPicker->setValue(day);
            window.PushButton3->click(); // Save
            window.close();
        });
        interaction().showModal(&window, nullptr);
        QCOMPARE(leftOn(), day.isNull() ? QString() : QString("2020-06-30"));
    }
    // Shown again when the student is opened.
    db.conn()->exec("INSERT INTO \"Students Left\" (Student, \"Left On\") VALUES (?, '2019-07-01')",
                    {ann});
    frmStudentInformation window;
    window.SelectedID = QString::number(ann);
    ui.modalHandlers.push_back([&](QWidget*) {
        QCOMPARE(window.LeftOnPicker->value().toDate(), QDate(2019, 7, 1));
        window.close();
    });
    interaction().showModal(&window, nullptr);
    // Neither part may have raised an error through the scripted interaction.
    QCOMPARE(ui.errors(), QStringList());
}

// Ann left 2019-06-30 and Ben 2019-07-01, Cy has no leaving day; with 2020-01-01 as the day,
// exactly Ann and Ben are listed, so only the text "2" may enable Erase.
void TestEraseWindow::erasesOnlyTheNumberTyped()
{
    TestDb db;
    ScriptedInteraction ui;
    const qint64 ann = db.addStudent({{"Last Name", "Smith"}, {"First Name", "Ann"}});
    const qint64 ben = db.addStudent({{"Last Name", "Jones"}, {"First Name", "Ben"}});
    db.addStudent({{"Last Name", "Brown"}, {"First Name", "Cy"}});
    db.conn()->exec(
        "INSERT INTO \"Students Left\" (Student, \"Left On\") VALUES (?, '2019-06-30'), "
        "(?, '2019-07-01')",
        {ann, ben});
    int backups = 0;
    // Counts each request for a backup; the path returned must appear in the final message.
    frmErasePersonalData window(db.conn(), [&] {
        ++backups;
        return QStringLiteral("/backups/before erasure.mdb");
    });
    window.LeftBeforeEdit->setDate(QDate(2020, 1, 1));
    QVERIFY(!window.EraseButton->isEnabled());
    window.ShowButton->click();
    QCOMPARE(window.List->rowCount(), 2);
    QCOMPARE(window.List->item(0, 2)->text(), QString("Smith, Ann"));
    QVERIFY2(window.ConfirmLabel->text().contains("2"), qPrintable(window.ConfirmLabel->text()));
    // A wrong count, a word and an empty field all leave Erase disabled.
    for (const char* typed : {"3", "1", "two", ""}) {
        window.ConfirmEdit->setText(typed);
        QVERIFY2(!window.EraseButton->isEnabled(), typed);
    }
    window.ConfirmEdit->setText("2");
    QVERIFY(window.EraseButton->isEnabled());
    // Another day's list is not the one confirmed.
    window.LeftBeforeEdit->setDate(QDate(2019, 7, 1));
    // With 2019-07-01 only Ann left before the day, so the confirmed count no longer matches and
    // Erase is disabled again.
    QVERIFY(!window.EraseButton->isEnabled());
    // The list is shown and the count typed again, since the change of day dropped the
    // confirmation.
    window.LeftBeforeEdit->setDate(QDate(2020, 1, 1));
    window.ShowButton->click();
    window.ConfirmEdit->setText("2");
    window.EraseButton->click();
    // Exactly one backup, taken for the single erasure.
    QCOMPARE(backups, 1);
    QCOMPARE(window.erased(), 2);
    QCOMPARE(ui.errors(), QStringList());
    QVERIFY2(ui.messages().last().contains("before erasure.mdb"), qPrintable(ui.messages().last()));
    // Both leavers are renamed, while Cy, who never left, keeps her first name.
    QCOMPARE(db.conn()
                 ->scalar("SELECT count(*) FROM Students WHERE \"Last Name\" LIKE 'Former "
                          "student %'")
                 .toInt(),
             2);
    QCOMPARE(db.conn()
                 ->scalar("SELECT \"First Name\" FROM Students WHERE \"Last Name\" = "
                          "'Brown'")
                 .toString(),
             QString("Cy"));
}

QTEST_MAIN(TestEraseWindow)
#include "tst_erasewindow.moc"
