/*
 * Asks for a backup passphrase in a small dialog and checks it before accepting. With Purpose::Set
 * the user types it twice, and it must have at least kShortest characters. Otherwise one non-empty
 * entry is enough and the repeat box is hidden. askBackupPassphrase builds the dialog, shows it
 * through interaction().showModal and returns the typed text only when the dialog was accepted.
 */
#include "frmpassphrase.h"

#include "interaction.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {
// Argon2id makes each guess slow; a short passphrase is still few guesses.
constexpr int kShortest = 10;
} // namespace

frmPassphrase::frmPassphrase(const QString& prompt, Purpose purpose, QWidget* parent)
    : QDialog(parent), m_purpose(purpose)
{
    setObjectName(QStringLiteral("frmPassphrase"));
    setWindowTitle(QStringLiteral("Backup Passphrase"));
    Label1 = new QLabel(prompt, this);
    Label1->setWordWrap(true);
    txtPassphrase = new QLineEdit(this);
    txtPassphrase->setEchoMode(QLineEdit::Password);
    txtRepeat = new QLineEdit(this);
    txtRepeat->setEchoMode(QLineEdit::Password);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Passphrase:"), txtPassphrase);
    // The repeat box is laid out only when setting a passphrase. Otherwise it is hidden, and
    // OKButton_Click never reads it.
    if (purpose == Purpose::Set)
        fields->addRow(QStringLiteral("&Again:"), txtRepeat);
    else
        txtRepeat->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(OKButton, &QPushButton::clicked, this, &frmPassphrase::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString frmPassphrase::passphrase() const
{
    return txtPassphrase->text();
}

void frmPassphrase::OKButton_Click()
{
    // The checks run in order: empty first, then, when setting, length and then match. Each
    // failure warns and leaves the dialog open with what was typed.
    if (txtPassphrase->text().isEmpty()) {
        interaction().messageBox(QStringLiteral("Enter the passphrase."), QString(), MsgButtons::Ok,
                                 MsgIcon::Warning);
        return;
    }
    if (m_purpose == Purpose::Set) {
        // size() counts UTF-16 code units, so a character outside the Basic Multilingual Plane
        // counts as two towards kShortest.
        if (txtPassphrase->text().size() < kShortest) {
            interaction().messageBox(
                QStringLiteral("The passphrase must have at least %1 characters.").arg(kShortest),
                QString(), MsgButtons::Ok, MsgIcon::Warning);
            return;
        }
        if (txtRepeat->text() != txtPassphrase->text()) {
            interaction().messageBox(QStringLiteral("The two passphrases differ. Type the same "
                                                    "passphrase twice."),
                                     QString(), MsgButtons::Ok, MsgIcon::Warning);
            return;
        }
    }
    accept();
}

std::optional<QString> askBackupPassphrase(const QString& prompt, frmPassphrase::Purpose purpose,
                                           QWidget* parent)
{
    frmPassphrase window(prompt, purpose, parent);
    interaction().showModal(&window, parent);
    // Any result other than Accepted, such as Cancel or closing the window, gives nullopt, so
    // cmdPassphrase_Click keeps what it had.
    if (window.result() != QDialog::Accepted)
        return std::nullopt;
    return window.passphrase();
}

} // namespace corvane
