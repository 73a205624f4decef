// Tools > Send Messages, the roll call's "Notify Families…", the message log
// and the guardian's "May e-mail", against a real register and the real SMTP
// server of the mail tests.
#include "connection.h"
#include "environment.h"
#include "frmguardianinformation.h"
#include "frmmailsettings.h"
#include "frmmessagelog.h"
#include "frmrollcall.h"
#include "frmsendmessages.h"
#include "frmstudentinformation.h"
#include "mailfixture.h"
#include "mailsecret.h"
#include "mailsettings.h"
#include "moddatabase.h"
#include "outbox.h"
#include "rollcallmodel.h"
#include "scriptedinteraction.h"
#include "settingsstore.h"
#include "smtpsender.h"
#include "testdb.h"
#include "testserver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace corvane;
using namespace corvane::mail;
using namespace corvane::mailwindows;
using namespace corvane::test;

namespace {

// The day initTestCase sets as today, and the date the roll call test records.
const QDate kDay(2026, 11, 16);

// One guardian with an address, the children to link to them, and mayEmail, which is written into
// "May E-mail": 1 by default, or 0 for a guardian who is not to be written to.
struct Family {
    QString guardianFirst, guardianLast, address;
    QStringList children; // first names, last name the guardian's
    int mayEmail = 1;
};

// Families 1 to `n` of one child each, every guardian with an address.
QList<Family> numberedFamilies(int n)
{
    QList<Family> families;
    for (int i = 1; i <= n; ++i)
        families.append({QStringLiteral("Parent%1").arg(i), QStringLiteral("Fam%1").arg(i),
                         QStringLiteral("parent%1@homes.test").arg(i),
                         {QStringLiteral("Kid%1").arg(i)}});
    return families;
}

} // namespace

// For each test function, init builds a fresh settings file, a running SMTP server, a database
// holding the school's families, and a saved account whose password is kept. m_database, a
// database server, is made only by the server row and is not reset in cleanup.
class TestSendMessagesWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void levelArrivesAsPreviewed();
    void cancelMidwayThenResumeSendsEachOnce_data();
    void cancelMidwayThenResumeSendsEachOnce();
    void closingMidRunLeavesTheRestQueued();
    void wrongPasswordLeavesThemQueued();
    void unknownPasswordAskedOnceForTheRun();
    void unsureMessageDecidedByTheOffice_data();
    void unsureMessageDecidedByTheOffice();
    void notifyFamiliesAfterRollCall();
    void messageLogListsWhatWasSent();
    void guardianMayEmailBox();

private:
    void addFamilies(const QString& level, const QList<Family>& families);
    void addSchoolFamilies();
    void saveAccount(int messagesPerMinute = 0);
    QMap<QString, QJsonObject> receivedByAddress() const;

    QTemporaryDir m_dir;
    QString m_certificate, m_key;
    std::unique_ptr<QTemporaryDir> m_run;
    std::unique_ptr<SmtpServer> m_server;
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<ScriptedInteraction> m_ui;
    std::unique_ptr<TestServer> m_database;
    // Ids are keyed by first name, and a repeated first name replaces the earlier entry, so the
    // families here keep their first names distinct.
    QMap<QString, qint64> m_students, m_guardians;
};

void TestSendMessagesWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString missing = prepareSmtpServer(m_dir.path(), &m_certificate, &m_key);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    // From here on, env's today returns kDay for every test function.
    env::setToday([] { return kDay; });
}

void TestSendMessagesWindow::init()
{
    m_run = std::make_unique<QTemporaryDir>();
    // Set before saveAccount writes the account, so the account lands in this run's own file.
    qputenv("CORVANE_SETTINGS_FILE", (m_run->path() + "/settings.ini").toLocal8Bit());
    m_server = std::make_unique<SmtpServer>(m_run->path(), m_certificate, m_key);
    QVERIFY(m_server->start());
    m_db = std::make_unique<TestDb>();
    m_ui = std::make_unique<ScriptedInteraction>();
    // The account is saved only after the server has started, since it needs the port the server
    // announced.
    addSchoolFamilies();
    saveAccount();
}

