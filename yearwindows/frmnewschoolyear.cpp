/*
 * Window for moving the school to a new year. It shows the current year and proposes the next
 * one's name and days. "List the Moves" runs the dry run into `YearMovesModel`, where the office
 * can change each row's outcome or new level. The move button is only enabled after a list is
 * made, and changing the name or days drops the list. Marking a student to repeat is saved at
 * once, apart from the move. Taking or undoing the step passes `m_backUp` down, sets `m_changed`
 * and closes the window; `showUndo` keeps the undo button in step with `lastYearStep`.
 */
#include "frmnewschoolyear.h"

#include "apperror.h"
#include "connection.h"
#include "frmlevelorder.h"
#include "interaction.h"
#include "levelorder.h"
#include "pushbutton.h"
#include "yearmovesmodel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace corvane {

namespace {

// The cells the office changes: what happens from a fixed list, the new
// level from the levels in order (or typed).
class MoveDelegate : public QStyledItemDelegate {
public:
    // The level titles are fixed when the delegate is made, so a new delegate is needed whenever
    // the level order is saved.
    MoveDelegate(QStringList levels, QObject* parent)
        : QStyledItemDelegate(parent), m_levels(std::move(levels))
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        if (index.column() == YearMovesModel::Outcome ||
            index.column() == YearMovesModel::NewLevel) {
            auto* box = new QComboBox(parent);
            const bool outcome = index.column() == YearMovesModel::Outcome;
            box->addItems(outcome ? YearMovesModel::outcomeTexts() : m_levels);
            // The outcome box only offers the fixed outcome texts, while the level box also takes
            // typed text.
            box->setEditable(!outcome);
            return box;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // For the fixed outcome box, `setCurrentText` only selects a matching item; the
            // editable level box takes any text.
            box->setCurrentText(index.data(Qt::EditRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // Text is written, not the index, so typed levels reach the model the same way as
            // chosen ones.
            model->setData(index, box->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    QStringList m_levels;
};

QString shownDay(const QDate& d)
{
    // Days in messages use the user's locale, while the date fields use the fixed `yyyy-MM-dd`
    // format.
    return QLocale().toString(d, QLocale::ShortFormat);
}

} // namespace

frmNewSchoolYear::frmNewSchoolYear(std::shared_ptr<Connection> conn,
                                   std::function<QString()> backUp, const QDate& today,
                                   QWidget* parent)
    : QDialog(parent), m_conn(std::move(conn)), m_backUp(std::move(backUp)), m_today(today)
{
    setObjectName(QStringLiteral("frmNewSchoolYear"));
    setWindowTitle(tr("New School Year"));
    resize(980, 600);
    CurrentLabel = new QLabel(this);
    NameEdit = new QLineEdit(this);
    StartsEdit = new QDateEdit(this);
    EndsEdit = new QDateEdit(this);
    for (QDateEdit* d : {StartsEdit, EndsEdit}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    LevelOrderButton = new PushButton(tr("Level Order…"), this);
    ListButton = new PushButton(tr("List the Moves"), this);
    StepButton = new PushButton(tr("Move to the New Year"), this);
    UndoButton = new PushButton(tr("Undo the Year Step"), this);
    CloseButton = new PushButton(tr("Close"), this);
    Moves = new YearMovesModel(this);
    List = new QTableView(this);
    List->setModel(Moves);
    List->verticalHeader()->hide();
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed);
    List->horizontalHeader()->setStretchLastSection(true);
    SummaryLabel = new QLabel(this);
    SummaryLabel->setWordWrap(true);

    auto* year = new QFormLayout();
    year->addRow(tr("This year:"), CurrentLabel);
    year->addRow(tr("New year:"), NameEdit);
    auto* days = new QHBoxLayout();
    days->addWidget(StartsEdit);
    days->addWidget(new QLabel(tr("to"), this));
    days->addWidget(EndsEdit);
    days->addStretch();
    year->addRow(tr("From:"), days);
    auto* side = new QVBoxLayout();
    for (QPushButton* b : {LevelOrderButton, ListButton, StepButton, UndoButton, CloseButton})
        side->addWidget(b);
    side->addStretch();
    auto* top = new QHBoxLayout();
    top->addLayout(year, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(List, 1);
    layout->addWidget(SummaryLabel);

    connect(LevelOrderButton, &QPushButton::clicked, this,
            &frmNewSchoolYear::LevelOrderButton_Click);
    connect(ListButton, &QPushButton::clicked, this, &frmNewSchoolYear::ListButton_Click);
    connect(StepButton, &QPushButton::clicked, this, &frmNewSchoolYear::StepButton_Click);
    connect(UndoButton, &QPushButton::clicked, this, &frmNewSchoolYear::UndoButton_Click);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(Moves, &YearMovesModel::movesChanged, this, &frmNewSchoolYear::showSummary);
    // Saved straight away with `m_today`, outside any plan or transaction. A failure is reported
    // through the trap, and the model's row is left as it is.
    connect(Moves, &YearMovesModel::repeatsMarked, this, [this](qint64 student, bool repeats) {
        ErrorTrap trap(objectName(), QStringLiteral("List_RepeatsMarked"));
        trap.step([&] { years::setRepeats(*m_conn, student, repeats, m_today); });
    });
    // A list made for other days no longer says what the move does.
    connect(NameEdit, &QLineEdit::textEdited, this, [this] { forgetList(); });
    // `setDate` in the load below also fires this. That is harmless because no list exists yet.
    connect(StartsEdit, &QDateEdit::dateChanged, this, [this] { forgetList(); });
    connect(EndsEdit, &QDateEdit::dateChanged, this, [this] { forgetList(); });

    ErrorTrap trap(objectName(), QStringLiteral("Form_Load"));
    trap.step([&] {
        const years::SchoolYear current = years::currentYear(*m_conn, m_today);
        const years::SchoolYear next = years::yearAfter(current);
        CurrentLabel->setText(
            tr("%1 (%2 to %3)")
                .arg(current.name, shownDay(current.starts), shownDay(current.ends)));
        NameEdit->setText(next.name);
        StartsEdit->setDate(next.starts);
        EndsEdit->setDate(next.ends);
        // The delegate is only installed if the load succeeds; otherwise the cells use the default
        // editors.
        List->setItemDelegate(new MoveDelegate(years::levelTitlesInOrder(*m_conn), List));
    });
    // Runs even when the load failed, so the move button starts disabled and the prompt is shown.
    forgetList();
    showUndo();
}

void frmNewSchoolYear::forgetList()
{
    // Resets the model only when it holds rows, which avoids an empty reset on each edit.
    if (Moves->rowCount() > 0)
        Moves->setPlan({});
    StepButton->setEnabled(false);
    SummaryLabel->setText(tr("Choose the new year's name and days, then List the Moves."));
}

// Counts the outcomes as the model now holds them, office edits included. For example, 120
// students with 100 moving, 15 leaving and 5 staying give "120 students: 100 move up, 15 leave, 5
// stay".
void frmNewSchoolYear::showSummary()
{
    const years::YearStepPlan& plan = Moves->plan();
    int up = 0, leave = 0, stay = 0;
    for (const years::YearMove& m : plan.moves)
        switch (m.outcome) {
        case years::YearMove::Outcome::Moves:
            ++up;
            break;
        case years::YearMove::Outcome::Leaves:
            ++leave;
            break;
        case years::YearMove::Outcome::Stays:
            ++stay;
            break;
        }
    // An empty plan leaves the label as it is, so the "no students" text set by `ListButton_Click`
    // stays.
    if (plan.moves.isEmpty())
        return;
    SummaryLabel->setText(tr("%1 students: %2 move up, %3 leave (their \"Left on\" date is %4), "
                             "%5 stay where they are. Nothing has changed yet.")
                              .arg(plan.moves.size())
                              .arg(up)
                              .arg(leave)
                              .arg(shownDay(plan.leaveOn))
                              .arg(stay));
}

void frmNewSchoolYear::showUndo()
{
    ErrorTrap trap(objectName(), QStringLiteral("showUndo"));
    // Disabled before the lookup, so the button stays off if `lastYearStep` throws.
    UndoButton->setEnabled(false);
    trap.step([&] {
        const years::UndoableStep last = years::lastYearStep(*m_conn);
        UndoButton->setEnabled(last.id != 0);
        UndoButton->setToolTip(last.id ? tr("Back to %1, as it was before the move to %2.")
                                             .arg(last.from.name, last.to.name)
                                       : QString());
    });
}

void frmNewSchoolYear::LevelOrderButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("LevelOrderButton_Click"));
    trap.step([&] {
        frmLevelOrder window(m_conn, this);
        interaction().showModal(&window, this);
        // Only after a save are the level choices rebuilt and the list dropped, since the plan was
        // made from the old order.
        if (window.saved()) {
            List->setItemDelegate(new MoveDelegate(years::levelTitlesInOrder(*m_conn), List));
            forgetList();
        }
    });
}

void frmNewSchoolYear::ListButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("ListButton_Click"));
    trap.step([&] {
        // ID 0 for the new year; the name is trimmed before planning.
        const years::SchoolYear to{0, NameEdit->text().trimmed(), StartsEdit->date(),
                                   EndsEdit->date()};
        Moves->setPlan(years::planYearStep(*m_conn, to, m_today));
        List->resizeColumnsToContents();
        StepButton->setEnabled(Moves->rowCount() > 0);
        if (Moves->rowCount() == 0)
            SummaryLabel->setText(tr("There are no students to move."));
    });
}

void frmNewSchoolYear::StepButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("StepButton_Click"));
    // A second guard, as the button is only enabled while a non-empty list is shown.
    if (!StepButton->isEnabled())
        return;
    // The plan as the model holds it, with the office's row changes, is the one taken.
    const years::YearStepPlan& plan = Moves->plan();
    if (!askYesNo(tr("Move the school from %1 to %2 as listed? A backup of the register is made "
                     "first, and the move can be undone while nothing has changed since.")
                      .arg(plan.from.name, plan.to.name)))
        return;
    trap.step([&] {
        // `takeYearStep` refuses if levels, rooms or students changed since the list was made. The
        // error then goes to the trap, and `m_changed` and `accept` are skipped.
        const years::YearStepDone done = years::takeYearStep(*m_conn, plan, m_backUp);
        m_changed = true;
        showNotice(tr("The school is in %1: %2 students moved up, %3 left and %4 stayed where "
                      "they were.\n\nA backup made first: %5")
                       .arg(plan.to.name)
                       .arg(done.moved)
                       .arg(done.left)
                       .arg(done.stayed)
                       .arg(done.backup));
        accept();
    });
    // Refreshes the undo button whether the step succeeded or failed.
    showUndo();
}

void frmNewSchoolYear::UndoButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("UndoButton_Click"));
    trap.step([&] {
        // Asks again at click time rather than trusting the button, since the register may have
        // changed since `showUndo`.
        const years::UndoableStep last = years::lastYearStep(*m_conn);
        if (last.id == 0)
            return;
        if (!last.changedSince.isEmpty()) {
            showNotice(tr("The move to %1 cannot be undone, because the register has changed "
                          "since:\n\n%2")
                           .arg(last.to.name, last.changedSince.join(u'\n')));
            return;
        }
        if (!askYesNo(tr("Undo the move to %1? Every student goes back to the level and room of "
                         "%2, and those who left with it are at the school again.")
                          .arg(last.to.name, last.from.name)))
            return;
        // A refusal or backup failure here throws to the trap, so nothing below it runs.
        years::undoYearStep(*m_conn, m_backUp);
        m_changed = true;
        showNotice(tr("The school is back in %1.").arg(last.from.name));
        accept();
    });
    // Runs after success or failure, so the button reflects whether a step is still there to undo.
    showUndo();
}

} // namespace corvane
