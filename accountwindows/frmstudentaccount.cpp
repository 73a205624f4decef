/*
 * Shows and changes who is billed for one student. fill() reads the student's payer and all
 * payers, lists the family payers, and shows the payer with its balance as of today. Each button
 * resolves a payer id, reusing an existing payer where one fits and otherwise creating one. It
 * passes that id through putOn to setPayer, then calls fill() so the labels and list show the
 * result. guardians() reads the student's guardian ids, which both the button's enabled state and
 * the family matching depend on.
 */
#include "frmstudentaccount.h"

#include "accountui.h"
#include "apperror.h"
#include "connection.h"
#include "environment.h"
#include "historyorigin.h"
#include "interaction.h"
#include "ledgerdb.h"
#include "payments.h"
#include "pushbutton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace corvane::accountwindows {

using namespace accounts;

frmStudentAccount::frmStudentAccount(std::shared_ptr<Connection> conn, qint64 student,
                                     QWidget* parent)
    : QDialog(parent), m_conn(std::move(conn)), m_student(student)
{
    setObjectName(QStringLiteral("frmStudentAccount"));
    setWindowTitle(tr("Account"));
    nameInHistoryWhileShown(this, QStringLiteral("student account window"));
    PayerLabel = new QLabel(this);
    PayerLabel->setWordWrap(true);
    BalanceLabel = new QLabel(this);
    FamilyBox = new QComboBox(this);
    UseFamilyButton = new PushButton(tr("Bill This Family"), this);
    OwnPayerButton = new PushButton(tr("The Student Pays"), this);
    GuardiansFamilyButton = new PushButton(tr("New Family of the Guardians"), this);
    CloseButton = new PushButton(tr("Close"), this);

    auto* other = new QHBoxLayout();
    other->addWidget(FamilyBox, 1);
    other->addWidget(UseFamilyButton);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(OwnPayerButton);
    buttons->addWidget(GuardiansFamilyButton);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PayerLabel);
    layout->addWidget(BalanceLabel);
    layout->addSpacing(8);
    layout->addWidget(new QLabel(tr("Another family:"), this));
    layout->addLayout(other);
    layout->addLayout(buttons);

    connect(UseFamilyButton, &QPushButton::clicked, this,
            &frmStudentAccount::UseFamilyButton_Click);
    connect(OwnPayerButton, &QPushButton::clicked, this, &frmStudentAccount::OwnPayerButton_Click);
    connect(GuardiansFamilyButton, &QPushButton::clicked, this,
            &frmStudentAccount::GuardiansFamilyButton_Click);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    fill();
}

QVector<qint64> frmStudentAccount::guardians() const
{
    QVector<qint64> list;
    // Ordered by GuardianID so that the list compares equal to a payer's guardians sorted the same
    // way.
    Statement st(*m_conn, QStringLiteral("SELECT \"GuardianID\" FROM \"Students and Guardians\" "
                                         "WHERE \"StudentID\" = ? ORDER BY \"GuardianID\""));
    st.bindAll({m_student});
    while (st.step())
        list << st.column(0).toLongLong();
    return list;
}

void frmStudentAccount::fill()
{
    m_payer = payerOf(*m_conn, m_student);
    m_payers = payers(*m_conn);
    FamilyBox->clear();
    // Only families, with student 0, are offered. Students' own payer accounts are not listed.
    for (const Payer& p : std::as_const(m_payers))
        if (p.student == 0)
            FamilyBox->addItem(p.name, p.id);
    // Preselects the current payer when it is a family. A student's own payer, or none, is not in
    // the list, so the box stays at its first entry.
    if (const int at = FamilyBox->findData(m_payer); at >= 0)
        FamilyBox->setCurrentIndex(at);
    UseFamilyButton->setEnabled(FamilyBox->count() > 0);
    // A guardians' family can only be formed when the student has at least one guardian.
    GuardiansFamilyButton->setEnabled(!guardians().isEmpty());
    // A payer id of 0 or below means no one is billed.
    if (m_payer <= 0) {
        PayerLabel->setText(tr("No one is billed for this student: it is left out of invoices."));
        BalanceLabel->clear();
        return;
    }
    const Payer p = payer(*m_conn, m_payer);
    PayerLabel->setText(p.student > 0 ? tr("Billed to: %1, the student itself.").arg(p.name)
                                      : tr("Billed to: the family %1.").arg(p.name));
    const FamilyBalance b = balanceOf(*m_conn, m_payer, env::today());
    const CurrencyFormat currency = officeCurrency();
    // A negative balance is shown with its sign flipped as credit. For example, a balance of −1500
    // cents appears as the amount of 1500 cents "in credit".
    BalanceLabel->setText(b.balance.cents < 0
                              ? tr("Balance: %1 in credit").arg(currency.format(-b.balance))
                              : tr("Balance: %1 owed").arg(currency.format(b.balance)));
}

void frmStudentAccount::putOn(qint64 payerId)
{
    setPayer(*m_conn, m_student, payerId);
}

void frmStudentAccount::UseFamilyButton_Click()
{
    // An empty family list gives invalid data, which reads as 0 and leaves without writing.
    const qint64 chosen = FamilyBox->currentData().toLongLong();
    if (chosen <= 0)
        return;
    ErrorTrap trap(objectName(), QStringLiteral("UseFamilyButton_Click"));
    trap.step([&] { refusedOrDone([&] { putOn(chosen); }); });
    // fill() rereads the payer, so the window shows the stored state whether or not the change
    // went through.
    trap.step([&] { fill(); });
}

void frmStudentAccount::OwnPayerButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("OwnPayerButton_Click"));
    trap.step([&] {
        refusedOrDone([&] {
            // The student's own account, if it had one before, is used again.
            const auto own = std::find_if(m_payers.cbegin(), m_payers.cend(),
                                          [&](const Payer& p) { return p.student == m_student; });
            if (own != m_payers.cend()) {
                putOn(own->id);
                return;
            }
            // Creating the student's own payer and putting the student on it happen inside one
            // Writing, which is committed only after both calls return.
            Writing w(*m_conn);
            putOn(createSelfPayer(*m_conn, m_student));
            w.commit();
        });
    });
    trap.step([&] { fill(); });
}

void frmStudentAccount::GuardiansFamilyButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("GuardiansFamilyButton_Click"));
    trap.step([&] {
        refusedOrDone([&] {
            // Already sorted by the query, ready for comparison.
            QVector<qint64> mine = guardians();
            // A family of just these guardians is the same family.
            for (const Payer& p : std::as_const(m_payers)) {
                // A payer's guardians are copied and sorted, because equality of QVector depends
                // on order.
                QVector<qint64> theirs = p.guardians;
                std::sort(theirs.begin(), theirs.end());
                // Only an exact match with a family counts. A family with more or fewer guardians
                // is not reused.
                if (p.student == 0 && theirs == mine) {
                    putOn(p.id);
                    return;
                }
            }
            // No family matched, so a new one is created from exactly these guardians and the
            // student is billed to it.
            putOn(createFamily(*m_conn, mine));
        });
    });
    trap.step([&] { fill(); });
}

} // namespace corvane::accountwindows