// Year 3 holds four guardians: Mary with Ann and Ben, who share one message; Åsa with Zoë, both
// with non-ASCII names; Tom, who has no address; and Pat, who may not be e-mailed. Year 3
// therefore yields two families and two left out. Year 4 holds only Eve and Ida. The maps are
// cleared because this is called again for a server database.
void TestSendMessagesWindow::addSchoolFamilies()
{
    m_students.clear();
    m_guardians.clear();
    addFamilies("Year 3", {{"Mary", "Lee", "mary.lee@homes.test", {"Ann", "Ben"}},
                           {QStringLiteral("Åsa"),
                            QStringLiteral("Ångström"),
                            "asa@homes.test",
                            {QStringLiteral("Zoë")}},
                           {"Tom", "Roe", "", {"Carl"}},
                           {"Pat", "Poe", "pat@homes.test", {"Dan"}, 0}});
    addFamilies("Year 4", {{"Eve", "Ng", "eve@homes.test", {"Ida"}}});
}

void TestSendMessagesWindow::cleanup()
{
    // Undoes init in reverse order, so the folder the server writes into is removed last.
    m_ui.reset();
    m_db.reset();
    m_server.reset();
    m_run.reset();
}

void TestSendMessagesWindow::addFamilies(const QString& level, const QList<Family>& families)
{
    for (const Family& f : families) {
        // The guardian is added first, then the May E-mail flag is set by a separate update using
        // the id just returned.
        const qint64 guardian = m_db->addGuardian({{"First Name", f.guardianFirst},
                                                   {"Last Name", f.guardianLast},
                                                   {"E-mail Address", f.address}});
        m_db->conn()->exec("UPDATE \"Guardians\" SET \"May E-mail\" = ? WHERE \"ID\" = ?",
                           {f.mayEmail, guardian});
        m_guardians.insert(f.guardianFirst, guardian);
        // Each child takes the guardian's last name and the level, and is linked to the guardian
        // in "Students and Guardians".
        for (const QString& child : f.children) {
            const qint64 student = m_db->addStudent(
                {{"First Name", child}, {"Last Name", f.guardianLast}, {"Level", level}});
            m_students.insert(child, student);
            m_db->insert("Students and Guardians",
                         {{"StudentID", student}, {"GuardianID", guardian}});
        }
    }
}

// Writes the account for the running server with STARTTLS and keeps the right password for it; 600
// messages per minute is passed where a run must last long enough to be stopped midway.
void TestSendMessagesWindow::saveAccount(int messagesPerMinute)
{
    MailSettings account;
    account.server = "localhost";
    account.port = m_server->port();
    account.security = Security::StartTls;
    account.senderName = QStringLiteral("École Sainte-Claire");
    account.senderAddress = kUser;
    account.user = kUser;
    account.schoolName = QStringLiteral("École Sainte-Claire");
    account.messagesPerMinute = messagesPerMinute;
    saveMailSettings(*settingsStore(), account);
    MailSecret::store(account, kPassword);
}

QMap<QString, QJsonObject> TestSendMessagesWindow::receivedByAddress() const
{
    // Keyed by recipient address; a second message to the same address replaces the first, so the
    // size counts distinct addresses.
    QMap<QString, QJsonObject> byAddress;
    for (const QString& file : m_server->received()) {
        const QJsonObject mail = parsed(file);
        byAddress.insert(mail["to_address"].toString(), mail);
    }
    return byAddress;
}

