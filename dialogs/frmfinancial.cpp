#include "frmfinancial.h"

#include "amounttext.h"
#include "apperror.h"
#include "buttonrow.h"
#include "connection.h"
#include "escapeguard.h"
#include "handcursor.h"
#include "interaction.h"
#include "moddatabase.h"
#include "pushbutton.h"
#include "twips.h"
#include "windowfit.h"
#include "windowsetup.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace corvane {

frmFinancial::frmFinancial(QWidget* parent) : QDialog(parent)
{
    // Also when an entry is edited.
    setUpFixedWindow(this, QStringLiteral("frmFinancial"), tr("Add Financial"), 5115, 2490);
    ignoreEscape(this);

    PushButton1 = new PushButton(tr("Save and New"), this);
    twips::place(PushButton1, 120, 120, 1800, 405);
    PushButton2 = new PushButton(tr("Save and Exit"), this);
    twips::place(PushButton2, 2040, 120, 1800, 405);
    fitButtonRow({PushButton1, PushButton2});

    auto field = [this](int top) {
        auto* edit = new QLineEdit(this);
        twips::place(edit, 1200, top, 3735, 375);
        return edit;
    };
    txtDescription = field(720);
    txtIncome = field(1320);
    txtExpenses = field(1920);

    auto label = [this](const QString& caption, int top) {
        auto* l = new QLabel(caption, this);
        l->move(twips::toPixels(120), twips::toPixels(top));
        l->adjustSize();
        return l;
    };
    Label1 = label(tr("Description:"), 795);
    Label2 = label(tr("Income:"), 1395);
    Label3 = label(tr("Expenses:"), 1995);
    // A label longer than the room before its field moves the fields along.
    int labelsRight = 0;
    for (QLabel* l : {Label1, Label2, Label3})
        labelsRight = std::max(labelsRight, l->geometry().right() + 1);
    const int shift = std::max(0, labelsRight + twips::toPixels(60) - txtDescription->x());
    for (QLineEdit* e : {txtDescription, txtIncome, txtExpenses})
        e->move(e->x() + shift, e->y());

    fixSizeToHoldControls(this);

    connect(PushButton1, &QPushButton::clicked, this, &frmFinancial::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &frmFinancial::PushButton2_Click);
}

void frmFinancial::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Form_Load();
}

void frmFinancial::Form_Load()
{
    ErrorTrap trap(objectName(), QStringLiteral("Form_Load"));
    trap.step([&] { applyHandCursor(this); });
    trap.step([&] { txtDescription->setFocus(); });
    twips::centreOnScreen(this);
}

bool frmFinancial::hasDescription()
{
    // Only the empty text is missing; a description of blanks is taken.
    if (!txtDescription->text().isEmpty())
        return true;
    showNotice(tr("You forgot to input description of financial."));
    txtDescription->setFocus();
    return false;
}

// The description and the amounts go in as bound values, so what the user
// typed is stored exactly and can never change the statement.
void frmFinancial::SaveEntry()
{
    if (!DbConnection)
        throw AppError(tr("The database connection is not open."));
    QVector<QVariant> values = {checkedId(m_StudentID).toLongLong(), txtDescription->text(),
                                amountFromText(txtIncome->text()),
                                amountFromText(txtExpenses->text())};
    // "0", like the empty text, names an entry not stored yet.
    const qint64 financialId = checkedId(m_FinancialID).toLongLong();
    if (financialId == 0) {
        DbConnection->exec(QStringLiteral("insert into Financial "
                                          "(StudentID,Description,Income,Expenses) "
                                          "values (?,?,?,?)"),
                           values);
        return;
    }
    values << financialId;
    const int changed = DbConnection->exec(QStringLiteral("update Financial set "
                                                          "StudentID=?,Description=?,Income=?,"
                                                          "Expenses=? where id=?"),
                                           values);
    // An entry deleted meanwhile would otherwise take the changes with it unseen.
    if (changed == 0)
        throw AppError(tr("The entry could not be saved: it no longer exists."));
}

// "Save and New"
void frmFinancial::PushButton1_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton1_Click"));
    bool described = false;
    trap.step([&] { described = hasDescription(); });
    if (!described)
        return;
    // A refused entry stays on screen to be corrected: going on would wipe it.
    if (!trap.step([&] { SaveEntry(); }))
        return;
    trap.step([&] {
        // What follows is a new entry, also after editing one: keeping the
        // edited entry's id would make the next entry overwrite it.
        m_FinancialID.clear();
        txtDescription->clear();
        txtIncome->setText(QStringLiteral("0"));
        txtExpenses->setText(QStringLiteral("0"));
        txtDescription->setFocus();
    });
}

// "Save and Exit"
void frmFinancial::PushButton2_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("PushButton2_Click"));
    bool described = false;
    trap.step([&] { described = hasDescription(); });
    if (!described)
        return;
    if (!trap.step([&] { SaveEntry(); }))
        return;
    trap.step([&] { close(); });
}

} // namespace corvane
