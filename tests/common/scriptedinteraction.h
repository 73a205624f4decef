#pragma once

#include "interaction.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

class QWidget;

namespace corvane::test {

// A prompt the program showed, as the test sees it.
struct Prompt {
    enum class Kind { Message, Input, OpenFile, SaveFile, Modal, Modeless, Url };
    Kind kind;
    QString text;  // message text, input prompt, dialog title, window class or address
    QString title; // box title as shown (the application title when none was given)
    QString preset;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
};

// Records every prompt and answers from queues. A modal window is shown
// (offscreen), handed to the next queued handler, and closed afterwards if the
// handler left it open, the way the close box would.
class ScriptedInteraction : public Interaction {
public:
    ScriptedInteraction();
    ~ScriptedInteraction() override;

    std::deque<MsgResult> messageAnswers;                    // default: Ok / No / Cancel
    std::deque<QString> inputAnswers;                        // default when empty: "" (cancel)
    std::deque<QString> fileAnswers;                         // default when empty: "" (cancel)
    std::deque<std::function<void(QWidget*)>> modalHandlers; // default: close at once
    bool foldersOpen = true; // false: no file manager can be started
    // Run on each message box while it is up, before it is answered: what a
    // user could see behind it, or time passing while it waits.
    std::function<void(const Prompt&)> whileMessageShown;

    QList<Prompt> prompts;

    // Only the message boxes, in order; their texts.
    QStringList messages() const;
    // The "Application Error" messages.
    QStringList errors() const;
    void clear();

    MsgResult messageBox(const QString& text, const QString& title, MsgButtons buttons,
                         MsgIcon icon) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& preset) override;
    QString openFileName(const QString& title, const QString& filter) override;
    QString saveFileName(const QString& title, const QString& filter,
                         const QString& suggested) override;
    void showModal(QWidget* window, QWidget* owner) override;
    void showModeless(QWidget* window) override;
    void openUrl(const QString& url) override;
    // Recorded as the folder's file address, as a Url prompt.
    bool openFolder(const QString& path) override;

private:
    Interaction* m_previous;
};

} // namespace corvane::test
