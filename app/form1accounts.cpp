// The Tools menu's accounts: the fee schedule, invoicing a term, the
// families' balances and the reminders, each over the register in use.
#include "form1.h"

#include "apperror.h"
#include "frmaccounts.h"
#include "frmfees.h"
#include "frminvoices.h"
#include "frmreminders.h"
#include "interaction.h"
#include "moddatabase.h"

namespace corvane {

namespace {

template <typename Window> void showAccountsWindow(Form1* owner, const QString& procedure)
{
    ErrorTrap trap(owner->objectName(), procedure);
    trap.step([&] {
        Window window(DbConnection, owner);
        interaction().showModal(&window, owner);
    });
}

} // namespace

void Form1::mnuToolsFees_Click()
{
    showAccountsWindow<accountwindows::frmFees>(this, QStringLiteral("mnuToolsFees_Click"));
}

void Form1::mnuToolsInvoices_Click()
{
    showAccountsWindow<accountwindows::frmInvoices>(this, QStringLiteral("mnuToolsInvoices_Click"));
}

void Form1::mnuToolsAccounts_Click()
{
    showAccountsWindow<accountwindows::frmAccounts>(this, QStringLiteral("mnuToolsAccounts_Click"));
}

void Form1::mnuToolsReminders_Click()
{
    showAccountsWindow<accountwindows::frmReminders>(this,
                                                     QStringLiteral("mnuToolsReminders_Click"));
}

} // namespace corvane