void TestSendMessagesWindow::levelArrivesAsPreviewed()
{
    // The attachment's name has a non-ASCII letter, which is checked again in the stored message.
    QFile letterFile(m_run->path() + QStringLiteral("/relevé.txt"));
    QVERIFY(letterFile.open(QIODevice::WriteOnly));
    const QByteArray bytes = QByteArray("Relev\xc3\xa9 \x00\x01\x02 binary", 20).repeated(50);
    letterFile.write(bytes);
    letterFile.close();

    frmSendMessages window(m_db->conn(), {});
    window.chooseRecipients(frmSendMessages::Choice::Level, "Year 3");
    // One message per address, the children named together; the guardian
    // without an address and the one who may not be e-mailed left out, saying why.
    QCOMPARE(window.recipients().families.size(), 2);
    QCOMPARE(window.recipients().leftOut.size(), 2);
    // Top-level row 0 holds the families written to and row 1 those left out; column 3 of each
    // child row holds its status or the reason it was left out.
    QTreeWidgetItem* left = window.FamilyList->topLevelItem(1);
    QCOMPARE(left->childCount(), 2);
    QStringList reasons{left->child(0)->text(3), left->child(1)->text(3)};
    QVERIFY2(!reasons.join(' ').isEmpty(), qPrintable(reasons.join('|')));

    window.SubjectEdit->setText("News for {FirstName}");
    window.TextEdit->setPlainText("Dear {Guardian},\n");
    window.TextEdit->moveCursor(QTextCursor::End);
    // insertField puts the named field's placeholder, here "{Children}", at the cursor, between
    // the greeting line and the text typed next.
    window.insertField("Children");
    window.TextEdit->insertPlainText(QStringLiteral(" — {School}\n"));
    QVERIFY(window.TextEdit->toPlainText().contains("{Children} — {School}"));
    window.addFile(letterFile.fileName());

    // Stepping through the families shows each one's own message.
    QMap<QString, QString> previews;
    // Page 1 is the preview and starts at the first family. With two families, Previous is off and
    // Next is on for the first, and the reverse for the second.
    window.Pages->setCurrentIndex(1);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(window.previewIndex(), i);
        QCOMPARE(window.PreviousButton->isEnabled(), i > 0);
        QCOMPARE(window.NextButton->isEnabled(), i < 1);
        previews.insert(window.recipients().families[i].address, window.PreviewText->toPlainText());
        if (i < 1)
            window.NextButton->click();
    }
    QVERIFY(previews["mary.lee@homes.test"].contains("Ann"));
    QVERIFY(previews["mary.lee@homes.test"].contains("Ben"));
    QVERIFY(previews["mary.lee@homes.test"].contains(QStringLiteral("relevé.txt")));

    // The Yes answers the question the queue button asks before queueing.
    m_ui->messageAnswers.push_back(MsgResult::Yes);
    QVERIFY(window.QueueButton_Click());
    // The run goes on after the click returns; this waits for it to end before the status is read.
    window.waitForRun();
    QVERIFY2(window.StatusLabel->text().startsWith("2 sent"),
             qPrintable(window.StatusLabel->text()));
    QVERIFY(m_ui->errors().isEmpty());

    const auto received = receivedByAddress();
    QCOMPARE(received.size(), 2);
    for (const QString& address : previews.keys()) {
        QVERIFY2(received.contains(address), qPrintable(address));
        const QJsonObject mail = received.value(address);
        const QString preview = previews[address];
        // Each preview must carry the sent subject after "Subject: " and must end with the sent
        // text.
        QVERIFY2(preview.contains("Subject: " + mail["subject"].toString()), qPrintable(preview));
        // The text travels with CRLF line ends; the preview shows lines.
        const QString text = mail["text"].toString().replace("\r\n", "\n");
        QVERIFY2(preview.endsWith(text), qPrintable(preview + "|" + text));
        QCOMPARE(mail["defects"].toInt(), 0);
        const QJsonArray files = mail["attachments"].toArray();
        QCOMPARE(files.size(), 1);
        QCOMPARE(files[0].toObject()["name"].toString(), QStringLiteral("relevé.txt"));
        // The attachment, decoded from base64, must equal the written bytes, zero bytes included.
        QCOMPARE(QByteArray::fromBase64(files[0].toObject()["content"].toString().toLatin1()),
                 bytes);
    }
    // For Åsa's family, {FirstName} became the child's name, Zoë, and the recipient name joins the
    // guardian's first and last names.
    QCOMPARE(received.value("asa@homes.test")["subject"].toString(),
             QStringLiteral("News for Zoë"));
    QCOMPARE(received.value("asa@homes.test")["to_name"].toString(),
             QStringLiteral("Åsa Ångström"));
    // Each family's row says what became of its message.
    QTreeWidgetItem* to = window.FamilyList->topLevelItem(0);
    for (int i = 0; i < to->childCount(); ++i)
        QCOMPARE(to->child(i)->text(3), QStringLiteral("Sent"));
}

