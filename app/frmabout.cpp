#include "frmabout.h"

#include "interaction.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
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
}

void frmAbout::OpenFolderButton_Click()
{
    interaction().openUrl(QUrl::fromLocalFile(m_dataFolder).toString());
}

} // namespace corvane
