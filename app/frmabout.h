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

    // Opens the folder, or says where it is when no file manager can.
    void OpenFolderButton_Click();

    // The system it runs on, as the box names it: the operating system by
    // its own name, and the version of Qt.
    static QString systemText();

private:
    QString m_dataFolder;
};

} // namespace corvane
