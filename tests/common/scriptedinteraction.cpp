/*
 * Implements each Interaction call by appending a Prompt to prompts and then answering from the
 * front of the matching queue, or with a cancel-like default when that queue is empty. The
 * constructor makes this object the current interaction and the destructor sets it back to null.
 * messages and errors only filter the recorded prompts; clear empties the record and every queue
 * but keeps foldersOpen and whileMessageShown.
 */
#include "scriptedinteraction.h"

#include <QApplication>
#include <QUrl>
#include <QWidget>

namespace corvane::test {

ScriptedInteraction::ScriptedInteraction()
{
    m_previous = nullptr;
    setInteraction(this);
}

ScriptedInteraction::~ScriptedInteraction()
{
    setInteraction(nullptr);
}

QStringList ScriptedInteraction::messages() const
{
    QStringList out;
    for (const Prompt& p : prompts)
        if (p.kind == Prompt::Kind::Message)
            out << p.text;
    return out;
}

QStringList ScriptedInteraction::errors() const
{
    QStringList out;
    for (const Prompt& p : prompts)
        if (p.kind == Prompt::Kind::Message && p.title == QLatin1String("Application Error"))
            out << p.text;
    return out;
}

void ScriptedInteraction::clear()
{
    prompts.clear();
    messageAnswers.clear();
    inputAnswers.clear();
    fileAnswers.clear();
    modalHandlers.clear();
}

MsgResult ScriptedInteraction::messageBox(const QString& text, const QString& title,
                                          MsgButtons buttons, MsgIcon icon)
{
    // An empty title is recorded as applicationTitle(), which is the title the box would show.
    Prompt p{Prompt::Kind::Message,
             text,
             title.isEmpty() ? applicationTitle() : title,
             QString(),
             buttons,
             icon};
    prompts << p;
    // The hook runs after the prompt is recorded and before an answer is taken, so prompts already
    // contains this box when it runs.
    if (whileMessageShown)
        whileMessageShown(p);
    if (!messageAnswers.empty()) {
        MsgResult r = messageAnswers.front();
        messageAnswers.pop_front();
        return r;
    }
    // With an empty queue, YesNo gives No, RetryCancel gives Cancel and any other buttons give Ok.
    if (buttons == MsgButtons::YesNo)
        return MsgResult::No;
    return buttons == MsgButtons::RetryCancel ? MsgResult::Cancel : MsgResult::Ok;
}

QString ScriptedInteraction::inputBox(const QString& prompt, const QString& title,
                                      const QString& preset)
{
    prompts << Prompt{
        Prompt::Kind::Input, prompt,       title.isEmpty() ? applicationTitle() : title, preset,
        MsgButtons::Ok,      MsgIcon::None};
    if (inputAnswers.empty())
        return QString();
    QString r = inputAnswers.front();
    inputAnswers.pop_front();
    return r;
}

QString ScriptedInteraction::openFileName(const QString& title, const QString& filter)
{
    // Open and save dialogs take their answers from the same fileAnswers queue, strictly in call
    // order; preset holds the filter here but the suggested name for a save.
    prompts << Prompt{Prompt::Kind::OpenFile, title, title, filter, MsgButtons::Ok, MsgIcon::None};
    if (fileAnswers.empty())
        return QString();
    QString r = fileAnswers.front();
    fileAnswers.pop_front();
    return r;
}

QString ScriptedInteraction::saveFileName(const QString& title, const QString& filter,
                                          const QString& suggested)
{
    prompts << Prompt{Prompt::Kind::SaveFile, title,        title, suggested,
                      MsgButtons::Ok,         MsgIcon::None};
    Q_UNUSED(filter);
    if (fileAnswers.empty())
        return QString();
    QString r = fileAnswers.front();
    fileAnswers.pop_front();
    return r;
}

void ScriptedInteraction::showModal(QWidget* window, QWidget* owner)
{
    Q_UNUSED(owner);
    prompts << Prompt{Prompt::Kind::Modal,   QString::fromLatin1(window->metaObject()->className()),
                      window->windowTitle(), QString(),
                      MsgButtons::Ok,        MsgIcon::None};
    window->show();
    // Events are processed so the window is actually shown before the handler runs, and again
    // after the close so its close events are handled before returning.
    QApplication::processEvents();
    if (!modalHandlers.empty()) {
        auto handler = modalHandlers.front();
        modalHandlers.pop_front();
        handler(window);
    }
    if (window->isVisible())
        window->close();
    QApplication::processEvents();
}

void ScriptedInteraction::showModeless(QWidget* window)
{
    prompts << Prompt{
        Prompt::Kind::Modeless, QString::fromLatin1(window->metaObject()->className()),
        window->windowTitle(),  QString(),
        MsgButtons::Ok,         MsgIcon::None};
    window->show();
}

void ScriptedInteraction::openUrl(const QString& url)
{
    prompts << Prompt{Prompt::Kind::Url, url, QString(), QString(), MsgButtons::Ok, MsgIcon::None};
}

bool ScriptedInteraction::openFolder(const QString& path)
{
    // The folder is recorded as a Url prompt with its file address, and the result is whatever
    // foldersOpen is set to.
    openUrl(QUrl::fromLocalFile(path).toString());
    return foldersOpen;
}

} // namespace corvane::test
