#include "frmabout.h"

#include "interaction.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

namespace corvane {

frmAbout::frmAbout(const QString& text, QString dataFolder, QWidget* parent)
    : QDialog(parent), m_dataFolder(std::move(dataFolder))
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Corvane"));
    Label1 = new QLabel(text, this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setMinimumWidth(560);
    // Paths are for copying into a file manager or a support mail.
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    OpenFolderButton = new QPushButton(QStringLiteral("&Open Data Folder"), this);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    // Enter closes the box wherever the focus is; only a click, Space or
    // Alt+O opens the folder.
    OpenFolderButton->setAutoDefault(false);
    OKButton->setAutoDefault(false);
    OKButton->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OpenFolderButton);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(buttons);

    connect(OpenFolderButton, &QPushButton::clicked, this, &frmAbout::OpenFolderButton_Click);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    OKButton->setFocus();
}

void frmAbout::OpenFolderButton_Click()
{
    showFolder(m_dataFolder);
}

QString frmAbout::systemText()
{
    return QStringLiteral("Operating system: %1\nQt: %2")
        .arg(QSysInfo::prettyProductName(), QString::fromLatin1(qVersion()));
}

} // namespace corvane
