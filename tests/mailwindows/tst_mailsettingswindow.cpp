// File > Mail Settings against the real SMTP server of the mail tests: the
// account kept and shown again, the secret never in the settings file or the
// window, and "Send Test Message" showing what the server said.
#include "frmmailsettings.h"
#include "mailfixture.h"
#include "mailsecret.h"
#include "scriptedinteraction.h"
#include "settingsstore.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace corvane;
using namespace corvane::mail;
using namespace corvane::mailwindows;
using namespace corvane::test;

namespace {

// Every text the window shows a person.
QString windowTexts(QWidget* window)
{
    // Joins the title, each line edit's text, shown text and placeholder, and each label, plain
    // text view and combo choice with newlines, so that one contains() check finds a secret in any
    // of them; displayText covers what a masked box actually shows.
    QStringList texts{window->windowTitle()};
    for (auto* e : window->findChildren<QLineEdit*>())
        texts << e->text() << e->displayText() << e->placeholderText();
    for (auto* l : window->findChildren<QLabel*>())
        texts << l->text();
    for (auto* v : window->findChildren<QPlainTextEdit*>())
        texts << v->toPlainText();
    for (auto* c : window->findChildren<QComboBox*>())
        texts << c->currentText();
    return texts.join(QLatin1Char('\n'));
}

} // namespace

// init gives each test function its own temporary folder, settings file, running SMTP server and
// scripted answers, and cleanup removes them again; the certificate is made once for all of them.
class TestMailSettingsWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void accountKeptAndSecretNeverShown();
    void testMessageShowsTheServersAnswer_data();
    void testMessageShowsTheServersAnswer();
    void plainTextElsewhereIsAskedAbout_data();
    void plainTextElsewhereIsAskedAbout();

private:
    void fill(frmMailSettings& window, const QString& password);

    // Lives for the whole test case and holds the certificate and key; m_run is replaced for each
    // test function.
    QTemporaryDir m_dir;
    QString m_certificate, m_key;
    std::unique_ptr<QTemporaryDir> m_run;
    std::unique_ptr<SmtpServer> m_server;
    std::unique_ptr<ScriptedInteraction> m_ui;
};

void TestMailSettingsWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString missing = prepareSmtpServer(m_dir.path(), &m_certificate, &m_key);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

void TestMailSettingsWindow::init()
{
    m_run = std::make_unique<QTemporaryDir>();
    // Set before any window is made, so every settings read and write in this test goes to a file
    // in the fresh folder, and that file does not exist yet.
    qputenv("CORVANE_SETTINGS_FILE", (m_run->path() + "/settings.ini").toLocal8Bit());
    m_server = std::make_unique<SmtpServer>(m_run->path(), m_certificate, m_key);
    QVERIFY(m_server->start());
    m_ui = std::make_unique<ScriptedInteraction>();
}

void TestMailSettingsWindow::cleanup()
{
    // Undoes init in reverse order, so the folder is removed last, after the server that was given
    // it.
    m_ui.reset();
    m_server.reset();
    m_run.reset();
}

// Fills the whole account for the server's STARTTLS port, using non-ASCII sender and school names
// so that their way through the settings file is checked as well.
void TestMailSettingsWindow::fill(frmMailSettings& window, const QString& password)
{
    window.ServerEdit->setText("localhost");
    // findData looks up the item whose data is the enum's int value; when no item has it, findData
    // returns -1 and no item is left chosen.
    window.SecurityCombo->setCurrentIndex(window.SecurityCombo->findData(int(Security::StartTls)));
    window.PortSpin->setValue(m_server->port());
    window.SenderNameEdit->setText(QStringLiteral("Saint Clare's Office — Zoë"));
    window.SenderAddressEdit->setText(kUser);
    window.SchoolNameEdit->setText(QStringLiteral("École Sainte-Claire"));
    window.PaceSpin->setValue(120);
    window.UserEdit->setText(kUser);
    window.PasswordOption->setChecked(true);
    window.PasswordEdit->setText(password);
}

