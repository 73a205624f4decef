/*
 * Holds the three fee-schedule pages in tabs over one connection. The pages are made without a
 * parent and are owned by the tab widget once added. Only the discounts page is refilled when its
 * tab is shown, since its list of fees depends on the fee items page.
 */
#include "frmfees.h"

#include "discountspage.h"
#include "feeitemspage.h"
#include "historyorigin.h"
#include "pushbutton.h"
#include "termspage.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace corvane::accountwindows {

frmFees::frmFees(std::shared_ptr<Connection> conn, QWidget* parent)
    : QDialog(parent), m_conn(std::move(conn))
{
    setObjectName(QStringLiteral("frmFees"));
    setWindowTitle(tr("Fees"));
    resize(720, 560);
    nameInHistoryWhileShown(this, QStringLiteral("fees window"));
    Tabs = new QTabWidget(this);
    FeeItems = new FeeItemsPage(*m_conn);
    Terms = new TermsPage(*m_conn);
    Discounts = new DiscountsPage(*m_conn);
    Tabs->addTab(FeeItems, tr("Fee Items"));
    Tabs->addTab(Terms, tr("Terms"));
    Tabs->addTab(Discounts, tr("Discounts"));
    CloseButton = new PushButton(tr("Close"), this);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    // Tab changes are watched so that the Discounts tab can be refilled when it comes up.
    connect(Tabs, &QTabWidget::currentChanged, this, &frmFees::Tabs_CurrentChanged);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tabs);
    layout->addLayout(buttons);
}

void frmFees::Tabs_CurrentChanged(int index)
{
    // A discount names the fees as they are now: one added a tab before shows.
    if (Tabs->widget(index) == Discounts)
        Discounts->fill();
}

} // namespace corvane::accountwindows
