#pragma once

#include "interaction.h"

namespace corvane {

// The interaction service of the running program: real message boxes, input
// boxes, file dialogs and modal windows.
class QtInteraction : public Interaction {
public:
    MsgResult messageBox(const QString& text, const QString& title, MsgButtons buttons,
                         MsgIcon icon) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& preset) override;
    QString openFileName(const QString& title, const QString& filter) override;
    QString saveFileName(const QString& title, const QString& filter,
                         const QString& suggested) override;
    void showModal(QWidget* window, QWidget* owner) override;
    void showModeless(QWidget* window) override;
    void openUrl(const QString& url) override;
    bool openFolder(const QString& path) override;
};

// "Description|*.a;*.b;" -> "Description (*.a *.b)".
QString toQtFileFilter(const QString& filter);

} // namespace corvane