void TestMailSettingsWindow::accountKeptAndSecretNeverShown()
{
    {
        frmMailSettings window;
        // The window is shown and activated so that the check of the first focused field runs
        // against a real active window.
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), window.ServerEdit);
        fill(window, kPassword);
        // The test message is sent before saving, using the typed password, and its answer must
        // carry the server's 250 code.
        window.TestButton_Click();
        QVERIFY2(window.AnswerView->toPlainText().contains("250"),
                 qPrintable(window.AnswerView->toPlainText()));
        window.SaveButton_Click();
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QVERIFY(!windowTexts(&window).contains(kPassword));
        QVERIFY(window.PasswordEdit->text().isEmpty());
        // Without a keyring (none here) the office is told it is kept for the run only.
        QCOMPARE(m_ui->messages().size(), 1);
        QVERIFY(m_ui->messages().first().contains("until Corvane ends"));
        QVERIFY(!m_ui->messages().first().contains(kPassword));
    }
    // The file holds the account and nothing of its secret.
    QFile file(qEnvironmentVariable("CORVANE_SETTINGS_FILE"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    QVERIFY(stored.contains("localhost"));
    QVERIFY(!stored.contains(kPassword.toUtf8()));
    // The base64 form of the password is checked as well as its raw bytes, and so is a fixed
    // fragment of it.
    QVERIFY(!stored.contains(kPassword.toUtf8().toBase64()));
    QVERIFY(!stored.contains("Tr0ub4dor"));

    // Built without being shown: the constructor alone reads the saved account back.
    frmMailSettings again;
    QCOMPARE(again.ServerEdit->text(), QStringLiteral("localhost"));
    QCOMPARE(again.PortSpin->value(), m_server->port());
    QCOMPARE(again.SecurityCombo->currentData().toInt(), int(Security::StartTls));
    QCOMPARE(again.SenderNameEdit->text(), QStringLiteral("Saint Clare's Office — Zoë"));
    QCOMPARE(again.UserEdit->text(), kUser);
    QCOMPARE(again.SchoolNameEdit->text(), QStringLiteral("École Sainte-Claire"));
    QCOMPARE(again.PaceSpin->value(), 120);
    QVERIFY(again.PasswordOption->isChecked());
    // Known, but only said to be: the box stays empty.
    QVERIFY(again.PasswordEdit->text().isEmpty());
    QVERIFY(again.PasswordState->text().contains("stored"));
    QVERIFY(!windowTexts(&again).contains(kPassword));
    // The secret can still be reached for the settings the window shows, though it is kept outside
    // the file.
    QCOMPARE(MailSecret::credentialsFor(again.shownSettings()).secret, kPassword);
    // And the kept password logs in: the test message goes with the box empty.
    again.TestButton_Click();
    QCOMPARE(again.lastAnswer().outcome, SmtpResult::Outcome::Accepted);
    QVERIFY(!windowTexts(&again).contains(kPassword));
    // Removes the kept secret so it does not outlast this test function.
    MailSecret::forget(again.shownSettings());
}

void TestMailSettingsWindow::testMessageShowsTheServersAnswer_data()
{
    // Each row gives the secret (typed, or printed by a command), the command (empty means the
    // typed password is used), whether the server should accept, and the reply code the answer
    // must begin with, such as 535 for a refused login.
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("answer");
    QTest::newRow("right password") << kPassword << QString() << true << "250";
    QTest::newRow("wrong password") << "wrong-Secret-42" << QString() << false << "535";
    // An OAuth2 token printed by the user's command, sent with XOAUTH2.
    QTest::newRow("password command")
        << kToken << "printf '%s\\n' '" + kToken + "'" << true << "250";
    // In both command rows the C++ "\\n" reaches the shell as \n inside printf's quotes, so each
    // command prints its token followed by a line end.
    QTest::newRow("password command, stale token")
        << "ya29.stale" << QString("printf 'ya29.stale\\n'") << false << "535";
}

void TestMailSettingsWindow::testMessageShowsTheServersAnswer()
{
    QFETCH(QString, password);
    QFETCH(QString, command);
    QFETCH(bool, accepted);
    QFETCH(QString, answer);
    frmMailSettings window;
    // With a command, the password box is left empty, so the only secret comes from the command's
    // output.
    fill(window, command.isEmpty() ? password : QString());
    if (!command.isEmpty()) {
        window.CommandOption->setChecked(true);
        window.CommandEdit->setText(command);
    }
    window.TestButton_Click();
    const QString shown = window.AnswerView->toPlainText();
    QCOMPARE(window.lastAnswer().outcome == SmtpResult::Outcome::Accepted, accepted);
    // Exactly what the server said, with its code.
    QVERIFY(!window.lastAnswer().answer.isEmpty());
    QVERIFY2(window.lastAnswer().answer.startsWith(answer), qPrintable(shown));
    QVERIFY(shown.contains(window.lastAnswer().answer));
    // For command rows this column holds the token, so the token must not be shown either.
    QVERIFY(!shown.contains(password));
    // The password box can be used only while the password option is chosen.
    QCOMPARE(window.PasswordEdit->isEnabled(), command.isEmpty());
    const QStringList received = m_server->received();
    // A refused login leaves the server's folder empty; an accepted one stores exactly one file.
    QCOMPARE(received.size(), accepted ? 1 : 0);
    if (accepted) {
        const QJsonObject mail = parsed(received.first());
        // The test message goes to the account's own address, which fill entered as both the
        // sender address and the user.
        QCOMPARE(mail["to_address"].toString(), kUser);
        QCOMPARE(mail["from_name"].toString(), QStringLiteral("Saint Clare's Office — Zoë"));
        QFile file(received.first());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains(password.toUtf8()));
    }
    // Nothing tried is kept: the test does not store the typed password.
    QVERIFY(!MailSecret::isKnown(window.shownSettings()));
}

