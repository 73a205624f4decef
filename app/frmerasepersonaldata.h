#pragma once

#include "connection.h"
#include "erasure.h"

#include <QDialog>
#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace corvane {

// Tools ▸ Erase Personal Data…: the students who left before a day, and the
// guardians linked to no one else, listed with what of them goes; erased
// only once the office types how many students that is. A verified backup
// comes first, and the backups kept from before are named with the advice
// to remove them when the retention period ends.
class frmErasePersonalData : public QDialog {
    Q_OBJECT

public:
    // `backUp` makes the verified backup and gives its path (or throws).
    frmErasePersonalData(std::shared_ptr<Connection> conn, std::function<QString()> backUp,
                         QWidget* parent = nullptr);

    QDateEdit* LeftBeforeEdit;
    QPushButton* ShowButton;  // "Show What Goes"
    QTableWidget* List;       // the students and guardians that go
    QLabel* SummaryLabel;     // what of them goes, in numbers
    QLabel* ConfirmLabel;     // "Type N to erase …"
    QLineEdit* ConfirmEdit;   // the number typed
    QPushButton* EraseButton; // on only when the number typed is the number listed
    QPushButton* CloseButton;

    int erased() const { return m_erased; }

private:
    void ShowButton_Click();
    void ConfirmEdit_Change();
    void EraseButton_Click();
    void LeftBeforeEdit_Change();

    std::shared_ptr<Connection> m_conn;
    std::function<QString()> m_backUp;
    privacy::ErasurePlan m_plan;
    bool m_shown = false;
    int m_erased = 0;
};

} // namespace corvane
