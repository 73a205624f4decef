#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane {

// Asks for the backups' passphrase, never showing what is typed: once to
// open a backup, or twice (the same both times) to set a new one.
class frmPassphrase : public QDialog {
    Q_OBJECT
public:
    enum class Purpose { Open, Set };
    frmPassphrase(const QString& prompt, Purpose purpose, QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* txtPassphrase;
    QLineEdit* txtRepeat; // only when setting one
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // What was typed, once OK accepted it.
    QString passphrase() const;

    void OKButton_Click();

private:
    Purpose m_purpose;
};

// Shows the window modally through the interaction service; empty when the
// user cancels.
std::optional<QString> askBackupPassphrase(const QString& prompt, frmPassphrase::Purpose purpose,
                                           QWidget* parent);

} // namespace corvane