void TestSendMessagesWindow::cancelMidwayThenResumeSendsEachOnce_data()
{
    // Runs the same test against the default database and against one on a database server.
    QTest::addColumn<bool>("server");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

void TestSendMessagesWindow::cancelMidwayThenResumeSendsEachOnce()
{
    QFETCH(bool, server);
    if (server) {
        // The run's own connection reaches the same database on the server.
        if (!m_database)
            m_database = std::make_unique<TestServer>();
        QVERIFY2(m_database->error().isEmpty(), qPrintable(m_database->error()));
        const QString uri = m_database->createDatabase();
        QVERIFY2(!uri.isEmpty(), qPrintable(m_database->error()));
        // The default database is dropped first; the families are then added to the new one, which
        // fills the id maps afresh.
        m_db.reset();
        m_db = std::make_unique<TestDb>(uri);
        QVERIFY(m_db->conn()->isServer());
        addSchoolFamilies();
    }
    // Adds six more families in Year 5, alongside the Year 3 and Year 4 ones.
    addFamilies("Year 5", numberedFamilies(6));
    // A pace the server asks for keeps the run going long enough to cancel.
    saveAccount(600);
    frmSendMessages window(m_db->conn(), {});
    window.chooseRecipients(frmSendMessages::Choice::Level, "Year 5");
    QCOMPARE(window.recipients().families.size(), 6);
    window.SubjectEdit->setText("Trip for {FirstName}");
    window.TextEdit->setPlainText("Dear {Guardian}, the trip.\n");
    m_ui->messageAnswers.push_back(MsgResult::Yes);
    QVERIFY(window.QueueButton_Click());
    // The click returns while the run goes on: the run can be cancelled, but the window cannot be
    // closed.
    QVERIFY(window.isSending());
    QVERIFY(window.CancelButton->isEnabled());
    QVERIFY(!window.CloseButton->isEnabled());
    // Cancel is pressed only after at least two messages have arrived, so the run stops with some
    // sent and, at the slow pace, some still queued.
    QTRY_VERIFY_WITH_TIMEOUT(m_server->received().size() >= 2, 20000);
    window.CancelButton->click();
    QSignalSpy ended(&window, &frmSendMessages::runEnded);
    QVERIFY(ended.wait(20000));
    QVERIFY2(window.StatusLabel->text().startsWith("Cancelled"),
             qPrintable(window.StatusLabel->text()));
    const int first = int(m_server->received().size());
    // For example, 3 received means 3 marked sent and 6 - 3 = 3 still queued; each message is
    // either sent or queued.
    QVERIFY2(first >= 2 && first < 6, qPrintable(QString::number(first)));
    QCOMPARE(outboxEntries(*m_db->conn(), "queued").size(), 6 - first);
    QCOMPARE(outboxEntries(*m_db->conn(), "sent").size(), first);

    // A later run (the same window, "Send Queued") sends the rest, once.
    QVERIFY(window.SendQueuedButton_Click());
    window.waitForRun();
    QCOMPARE(outboxEntries(*m_db->conn(), "sent").size(), 6);
    const QStringList files = m_server->received();
    QCOMPARE(files.size(), 6);
    QSet<QString> addresses, ids;
    for (const QString& file : files) {
        const QJsonObject mail = parsed(file);
        addresses << mail["to_address"].toString();
        ids << mail["message_id"].toString();
    }
    QCOMPARE(addresses.size(), 6);
    QCOMPARE(ids.size(), 6);
    // Page 2 is the outbox, which lists all six.
    window.Pages->setCurrentIndex(2);
    QCOMPARE(window.OutboxList->rowCount(), 6);
}

void TestSendMessagesWindow::closingMidRunLeavesTheRestQueued()
{
    // Five Year 5 families at the slow pace, so that closing comes before all of them are sent.
    addFamilies("Year 5", numberedFamilies(5));
    saveAccount(600);
    {
        frmSendMessages window(m_db->conn(), {});
        window.chooseRecipients(frmSendMessages::Choice::Level, "Year 5");
        window.SubjectEdit->setText("Closing");
        window.TextEdit->setPlainText("Text");
        m_ui->messageAnswers.push_back(MsgResult::Yes);
        QVERIFY(window.QueueButton_Click());
        QTRY_VERIFY_WITH_TIMEOUT(m_server->received().size() >= 1, 20000);
        // The close box mid-run: the run ends after the message being handed over.
        window.reject();
        // Once reject returns, the window is no longer sending, so the counts below are final.
        QVERIFY(!window.isSending());
    }
    const int sent = int(outboxEntries(*m_db->conn(), "sent").size());
    QVERIFY2(sent >= 1 && sent < 5, qPrintable(QString::number(sent)));
    // Each entry marked sent matches a stored file, and none is left in the sending state.
    QCOMPARE(int(m_server->received().size()), sent);
    QCOMPARE(outboxEntries(*m_db->conn(), "queued").size(), 5 - sent);
    QCOMPARE(outboxEntries(*m_db->conn(), "sending").size(), 0);
}

void TestSendMessagesWindow::wrongPasswordLeavesThemQueued()
{
    MailSettings account = loadMailSettings(*settingsStore());
    // A wrong password is kept for the saved account. The server refuses with 535, the status
    // shows that code without the password, both Year 3 messages stay queued, and the right
    // password is kept again at the end.
    MailSecret::store(account, "not-the-password");
    frmSendMessages window(m_db->conn(), {});
    window.chooseRecipients(frmSendMessages::Choice::Level, "Year 3");
    window.SubjectEdit->setText("Hello");
    window.TextEdit->setPlainText("Text");
    m_ui->messageAnswers.push_back(MsgResult::Yes);
    QVERIFY(window.QueueButton_Click());
    window.waitForRun();
    const QString said = window.StatusLabel->text();
    QVERIFY2(said.contains("535"), qPrintable(said));
    QVERIFY(!said.contains("not-the-password"));
    QCOMPARE(outboxEntries(*m_db->conn(), "queued").size(), 2);
    QCOMPARE(m_server->received().size(), 0);
    MailSecret::store(account, kPassword);
}

void TestSendMessagesWindow::unknownPasswordAskedOnceForTheRun()
{
    const MailSettings account = loadMailSettings(*settingsStore());
    // With no password known, the run asks for one. The second Yes agrees to enter it now, and the
    // modal handler types it into the settings window that opens, then saves.
    MailSecret::forget(account);
    frmSendMessages window(m_db->conn(), {});
    window.chooseRecipients(frmSendMessages::Choice::Level, "Year 3");
    window.SubjectEdit->setText("Hello");
    window.TextEdit->setPlainText("Text");
    m_ui->messageAnswers.push_back(MsgResult::Yes); // queue them
    m_ui->messageAnswers.push_back(MsgResult::Yes); // enter the password now
    m_ui->modalHandlers.push_back([](QWidget* shown) {
        auto* settings = qobject_cast<frmMailSettings*>(shown);
        QVERIFY(settings);
        settings->PasswordEdit->setText(kPassword);
        settings->SaveButton_Click();
    });
    QVERIFY(window.QueueButton_Click());
    window.waitForRun();
    QCOMPARE(m_server->received().size(), 2);
    const QStringList asked = m_ui->messages();
    QCOMPARE(asked.size(), 3); // queue?, the password?, kept for this run only
    QVERIFY(asked[1].contains("No password is known"));
    for (const QString& text : asked)
        QVERIFY(!text.contains(kPassword));
    // Known for the rest of the run: the next letter goes without a question.
    m_ui->clear();
    window.SubjectEdit->setText("Again");
    m_ui->messageAnswers.push_back(MsgResult::Yes);
    QVERIFY(window.QueueButton_Click());
    window.waitForRun();
    // Four received in all: the second run sends both Year 3 messages again with only one
    // question.
    QCOMPARE(m_server->received().size(), 4);
    QCOMPARE(m_ui->messages().size(), 1);
}

void TestSendMessagesWindow::unsureMessageDecidedByTheOffice_data()
{
    QTest::addColumn<bool>("again");
    QTest::addColumn<QString>("state");
    // Send Again puts the message back in the queue; Mark as Sent closes it as sent.
    QTest::newRow("Send Again") << true << "queued";
    QTest::newRow("Mark as Sent") << false << "sent";
}

void TestSendMessagesWindow::unsureMessageDecidedByTheOffice()
{
    QFETCH(bool, again);
    QFETCH(QString, state);
    OutgoingMail mail;
    mail.fromAddress = kUser;
    mail.toAddress = "eve@homes.test";
    mail.subject = "Left halfway";
    mail.text = "x";
    // queueMessages returns the new ids; the one here belongs to the single message, which is tied
    // to Eve.
    const qint64 id = queueMessages(*m_db->conn(), {mail}, {m_guardians["Eve"]}).first();
    // What a killed run leaves behind, once it is known to be gone.
    m_db->conn()->exec("UPDATE \"Mail Outbox\" SET \"State\" = 'unsure' WHERE \"ID\" = ?", {id});
    frmSendMessages window(m_db->conn(), {});
    window.Pages->setCurrentIndex(2);
    QCOMPARE(window.OutboxList->rowCount(), 1);
    // Column 1 shows the state, here Unsure for 'unsure'.
    QCOMPARE(window.OutboxList->item(0, 1)->text(), QStringLiteral("Unsure"));
    // The decision buttons stay off until a row is selected, and turn off again once the message
    // is decided.
    QVERIFY(!window.SendAgainButton->isEnabled());
    window.OutboxList->selectRow(0);
    QVERIFY(window.SendAgainButton->isEnabled());
    QVERIFY(window.MarkSentButton->isEnabled());
    QVERIFY(window.OutboxDetail->toPlainText().contains("Left halfway"));
    if (again) {
        // Only Send Again is given a Yes to answer.
        m_ui->messageAnswers.push_back(MsgResult::Yes);
        window.SendAgainButton->click();
    } else {
        window.MarkSentButton->click();
    }
    QCOMPARE(
        m_db->scalar("SELECT \"State\" FROM \"Mail Outbox\" WHERE \"ID\" = ?", {id}).toString(),
        state);
    QVERIFY(!window.SendAgainButton->isEnabled());
    if (again) {
        // The message put back in the queue is then sent by Send Queued, so exactly one arrives.
        QVERIFY(window.SendQueuedButton_Click());
        window.waitForRun();
        QCOMPARE(m_server->received().size(), 1);
    }
}

void TestSendMessagesWindow::notifyFamiliesAfterRollCall()
{
    QString shownStatus;
    QStringList notified;
    // Replaces what the roll call's Notify button opens with this lambda. It builds the send
    // window for the students passed in, fills the absence notice, records the addresses, queues,
    // waits for the run and keeps the first family's status. It is cleared again once the roll
    // call window is gone.
    frmRollCall::setNotifyFamilies([&](QWidget*, const QDate& day, const QList<qint64>& students) {
        frmSendMessages window(m_db->conn(), students);
        window.prepareAbsenceNotice(day, students);
        for (const mailing::FamilyRecipient& f : window.recipients().families)
            notified << f.address;
        QCOMPARE(window.SubjectEdit->text(), frmSendMessages::noticeSubject());
        m_ui->messageAnswers.push_back(MsgResult::Yes);
        QVERIFY(window.QueueButton_Click());
        window.waitForRun();
        shownStatus = window.FamilyList->topLevelItem(0)->child(0)->text(3);
    });
    {
        frmRollCall roll;
        roll.show();
        QVERIFY(QTest::qWaitForWindowExposed(&roll));
        QVERIFY(roll.NotifyButton->isVisible());
        roll.DateTimePicker1->setDate(kDay);
        roll.Combo1->setCurrentText("Level: Year 3");
        // Year 3 has five students: Ann, Ben, Zoë, Carl and Dan.
        QVERIFY(roll.Roll->rowCount() >= 5);
        RollCall changed = roll.Roll->roll();
        // Everyone is present except Zoë, so only Åsa's family is to be told.
        changed.allPresent();
        changed.setChoice(changed.rowOfStudent(m_students[QStringLiteral("Zoë")]),
                          RollStatus::Unexcused);
        roll.Roll->setRoll(std::move(changed));
        // Not saved yet: the notice saves first, then writes about what is stored.
        roll.NotifyButton->click();
        // Exactly one absence has been stored by the time the click returns.
        QCOMPARE(m_db->count("Student Attendance", "\"Status\" = 'Absent - Unexcused'"), 1);
    }
    frmRollCall::setNotifyFamilies({});
    QCOMPARE(notified, QStringList{"asa@homes.test"});
    QCOMPARE(shownStatus, QStringLiteral("Sent"));
    const QStringList files = m_server->received();
    QCOMPARE(files.size(), 1);
    const QJsonObject mail = parsed(files.first());
    const QString subject = mail["subject"].toString();
    // The subject has its fields filled, so no brace is left.
    QVERIFY2(subject.startsWith("Absence on ") && !subject.contains('{'), qPrintable(subject));
    QVERIFY2(mail["text"].toString().contains(QStringLiteral("Zoë")),
             qPrintable(mail["text"].toString()));
}

void TestSendMessagesWindow::messageLogListsWhatWasSent()
{
    {
        frmSendMessages window(m_db->conn(), {});
        window.chooseRecipients(frmSendMessages::Choice::Level, "Year 3");
        window.SubjectEdit->setText("Report for {FirstName}");
        window.TextEdit->setPlainText("Dear {Guardian},\nattached.\n");
        // A report is attached to each message, and the log detail later shows it by its .pdf
        // name.
        window.addReport(1);
        m_ui->messageAnswers.push_back(MsgResult::Yes);
        QVERIFY(window.QueueButton_Click());
        window.waitForRun();
        // Two of the four Year 3 guardians receive it, as in levelArrivesAsPreviewed.
        QCOMPARE(m_server->received().size(), 2);
    }
    // Ben's log holds the one message to Mary's family; its columns are state (1), address (2),
    // subject (3) and sending time (4).
    frmMessageLog byStudent(m_db->conn(), frmMessageLog::Of::Student, m_students["Ben"], "Ben Lee");
    QCOMPARE(byStudent.entries().size(), 1);
    QCOMPARE(byStudent.List->rowCount(), 1);
    QCOMPARE(byStudent.List->item(0, 1)->text(), QStringLiteral("Sent"));
    QCOMPARE(byStudent.List->item(0, 2)->text(), QStringLiteral("mary.lee@homes.test"));
    const QString detail = byStudent.Detail->toPlainText();
    QVERIFY2(detail.contains("Dear Mary Lee"), qPrintable(detail));
    QVERIFY2(detail.contains(".pdf"), qPrintable(detail));
    QVERIFY(!byStudent.List->item(0, 4)->text().isEmpty()); // when it was sent

    frmMessageLog byGuardian(m_db->conn(), frmMessageLog::Of::Guardian,
                             m_guardians[QStringLiteral("Åsa")], QStringLiteral("Åsa"));
    QCOMPARE(byGuardian.entries().size(), 1);
    QCOMPARE(byGuardian.entries().first().subject, QStringLiteral("Report for Zoë"));

    // The student window and the guardian window each reach their log.
    QStringList shownLogs;
    // Records the log window's title and its first subject, or "none" when the log is empty.
    auto readLog = [&](QWidget* shown) {
        auto* log = qobject_cast<frmMessageLog*>(shown);
        QVERIFY(log);
        shownLogs << log->windowTitle() + ": " +
                         (log->List->rowCount() > 0 ? log->List->item(0, 3)->text() : "none");
    };
    {
        frmStudentInformation student;
        student.SelectedID = QString::number(m_students["Ben"]);
        // The handlers run in order. The first, for the student window shown modally, clicks
        // Messages, and the log that opens then reaches readLog. In Mary's family of Ann and Ben,
        // {FirstName} came out as Ann in both logs.
        m_ui->modalHandlers.push_back([&](QWidget*) { student.MessagesButton->click(); });
        m_ui->modalHandlers.push_back(readLog);
        interaction().showModal(&student, nullptr);
    }
    {
        frmGuardianInformation guardian;
        QString id = QString::number(m_guardians["Mary"]);
        guardian.ViewRecord(id);
        m_ui->modalHandlers.push_back(readLog);
        // The guardian window is never shown, yet its Messages button still opens the log, which
        // the queued handler reads.
        guardian.MessagesButton->click();
    }
    QCOMPARE(shownLogs, QStringList({"Messages about Ben Lee: Report for Ann",
                                     "Messages to Mary Lee: Report for Ann"}));

    // Ida's guardian, Eve, received nothing in this test.
    frmMessageLog nothing(m_db->conn(), frmMessageLog::Of::Student, m_students["Ida"], "Ida");
    QCOMPARE(nothing.List->rowCount(), 0);
    QVERIFY(nothing.Heading->text().contains("No message"));
}

void TestSendMessagesWindow::guardianMayEmailBox()
{
    QString id = QString::number(m_guardians["Eve"]);
    {
        frmGuardianInformation window;
        window.ViewRecord(id);
        QVERIFY(window.MayEmailBox->isChecked());
        // Clearing the box and saving writes 0 into the guardian's May E-mail.
        window.MayEmailBox->setChecked(false);
        QVERIFY(window.SaveRecord());
    }
    QCOMPARE(m_db->scalar("SELECT \"May E-mail\" FROM \"Guardians\" WHERE \"ID\" = ?",
                          {m_guardians["Eve"]})
                 .toInt(),
             0);
    QString pat = QString::number(m_guardians["Pat"]);
    frmGuardianInformation again;
    again.ViewRecord(id);
    QVERIFY(!again.MayEmailBox->isChecked());
    // Pat was written with 0 by addSchoolFamilies.
    again.ViewRecord(pat);
    QVERIFY(!again.MayEmailBox->isChecked());
    // A new guardian may be e-mailed until the box says otherwise.
    QString none;
    // An empty id shows a blank record, where the box starts checked.
    again.ViewRecord(none);
    QVERIFY(again.MayEmailBox->isChecked());
    frmSendMessages window(m_db->conn(), {});
    window.chooseRecipients(frmSendMessages::Choice::Level, "Year 4");
    // With Eve now excluded, Year 4 has no family to write to, one left out, and the queue button
    // off.
    QCOMPARE(window.recipients().families.size(), 0);
    QCOMPARE(window.recipients().leftOut.size(), 1);
    QVERIFY(!window.QueueButton->isEnabled());
}

QTEST_MAIN(TestSendMessagesWindow)
#include "tst_sendmessageswindow.moc"
