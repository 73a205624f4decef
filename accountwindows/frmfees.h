#pragma once

#include <QDialog>
#include <memory>

class QPushButton;
class QTabWidget;

namespace corvane {
class Connection;
}

namespace corvane::accountwindows {

class DiscountsPage;
class FeeItemsPage;
class TermsPage;

// Tools > Fees: the fee schedule, as three lists: fee items, terms and
// discounts.
class frmFees : public QDialog {
    Q_OBJECT
public:
    explicit frmFees(std::shared_ptr<Connection> conn, QWidget* parent = nullptr);

    QTabWidget* Tabs;
    FeeItemsPage* FeeItems;
    TermsPage* Terms;
    DiscountsPage* Discounts;
    QPushButton* CloseButton;

    void Tabs_CurrentChanged(int index);

private:
    std::shared_ptr<Connection> m_conn;
};

} // namespace corvane::accountwindows
