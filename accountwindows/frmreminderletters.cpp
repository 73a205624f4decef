/*
 * Edits the letter text of the three reminder levels. The constructor loads the office's
 * ReminderSettings from the settings store and gives each level's letter its own tab.
 * SaveButton_Click loads the settings again, replaces only the three letters, then saves and syncs
 * the store. It closes the dialog only when the store reports no error.
 */
#include "frmreminderletters.h"

#include "apperror.h"
#include "pushbutton.h"
#include "remindersettings.h"
#include "settingsstore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace corvane::accountwindows {

frmReminderLetters::frmReminderLetters(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReminderLetters"));
    setWindowTitle(tr("Reminder Letters"));
    resize(620, 480);
    const auto settings = accountprint::ReminderSettings::load(*settingsStore());
    auto* tabs = new QTabWidget(this);
    // Levels are indexed 0 to 2 here, while levelTitle takes 1 to 3.
    for (int l = 0; l < 3; ++l) {
        // The editor is created without a parent; addTab then makes the tab widget its parent.
        LetterBox[l] = new QPlainTextEdit(settings.levels[size_t(l)].letter);
        tabs->addTab(LetterBox[l], accountprint::levelTitle(l + 1));
    }
    auto* help = new QLabel(tr("In the text, {family} is the family's name, {total} what it "
                               "owes on the overdue invoices, {invoices} the list of them and "
                               "{date} the letter's date."),
                            this);
    help->setWordWrap(true);
    SaveButton = new PushButton(tr("Save"), this);
    CancelButton = new PushButton(tr("Cancel"), this);
    connect(SaveButton, &QPushButton::clicked, this, &frmReminderLetters::SaveButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(SaveButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addWidget(help);
    layout->addLayout(buttons);
}

void frmReminderLetters::SaveButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("SaveButton_Click"));
    const bool saved = trap.step([&] {
        const auto store = settingsStore();
        // The settings are reloaded rather than reusing the constructor's copy, so other fields
        // saved in the meantime, such as the days a reminders dry run stores, are written back
        // unchanged.
        auto settings = accountprint::ReminderSettings::load(*store);
        for (int l = 0; l < 3; ++l)
            settings.levels[size_t(l)].letter = LetterBox[l]->toPlainText();
        settings.save(*store);
        // sync() forces the write so that status() reflects a failed store. The AppError then
        // keeps the dialog open with the edited texts.
        store->sync();
        if (store->status() != QSettings::NoError)
            throw AppError(tr("The letters could not be stored."));
    });
    if (saved)
        accept();
}

} // namespace corvane::accountwindows
