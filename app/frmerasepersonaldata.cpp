/*
 * Runs the erasure of departed students' personal data as gated steps: choose a day, show the
 * plan, confirm by typing the number of students. ShowButton_Click asks privacy::planErasure for
 * the plan and lists it. m_plan and m_shown then hold what the confirmation and the erasure rely
 * on. Any change of the day calls LeftBeforeEdit_Change, which empties the list and turns
 * confirmation and Erase off, so only a plan shown for the current day can be erased.
 * EraseButton_Click names the backups already there, hands the plan and the backup function to
 * privacy::erase, reports the result and resets the dialog.
 */
#include "frmerasepersonaldata.h"

#include "apperror.h"
#include "environment.h"
#include "interaction.h"
#include "registerbackup.h"
#include "safekeeping.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace corvane {

namespace {

QString shownDay(const QDate& day)
{
    // This gives the short date form of the user's locale, used both in the list and in the
    // summary when nothing is found.
    return QLocale().toString(day, QLocale::ShortFormat);
}

} // namespace

frmErasePersonalData::frmErasePersonalData(std::shared_ptr<Connection> conn,
                                           std::function<QString()> backUp, QWidget* parent)
    : QDialog(parent), m_conn(std::move(conn)), m_backUp(std::move(backUp))
{
    setObjectName(QStringLiteral("frmErasePersonalData"));
    setWindowTitle(tr("Erase Personal Data"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        tr("The personal data of students who have left, and of guardians linked to no one "
           "else, is erased: names become \"Former student <ID>\", every other personal field, "
           "photo, attendance note, message and the history of their records goes. Attendance "
           "entries and every amount stay, so counts and totals do not change. A verified backup "
           "is made first."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* dayRow = new QHBoxLayout;
    auto* dayLabel = new QLabel(tr("Students who left &before:"), this);
    LeftBeforeEdit = new QDateEdit(this);
    LeftBeforeEdit->setCalendarPopup(true);
    // A common retention period for a school's records of its leavers.
    LeftBeforeEdit->setDate(QDate::currentDate().addYears(-6));
    dayLabel->setBuddy(LeftBeforeEdit);
    ShowButton = new QPushButton(tr("&Show What Goes"), this);
    dayRow->addWidget(dayLabel);
    dayRow->addWidget(LeftBeforeEdit);
    dayRow->addWidget(ShowButton);
    dayRow->addStretch();
    layout->addLayout(dayRow);

    List = new QTableWidget(0, 4, this);
    List->setHorizontalHeaderLabels({tr("Who"), tr("ID"), tr("Name"), tr("Left on")});
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->verticalHeader()->hide();
    List->horizontalHeader()->setStretchLastSection(true);
    List->setAccessibleName(tr("What goes"));
    layout->addWidget(List, 1);
    SummaryLabel = new QLabel(this);
    SummaryLabel->setWordWrap(true);
    layout->addWidget(SummaryLabel);

    auto* confirmRow = new QHBoxLayout;
    ConfirmLabel = new QLabel(this);
    ConfirmEdit = new QLineEdit(this);
    ConfirmEdit->setMaximumWidth(120);
    ConfirmLabel->setBuddy(ConfirmEdit);
    confirmRow->addWidget(ConfirmLabel);
    confirmRow->addWidget(ConfirmEdit);
    confirmRow->addStretch();
    layout->addLayout(confirmRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    EraseButton = new QPushButton(tr("&Erase"), this);
    CloseButton = new QPushButton(tr("Close"), this);
    buttons->addWidget(EraseButton);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    // Close, not Erase, is the default button, so pressing Enter never erases.
    CloseButton->setDefault(true);
    resize(640, 480);

    connect(ShowButton, &QPushButton::clicked, this, &frmErasePersonalData::ShowButton_Click);
    connect(ConfirmEdit, &QLineEdit::textChanged, this, &frmErasePersonalData::ConfirmEdit_Change);
    connect(EraseButton, &QPushButton::clicked, this, &frmErasePersonalData::EraseButton_Click);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(LeftBeforeEdit, &QDateEdit::dateChanged, this,
            &frmErasePersonalData::LeftBeforeEdit_Change);
    // Called once by hand so that the dialog opens in the same disabled state that any later
    // change of day leads to.
    LeftBeforeEdit_Change();
}

void frmErasePersonalData::LeftBeforeEdit_Change()
{
    // A list shown for another day no longer says what goes.
    m_shown = false;
    List->setRowCount(0);
    SummaryLabel->setText(tr("Choose the day, then Show What Goes."));
    ConfirmLabel->setText(tr("To erase, type the number of students:"));
    // Clearing the typed number means a confirmation given for an earlier plan cannot carry over
    // to a new one.
    ConfirmEdit->clear();
    ConfirmEdit->setEnabled(false);
    EraseButton->setEnabled(false);
}

void frmErasePersonalData::ShowButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("ShowButton_Click"));
    trap.step([&] {
        // m_plan is replaced before the list is rebuilt, so the rows, the summary and the later
        // erasure all describe the same plan.
        m_plan = privacy::planErasure(*m_conn, LeftBeforeEdit->date());
        List->setRowCount(0);
        // Students are listed first, then guardians. Each row gives kind, ID, name and leaving
        // day, and a person with no valid leaving day gets an empty cell.
        auto add = [&](const QString& who, const privacy::ErasurePlan::Person& p) {
            const int row = List->rowCount();
            List->insertRow(row);
            List->setItem(row, 0, new QTableWidgetItem(who));
            List->setItem(row, 1, new QTableWidgetItem(QString::number(p.id)));
            List->setItem(row, 2, new QTableWidgetItem(p.name));
            List->setItem(
                row, 3, new QTableWidgetItem(p.leftOn.isValid() ? shownDay(p.leftOn) : QString()));
        };
        for (const auto& p : m_plan.students)
            add(tr("Student"), p);
        for (const auto& p : m_plan.guardians)
            add(tr("Guardian"), p);
        List->resizeColumnsToContents();
        const int n = int(m_plan.students.size());
        // With no students, guardians may still be listed, but nothing can be confirmed.
        // ConfirmEdit_Change also requires students, so Erase stays off.
        if (n == 0) {
            SummaryLabel->setText(tr("No student who left before %1 is left to erase.")
                                      .arg(shownDay(m_plan.leftBefore)));
            ConfirmEdit->setEnabled(false);
            return;
        }
        SummaryLabel->setText(
            tr("%1 students and %2 guardians: %3 photos, %4 attendance notes, %5 messages and %6 "
               "entries of the history of changes go. Their attendance entries and every amount "
               "stay.")
                .arg(n)
                .arg(m_plan.guardians.size())
                .arg(m_plan.photos)
                .arg(m_plan.attendanceNotes)
                .arg(m_plan.messages)
                .arg(m_plan.historyRows));
        // The number to type is the count of students only. Example: 12 students and 5 guardians
        // ask for 12, not 17.
        ConfirmLabel->setText(tr("To erase them, type the number of students, %1:").arg(n));
        ConfirmEdit->setEnabled(true);
        ConfirmEdit->setFocus();
        m_shown = true;
    });
}

void frmErasePersonalData::ConfirmEdit_Change()
{
    // Three conditions must all hold: a plan was shown for the current day, it holds students, and
    // the trimmed text equals their count. Example: with 12 students, " 12 " enables Erase, while
    // "012" does not.
    EraseButton->setEnabled(m_shown && !m_plan.students.isEmpty() &&
                            ConfirmEdit->text().trimmed() ==
                                QString::number(m_plan.students.size()));
}

void frmErasePersonalData::EraseButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("EraseButton_Click"));
    // The button's enabled state is the gate. A call made while it is off, before a shown plan and
    // a matching number turned it on, does nothing.
    if (!EraseButton->isEnabled())
        return;
    // The backups there are now hold what is about to go: on a server, the
    // local copies made of its register.
    const QString before =
        m_conn->isServer() ? serverCopiesName(*m_conn, env::dataFolder()) : m_conn->path();
    // The backups are listed before erasing, so the backup made by the erasure itself is not among
    // those named as coming from before.
    QStringList kept;
    for (const safekeeping::BackupInfo& b : safekeeping::listBackups(before))
        kept << QDir::toNativeSeparators(b.path);
    for (const safekeeping::BackupInfo& b : safekeeping::listSecondFolderBackups(before))
        kept << QDir::toNativeSeparators(b.path);
    trap.step([&] {
        // privacy::erase is handed m_backUp, the constructor's function that makes the verified
        // backup. done.backup is the path reported as holding the data still.
        const privacy::ErasureDone done = privacy::erase(*m_conn, m_plan, m_backUp);
        // m_erased is what erased() gives the caller once the dialog has closed.
        m_erased = done.students;
        QString text = tr("The personal data of %1 students and %2 guardians is erased. The "
                          "backup made first, %3, holds it still.")
                           .arg(done.students)
                           .arg(done.guardians)
                           .arg(QDir::toNativeSeparators(done.backup));
        if (!kept.isEmpty())
            text += tr("\n\nThese backups from before hold it too; remove them when the "
                       "retention period ends:\n%1")
                        .arg(kept.join(QLatin1Char('\n')));
        else
            text += tr(" Remove it when the retention period ends.");
        showNotice(text);
        // Resets the dialog as a change of day would, so the same plan cannot be erased a second
        // time.
        LeftBeforeEdit_Change();
    });
}

} // namespace corvane
