#include "interaction.h"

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

void setInteraction(Interaction* impl)
{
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

} // namespace corvane
