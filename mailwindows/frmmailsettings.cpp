/*
 * Edits the outgoing mail account in a dialog. showSettings fills the widgets from the stored
 * settings, and shownSettings reads them back into a MailSettings with its text trimmed. Both the
 * test button and the save button first pass settingsUsable. A typed password reaches MailSecret
 * only on Save, through keepTypedPassword, which then empties the box; the test button uses it for
 * one send without keeping it. m_defaultPortShown lets SecurityCombo_Changed move the port with
 * the security only while the user has not chosen a port of their own. sendWhileResponsive runs
 * the SMTP exchange on a worker thread while a local event loop keeps the window painted.
 */
#include "frmmailsettings.h"

#include "apperror.h"
#include "interaction.h"
#include "mailsecret.h"
#include "mimemessage.h"
#include "pushbutton.h"
#include "settingsstore.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

namespace corvane::mailwindows {

using namespace mail;

namespace {

// Maps each security mode to its usual SMTP port: 587 for STARTTLS and 465 for TLS from the start.
// None breaks out to the shared return, so it, and any value not listed in the switch, gets 25.
int defaultPort(Security security)
{
    switch (security) {
    case Security::StartTls:
        return 587;
    case Security::Tls:
        return 465;
    case Security::None:
        break;
    }
    return 25;
}

} // namespace

// The worker writes result through the by-reference capture. The caller reads it only after
// wait(), so the write has finished by then.
SmtpResult sendWhileResponsive(const MailSettings& account, const Credentials& login,
                               const QString& recipient, const QByteArray& message)
{
    SmtpResult result;
    QEventLoop loop;
    QThread* worker = QThread::create([&] {
        SmtpSender sender(account, login);
        result = sender.send(recipient, message);
    });
    // Connected before start(), so a send that ends at once still quits the loop.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // Input stays out while it runs: the window is busy, not gone.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop can end as soon as finished is delivered. wait() makes sure the thread has fully
    // returned before it is deleted and result is read.
    worker->wait();
    delete worker;
    return result;
}

// Builds the widgets and the layout, then loads the saved account, and only after that connects
// the signals. The loading therefore triggers none of the handlers below.
frmMailSettings::frmMailSettings(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMailSettings"));
    setWindowTitle(tr("Mail Settings"));
    ServerEdit = new QLineEdit(this);
    ServerEdit->setPlaceholderText(tr("smtp.example.org"));
    PortSpin = new QSpinBox(this);
    // Only valid TCP port numbers are offered; 0 is excluded.
    PortSpin->setRange(1, 65535);
    SecurityCombo = new QComboBox(this);
    // Each item carries its Security value as item data. showSettings and shownSettings go through
    // findData and currentData, so the order of the items does not matter to them.
    SecurityCombo->addItem(tr("STARTTLS"), int(Security::StartTls));
    SecurityCombo->addItem(tr("TLS from the start"), int(Security::Tls));
    SecurityCombo->addItem(tr("None (a server on this computer only)"), int(Security::None));
    SenderNameEdit = new QLineEdit(this);
    SenderAddressEdit = new QLineEdit(this);
    SchoolNameEdit = new QLineEdit(this);
    SchoolNameEdit->setPlaceholderText(tr("the sender's name stands for it"));
    PaceSpin = new QSpinBox(this);
    // Up to 6000 a minute. The minimum, 0, is displayed as the special text set below rather than
    // as a number.
    PaceSpin->setRange(0, 6000);
    PaceSpin->setSuffix(tr(" messages a minute"));
    PaceSpin->setSpecialValueText(tr("as fast as the server takes them"));
    UserEdit = new QLineEdit(this);
    PasswordOption = new QRadioButton(tr("Password:"), this);
    CommandOption = new QRadioButton(tr("Password command (OAuth2 token):"), this);
    // The group is exclusive, so checking one option unchecks the other.
    auto* group = new QButtonGroup(this);
    group->addButton(PasswordOption);
    group->addButton(CommandOption);
    PasswordEdit = new QLineEdit(this);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    PasswordState = new QLabel(this);
    PasswordState->setWordWrap(true);
    CommandEdit = new QLineEdit(this);
    CommandEdit->setPlaceholderText(tr("a command that prints an access token"));
    TestButton = new PushButton(tr("Send Test Message"), this);
    AnswerView = new QPlainTextEdit(this);
    AnswerView->setReadOnly(true);
    AnswerView->setPlaceholderText(tr("What the server answers to the test message shows here."));
    AnswerView->setMinimumHeight(90);
    SaveButton = new PushButton(tr("Save"), this);
    CancelButton = new PushButton(tr("Cancel"), this);

    auto* form = new QFormLayout();
    form->addRow(tr("Server:"), ServerEdit);
    auto* portRow = new QHBoxLayout();
    portRow->addWidget(PortSpin);
    portRow->addWidget(new QLabel(tr("Security:"), this));
    portRow->addWidget(SecurityCombo, 1);
    form->addRow(tr("Port:"), portRow);
    form->addRow(tr("Sender name:"), SenderNameEdit);
    form->addRow(tr("Sender address:"), SenderAddressEdit);
    form->addRow(tr("School name:"), SchoolNameEdit);
    form->addRow(tr("Pace:"), PaceSpin);
    form->addRow(tr("User:"), UserEdit);
    form->addRow(PasswordOption, PasswordEdit);
    form->addRow(QString(), PasswordState);
    form->addRow(CommandOption, CommandEdit);
    auto* testRow = new QHBoxLayout();
    testRow->addWidget(TestButton);
    testRow->addStretch();
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(SaveButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(testRow);
    layout->addWidget(AnswerView, 1);
    layout->addLayout(buttons);
    // Width fixed at 560, with the height taken from the layout's own size hint.
    resize(560, sizeHint().height());

    // Tab follows the rows from top to bottom, stopping on both radio buttons as well as their
    // edits.
    setTabOrder(ServerEdit, PortSpin);
    setTabOrder(PortSpin, SecurityCombo);
    setTabOrder(SecurityCombo, SenderNameEdit);
    setTabOrder(SenderNameEdit, SenderAddressEdit);
    setTabOrder(SenderAddressEdit, SchoolNameEdit);
    setTabOrder(SchoolNameEdit, PaceSpin);
    setTabOrder(PaceSpin, UserEdit);
    setTabOrder(UserEdit, PasswordOption);
    setTabOrder(PasswordOption, PasswordEdit);
    setTabOrder(PasswordEdit, CommandOption);
    setTabOrder(CommandOption, CommandEdit);
    setTabOrder(CommandEdit, TestButton);
    setTabOrder(TestButton, AnswerView);
    setTabOrder(AnswerView, SaveButton);
    setTabOrder(SaveButton, CancelButton);

    showSettings(loadMailSettings(*settingsStore()));
    ServerEdit->setFocus();

    // Enables only the edit beside the checked option. One connection on PasswordOption is enough,
    // because in the exclusive group a change to either button also toggles this one.
    auto toggled = [this] {
        PasswordEdit->setEnabled(PasswordOption->isChecked());
        CommandEdit->setEnabled(CommandOption->isChecked());
    };
    connect(PasswordOption, &QRadioButton::toggled, this, toggled);
    // Run once by hand, because showSettings checked an option before this connection existed.
    toggled();
    connect(SecurityCombo, &QComboBox::currentIndexChanged, this,
            &frmMailSettings::SecurityCombo_Changed);
    // showPasswordState passes the whole shown account, server and user included, to
    // MailSecret::isKnown, so it is refreshed on each edit of either field.
    connect(ServerEdit, &QLineEdit::textChanged, this, &frmMailSettings::showPasswordState);
    connect(UserEdit, &QLineEdit::textChanged, this, &frmMailSettings::showPasswordState);
    connect(TestButton, &QPushButton::clicked, this, &frmMailSettings::TestButton_Click);
    connect(SaveButton, &QPushButton::clicked, this, &frmMailSettings::SaveButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Puts a MailSettings into the widgets. The port is set first, and the combo's signals are blocked
// while its index changes. Loading therefore never runs SecurityCombo_Changed and never replaces a
// saved port that differs from the default.
void frmMailSettings::showSettings(const MailSettings& account)
{
    ServerEdit->setText(account.server);
    PortSpin->setValue(account.port);
    m_defaultPortShown = defaultPort(account.security);
    SecurityCombo->blockSignals(true);
    // findData gives -1 for a value not in the combo, which leaves it with no selection.
    SecurityCombo->setCurrentIndex(SecurityCombo->findData(int(account.security)));
    SecurityCombo->blockSignals(false);
    SenderNameEdit->setText(account.senderName);
    SenderAddressEdit->setText(account.senderAddress);
    SchoolNameEdit->setText(account.schoolName);
    PaceSpin->setValue(account.messagesPerMinute);
    UserEdit->setText(account.user);
    CommandEdit->setText(account.passwordCommand);
    // A command of only whitespace counts as none. For example, "  " checks PasswordOption.
    const bool command = !account.passwordCommand.trimmed().isEmpty();
    CommandOption->setChecked(command);
    PasswordOption->setChecked(!command);
    showPasswordState();
}

// Reads the widgets into a fresh MailSettings and trims every text field. The password box is
// never read here. passwordCommand is filled only while the command option is checked, so text
// left in an unchosen command box is not saved.
MailSettings frmMailSettings::shownSettings() const
{
    MailSettings account;
    account.server = ServerEdit->text().trimmed();
    account.port = PortSpin->value();
    account.security = Security(SecurityCombo->currentData().toInt());
    account.senderName = SenderNameEdit->text().trimmed();
    account.senderAddress = SenderAddressEdit->text().trimmed();
    account.schoolName = SchoolNameEdit->text().trimmed();
    account.messagesPerMinute = PaceSpin->value();
    account.user = UserEdit->text().trimmed();
    if (CommandOption->isChecked())
        account.passwordCommand = CommandEdit->text().trimmed();
    return account;
}

void frmMailSettings::SecurityCombo_Changed()
{
    // The port follows the security while it is still the usual one.
    const Security security = Security(SecurityCombo->currentData().toInt());
    // Example: the account is loaded with StARTTLS and port 587, and the user switches to TLS. The
    // port equals the shown default, so it becomes 465. Had the user typed 2525, it would stay
    // 2525.
    if (PortSpin->value() == m_defaultPortShown)
        PortSpin->setValue(defaultPort(security));
    // Updated whether or not the port moved, so the next change compares against the new mode's
    // default.
    m_defaultPortShown = defaultPort(security);
}

void frmMailSettings::showPasswordState()
{
    // Picks one of four texts for the account as currently shown: no user, no stored password, a
    // password kept only for this run, or a stored one. m_forThisRunOnly is set only by
    // keepTypedPassword.
    const MailSettings account = shownSettings();
    if (account.user.isEmpty()) {
        PasswordState->setText(tr("No user: the server is not logged in to."));
        return;
    }
    // Only whether one is known: the password itself never comes back.
    if (!MailSecret::isKnown(account))
        PasswordState->setText(tr("No password is stored for this user yet."));
    else if (m_forThisRunOnly)
        PasswordState->setText(tr("A password is kept for this run only: no keyring answered. "
                                  "Type one only to change it."));
    else
        PasswordState->setText(tr("A password is stored; type one only to change it."));
}

// Checks the shown account in three steps and warns about the first that fails: plain text to a
// server that is not local, an empty password command, then account.problem(). Answering Yes to
// the first question switches the combo to STARTTLS. That runs SecurityCombo_Changed and may move
// the port. The account is then read again, so the later checks see the change.
bool frmMailSettings::settingsUsable()
{
    MailSettings account = shownSettings();
    // An empty server skips this question and is left to problem() below.
    if (account.security == Security::None && !account.server.isEmpty() &&
        !account.serverIsLocal()) {
        const MsgResult answer = interaction().messageBox(
            tr("The mail server %1 is not on this computer. Without security the password and "
               "every family's letter would cross the network as plain text.\n\nUse STARTTLS "
               "instead?")
                .arg(account.server),
            tr("Mail Settings"), MsgButtons::YesNo, MsgIcon::Warning);
        if (answer != MsgResult::Yes)
            return false;
        SecurityCombo->setCurrentIndex(SecurityCombo->findData(int(Security::StartTls)));
        account = shownSettings();
    }
    // The command was trimmed in shownSettings, so a command of only spaces fails here.
    if (CommandOption->isChecked() && account.passwordCommand.isEmpty()) {
        interaction().messageBox(tr("Type the password command, or choose a password."),
                                 tr("Mail Settings"), MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    if (const QString problem = account.problem(); !problem.isEmpty()) {
        interaction().messageBox(problem, tr("Mail Settings"), MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    return true;
}

// Stores only when the password option is checked, something was typed and a user is named;
// otherwise the box is left as it is. A false from MailSecret::store sets m_forThisRunOnly, which
// showPasswordState reads. The box is cleared whether or not the store succeeded.
void frmMailSettings::keepTypedPassword(const MailSettings& account)
{
    if (!PasswordOption->isChecked() || PasswordEdit->text().isEmpty() || account.user.isEmpty())
        return;
    m_forThisRunOnly = !MailSecret::store(account, PasswordEdit->text());
    PasswordEdit->clear();
    if (m_forThisRunOnly)
        interaction().messageBox(tr("No keyring answered on this desktop: the password is kept "
                                    "until Corvane ends. Enter it here again after the next "
                                    "start."),
                                 tr("Mail Settings"), MsgButtons::Ok, MsgIcon::None);
    showPasswordState();
}

// Sends one test message from the sender's address to itself, using the settings as shown, not as
// saved. The credentials come from the typed password when one is given, and otherwise from
// MailSecret. An AppError there is written to AnswerView, and nothing is sent. The result is kept
// in m_lastAnswer and shown together with the server's answer.
void frmMailSettings::TestButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("TestButton_Click"));
    if (!settingsUsable())
        return;
    const MailSettings account = shownSettings();
    Credentials login;
    try {
        if (PasswordOption->isChecked() && !PasswordEdit->text().isEmpty() &&
            !account.user.isEmpty()) {
            // The typed password is tried before it is kept: Save keeps it.
            login.kind = Credentials::Kind::Password;
            login.user = account.user;
            login.secret = PasswordEdit->text();
        } else {
            // With no typed password or no user, the credentials MailSecret holds for this account
            // are used.
            login = MailSecret::credentialsFor(account);
        }
    } catch (const AppError& e) {
        AnswerView->setPlainText(e.description());
        return;
    }
    OutgoingMail test;
    test.fromName = account.senderName;
    test.fromAddress = account.senderAddress;
    test.toName = account.senderName;
    test.toAddress = account.senderAddress;
    test.subject = tr("Corvane test message");
    test.text = tr("This message was sent from Corvane's Mail Settings to check the mail "
                   "account. Nothing needs to be done with it.\n");
    // The message is built from the shown sender and address, so it reflects unsaved edits.
    test.messageId = newMessageId(account.senderAddress);
    test.date = QDateTime::currentDateTime();
    AnswerView->setPlainText(tr("Sending to %1…").arg(account.senderAddress));
    // The whole dialog stays disabled for the send, so it looks busy while sendWhileResponsive
    // keeps painting it.
    setEnabled(false);
    m_lastAnswer = sendWhileResponsive(account, login, account.senderAddress, buildMessage(test));
    // login's copy of the secret is filled with spaces once the send is over.
    login.secret.fill(QLatin1Char(' '));
    setEnabled(true);
    // Any outcome other than Accepted counts as not accepted.
    const QString verdict = m_lastAnswer.outcome == SmtpResult::Outcome::Accepted
                                ? tr("The server accepted the test message.")
                                : tr("The test message was not accepted.");
    AnswerView->setPlainText(
        tr("%1\n\nThe server answered:\n%2").arg(verdict, m_lastAnswer.answer));
}

// Validates first, then saves the settings and keeps a typed password in a single trapped step.
// The settings are written before the password, and the dialog closes with accept() afterwards.
void frmMailSettings::SaveButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("SaveButton_Click"));
    if (!settingsUsable())
        return;
    const MailSettings account = shownSettings();
    trap.step([&] {
        saveMailSettings(*settingsStore(), account);
        keepTypedPassword(account);
    });
    accept();
}

} // namespace corvane::mailwindows
