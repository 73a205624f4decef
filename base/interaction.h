#pragma once

#include <QString>

class QWidget;

namespace corvane {

// Every prompt the program shows, and every window it shows modally, goes
// through this interface so that the whole user dialogue can be scripted in
// tests. The interface is widget-free; only its Qt implementation links widgets.
enum class MsgButtons { Ok, YesNo, RetryCancel };
enum class MsgIcon { None, Warning };
enum class MsgResult { Ok, Yes, No, Retry, Cancel };

class Interaction {
public:
    virtual ~Interaction() = default;

    // A message box. An empty title means the application title.
    virtual MsgResult messageBox(const QString& text, const QString& title, MsgButtons buttons,
                                 MsgIcon icon) = 0;
    // An input box; returns the empty text when the user cancels.
    virtual QString inputBox(const QString& prompt, const QString& title,
                             const QString& preset) = 0;
    // An open-file dialog; `filter` uses the "Description|*.a;*.b" form. Empty on cancel.
    virtual QString openFileName(const QString& title, const QString& filter) = 0;
    // A save-file dialog; empty on cancel.
    virtual QString saveFileName(const QString& title, const QString& filter,
                                 const QString& suggested) = 0;
    // Shows `window` modally over `owner` (may be null) and returns when it is closed.
    virtual void showModal(QWidget* window, QWidget* owner) = 0;
    // Shows `window` without blocking.
    virtual void showModeless(QWidget* window) = 0;
    // Opens a web address in the user's browser.
    virtual void openUrl(const QString& url) = 0;
    // Shows a local folder in the user's file manager; false when no program
    // could be started to show it. By default, as the folder's file address.
    virtual bool openFolder(const QString& path);
};

// The installed implementation. The program installs the Qt one at start;
// tests install a scripted one.
Interaction& interaction();
void setInteraction(Interaction* impl);

// The title of message and input boxes that name no title of their own.
QString applicationTitle();
void setApplicationTitleText(const QString& title);

// Shorthands for the two common prompts, both titled with the application title.
void showNotice(const QString& text);
bool askYesNo(const QString& question);

// Shows a local folder in the file manager; where none can show it, says so
// and names the folder, so that it can be opened by hand.
void showFolder(const QString& path);
// That message.
QString folderNotShownText(const QString& path);

} // namespace corvane
