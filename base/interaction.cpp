/*
 * Keeps one installed Interaction behind a global pointer and sends the shared prompts through it.
 * showNotice, askYesNo and showFolder all call interaction(), which throws std::logic_error until
 * setInteraction has installed an implementation, so installing must come before the first prompt.
 * The application title is a separate global that starts as "Corvane".
 */
#include "interaction.h"

#include <QDir>
#include <QUrl>
#include <stdexcept>

namespace corvane {

namespace {
Interaction* g_interaction = nullptr;
QString g_applicationTitle = QStringLiteral("Corvane");
} // namespace

Interaction& interaction()
{
    if (!g_interaction)
        throw std::logic_error("no interaction service installed");
    return *g_interaction;
}

bool Interaction::openFolder(const QString& path)
{
    openUrl(QUrl::fromLocalFile(path).toString());
    return true;
}

void setInteraction(Interaction* impl)
{
    // The pointer is not owned: the caller keeps the object alive, and null makes interaction()
    // throw again.
    g_interaction = impl;
}

QString applicationTitle()
{
    return g_applicationTitle;
}

void setApplicationTitleText(const QString& title)
{
    g_applicationTitle = title;
}

void showNotice(const QString& text)
{
    interaction().messageBox(text, QString(), MsgButtons::Ok, MsgIcon::None);
}

bool askYesNo(const QString& question)
{
    return interaction().messageBox(question, QString(), MsgButtons::YesNo, MsgIcon::None) ==
           MsgResult::Yes;
}

QString folderNotShownText(const QString& path)
{
    return QStringLiteral("No file manager could be started to show the folder. Open it by "
                          "hand:\n\n%1")
        .arg(QDir::toNativeSeparators(path));
}

void showFolder(const QString& path)
{
    if (!interaction().openFolder(path))
        interaction().messageBox(folderNotShownText(path), QString(), MsgButtons::Ok,
                                 MsgIcon::Warning);
}

} // namespace corvane
