#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace corvane {

// Help ▸ About Corvane: what the program is, where its register and backups
// live, the engine in use and the licence; "Open Data Folder" shows the
// folder that holds the register.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    frmAbout(const QString& text, QString dataFolder, QWidget* parent = nullptr);

    QLabel* Label1;
    QPushButton* OpenFolderButton;
    QPushButton* OKButton;

    void OpenFolderButton_Click();

private:
    QString m_dataFolder;
};

} // namespace corvane