void TestMailSettingsWindow::plainTextElsewhereIsAskedAbout_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("security");
    QTest::newRow("this machine: no question")
        << "127.0.0.1" << int(MsgResult::Yes) << false << true << int(Security::None);
    QTest::newRow("elsewhere, STARTTLS instead")
        << "mail.example.org" << int(MsgResult::Yes) << true << true << int(Security::StartTls);
    QTest::newRow("elsewhere, refused")
        << "mail.example.org" << int(MsgResult::No) << true << false << int(Security::None);
}

void TestMailSettingsWindow::plainTextElsewhereIsAskedAbout()
{
    QFETCH(QString, server);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, saved);
    QFETCH(int, security);
    frmMailSettings window;
    fill(window, QString());
    window.ServerEdit->setText(server);
    window.SecurityCombo->setCurrentIndex(window.SecurityCombo->findData(int(Security::None)));
    QCOMPARE(window.PortSpin->value(), m_server->port()); // a port of its own stays
    // The answer is queued before the click, and the scripted interaction uses it for the question
    // the save asks, if there is one.
    m_ui->messageAnswers.push_back(MsgResult(answer));
    window.SaveButton_Click();
    QCOMPARE(m_ui->messages().size(), asked ? 1 : 0);
    if (asked)
        QVERIFY(m_ui->messages().first().contains("plain text"));
    QCOMPARE(window.result() == QDialog::Accepted, saved);
    QCOMPARE(window.SecurityCombo->currentData().toInt(), security);
    // Read back from the store, so a dialog that did not save leaves the server name empty.
    const MailSettings kept = loadMailSettings(*settingsStore());
    QCOMPARE(kept.server, saved ? server : QString());
    if (saved)
        QCOMPARE(int(kept.security), security);
}

QTEST_MAIN(TestMailSettingsWindow)
#include "tst_mailsettingswindow.moc"
