#pragma once

#include "mailsettings.h"
#include "smtpsender.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSettings;
class QSpinBox;

namespace corvane::mailwindows {

// File > Mail Settings: the school's mail account. The password typed here
// goes to MailSecret (the keyring where one runs, else memory for the run)
// and never back into the window, the settings file or a message; a password
// command stands in for it with a provider that takes OAuth2 tokens only.
// "Send Test Message" writes to the sender's own address and shows what the
// server answered.
class frmMailSettings : public QDialog {
    Q_OBJECT
public:
    explicit frmMailSettings(QWidget* parent = nullptr);

    QLineEdit* ServerEdit;
    QSpinBox* PortSpin;
    QComboBox* SecurityCombo;
    QLineEdit* SenderNameEdit;
    QLineEdit* SenderAddressEdit;
    QLineEdit* SchoolNameEdit;
    QSpinBox* PaceSpin; // messages a minute, 0 for no pause
    QLineEdit* UserEdit;
    QRadioButton* PasswordOption;
    QRadioButton* CommandOption;
    QLineEdit* PasswordEdit;
    QLabel* PasswordState;
    QLineEdit* CommandEdit;
    QPushButton* TestButton;
    QPlainTextEdit* AnswerView;
    QPushButton* SaveButton;
    QPushButton* CancelButton;

    // The account as the window shows it now.
    mail::MailSettings shownSettings() const;

    void TestButton_Click();
    void SaveButton_Click();
    void SecurityCombo_Changed();

    // What the test message's server said last; the window shows the same.
    const mail::SmtpResult& lastAnswer() const { return m_lastAnswer; }

private:
    void showSettings(const mail::MailSettings& account);
    void showPasswordState();
    // The plain-text question for a server elsewhere; false when the account
    // is not to be used as it is.
    bool settingsUsable();
    // Puts a typed password where MailSecret keeps it and clears the box.
    void keepTypedPassword(const mail::MailSettings& account);

    mail::SmtpResult m_lastAnswer;
    bool m_forThisRunOnly = false; // the keyring did not take the password kept
    int m_defaultPortShown = 587;
};

// Sends one message on a thread of its own while the caller's window keeps
// drawing itself; gives what the server said.
mail::SmtpResult sendWhileResponsive(const mail::MailSettings& account,
                                     const mail::Credentials& login, const QString& recipient,
                                     const QByteArray& message);

} // namespace corvane::mailwindows
