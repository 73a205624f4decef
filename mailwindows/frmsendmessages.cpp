/*
 * Lets the office write one letter with merge fields and attachments, choose the families it goes
 * to, preview it family by family, queue it in the outbox and send the queue. findRecipients turns
 * the current choice into student ids, and recipientsFor turns those into families, left-out
 * guardians and students without a guardian, which showRecipients lists. Queuing prepares each
 * family's message under the writer lock, then starts a SendRun whose progressed and finished
 * signals update the window. While a run is going, the choice widgets and the outbox buttons are
 * disabled. The Outbox tab lists entries by state and lets the office resend, or mark as sent, a
 * message whose delivery is undecided.
 */
#include "frmsendmessages.h"

#include "apperror.h"
#include "connection.h"
#include "environment.h"
#include "frmmailsettings.h"
#include "interaction.h"
#include "mailsecret.h"
#include "merge.h"
#include "outbox.h"
#include "outboxlist.h"
#include "progressdialog.h"
#include "pushbutton.h"
#include "reportcatalogue.h"
#include "sendrun.h"
#include "settingsstore.h"
#include "shortdate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvane::mailwindows {

using namespace mailing;

namespace {

// The menu's reports a family's letter can carry, filtered to its students.
const int kFamilyReports[] = {1, 2, 7, 8, 9};

// Joins the children's names with commas; an empty list gives an empty string.
QString childNames(const QList<Child>& children)
{
    QStringList names;
    for (const Child& c : children)
        names << c.name;
    return names.join(QStringLiteral(", "));
}

// Collects the distinct non-empty values of one Students column. They are sorted with a
// numeric-mode collator, so "2" comes before "10" rather than after it.
QStringList distinctValues(Connection& conn, const QString& column)
{
    QStringList values;
    // `column` is one of this file's own names, never a user's text.
    Statement st(conn, QStringLiteral("SELECT DISTINCT \"%1\" FROM \"Students\" WHERE "
                                      "coalesce(\"%1\", '') <> ''")
                           .arg(column));
    while (st.step())
        values << st.column(0).toString();
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(values.begin(), values.end(), collator);
    return values;
}

// Shows the wait cursor for as long as it lives. The destructor restores the cursor even when the
// guarded code throws, as it can in showPreview.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Builds the three tabs and the button row, wires them, then loads the groups, the recipients and
// the outbox. With no shown students, the window opens on a level rather than on the main list's
// students.
frmSendMessages::frmSendMessages(std::shared_ptr<Connection> conn,
                                 const QList<qint64>& shownStudents, QWidget* parent)
    : QDialog(parent), m_conn(std::move(conn)), m_shownStudents(shownStudents)
{
    setObjectName(QStringLiteral("frmSendMessages"));
    setWindowTitle(tr("Send Messages"));
    Pages = new QTabWidget(this);
    auto* letterPage = new QWidget();
    auto* previewPage = new QWidget();
    auto* outboxPage = new QWidget();
    buildLetterPage(letterPage);
    buildPreviewPage(previewPage);
    buildOutboxPage(outboxPage);
    Pages->addTab(letterPage, tr("Message"));
    Pages->addTab(previewPage, tr("Preview"));
    Pages->addTab(outboxPage, tr("Outbox"));

    Progress = new QProgressBar(this);
    Progress->setTextVisible(false);
    // 0 to 1 at 0 is the idle state. SendQueuedButton_Click switches to 0 to 0 for a busy bar.
    Progress->setRange(0, 1);
    Progress->setValue(0);
    StatusLabel = new QLabel(this);
    StatusLabel->setWordWrap(true);
    QueueButton = new PushButton(tr("Queue and Send"), this);
    SendQueuedButton = new PushButton(tr("Send Queued"), this);
    CancelButton = new PushButton(tr("Cancel"), this);
    CloseButton = new PushButton(tr("Close"), this);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(QueueButton);
    buttons->addWidget(SendQueuedButton);
    buttons->addWidget(Progress, 1);
    buttons->addWidget(CancelButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages, 1);
    layout->addWidget(StatusLabel);
    layout->addLayout(buttons);
    resize(900, 680);

    connect(QueueButton, &QPushButton::clicked, this, &frmSendMessages::QueueButton_Click);
    connect(SendQueuedButton, &QPushButton::clicked, this,
            &frmSendMessages::SendQueuedButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmSendMessages::CancelButton_Click);
    connect(CloseButton, &QPushButton::clicked, this, &frmSendMessages::reject);
    // Preview and outbox are refreshed when their tab opens, not on each edit. m_previewIndex is
    // -1 when there are no families, hence the qMax.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            showPreview(qMax(0, m_previewIndex));
        else if (page == 2)
            fillOutbox();
    });

    // m_recipients is still empty here, so the Queue button starts disabled until showRecipients
    // enables it.
    setSending(false);
    fillGroups();
    chooseRecipients(m_shownStudents.isEmpty() ? Choice::Level : Choice::Shown);
    fillOutbox();
    ChoiceCombo->setFocus();
}

frmSendMessages::~frmSendMessages()
{
    // A run outliving its window stops after the message it is handing over.
    if (m_run)
        m_run->cancel();
    // waitForRun blocks until the run's thread has ended and then reports the result through
    // runFinished.
    waitForRun();
}

// Creates the letter tab: the recipient choice, the family tree, subject and text with the field
// inserter, and the attachment list with its buttons. Each Choice is stored as item data and is
// found again through findData.
void frmSendMessages::buildLetterPage(QWidget* page)
{
    ChoiceCombo = new QComboBox(page);
    ChoiceCombo->addItem(tr("The students the main list shows"), int(Choice::Shown));
    ChoiceCombo->addItem(tr("A level"), int(Choice::Level));
    ChoiceCombo->addItem(tr("A room"), int(Choice::Room));
    ChoiceCombo->addItem(tr("The families in arrears"), int(Choice::Arrears));
    ChoiceCombo->addItem(tr("The students absent on a day"), int(Choice::Absent));
    GroupCombo = new QComboBox(page);
    GroupCombo->setMinimumContentsLength(14);
    DayEdit = new QDateEdit(env::today(), page);
    DayEdit->setDisplayFormat(shortDateFormat());
    DayEdit->setCalendarPopup(true);
    FamilyList = new QTreeWidget(page);
    FamilyList->setHeaderLabels({tr("Family"), tr("Address"), tr("Children"), tr("Status")});
    FamilyList->setRootIsDecorated(true);
    FamilyList->setUniformRowHeights(true);
    FamilyCount = new QLabel(page);
    SubjectEdit = new QLineEdit(page);
    FieldCombo = new QComboBox(page);
    // As wide as its caption; the list that drops down shows the fields whole.
    FieldCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FieldCombo->setMinimumContentsLength(14);
    FieldCombo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    FieldCombo->addItem(tr("Insert Field…"));
    for (const MergeField& f : mergeFields())
        FieldCombo->addItem(QStringLiteral("{%1} — %2").arg(f.name, f.description), f.name);
    // The popup is widened to its widest entry plus a margin, because the combo itself is kept
    // narrow.
    FieldCombo->view()->setMinimumWidth(FieldCombo->view()->sizeHintForColumn(0) + 24);
    TextEdit = new QPlainTextEdit(page);
    // Tab moves the focus on instead of typing a tab character into the letter.
    TextEdit->setTabChangesFocus(true);
    AttachmentList = new QListWidget(page);
    AttachmentList->setMaximumHeight(80);
    AddReportButton = new PushButton(tr("Add Report"), page);
    auto* reportMenu = new QMenu(AddReportButton);
    // A report index with no catalogue entry gets no menu item. '&' is removed from the captions
    // that are added.
    for (int index : kFamilyReports)
        if (const ReportEntry* entry = reportEntry(index))
            reportMenu->addAction(QString(entry->menuCaption).remove(QLatin1Char('&')), this,
                                  [this, index] { addReport(index); });
    AddReportButton->setMenu(reportMenu);
    AddStatementButton = new PushButton(tr("Add Statement"), page);
    AddInvoiceButton = new PushButton(tr("Add Invoice"), page);
    AddFileButton = new PushButton(tr("Add File…"), page);
    RemoveAttachmentButton = new PushButton(tr("Remove"), page);

    auto* choose = new QHBoxLayout();
    choose->addWidget(new QLabel(tr("To the families of:"), page));
    choose->addWidget(ChoiceCombo);
    choose->addWidget(GroupCombo);
    choose->addWidget(DayEdit);
    choose->addStretch();
    auto* form = new QGridLayout();
    form->addWidget(new QLabel(tr("Subject:"), page), 0, 0);
    form->addWidget(SubjectEdit, 0, 1);
    form->addWidget(FieldCombo, 0, 2);
    form->addWidget(new QLabel(tr("Text:"), page), 1, 0, Qt::AlignTop);
    form->addWidget(TextEdit, 1, 1, 1, 2);
    form->addWidget(new QLabel(tr("Attachments:"), page), 2, 0, Qt::AlignTop);
    auto* attachButtons = new QVBoxLayout();
    auto* attachRow = new QHBoxLayout();
    attachRow->addWidget(AttachmentList, 1);
    for (QPushButton* b : {AddReportButton, AddStatementButton, AddInvoiceButton, AddFileButton,
                           RemoveAttachmentButton})
        attachButtons->addWidget(b);
    attachButtons->addStretch();
    attachRow->addLayout(attachButtons);
    form->addLayout(attachRow, 2, 1, 1, 2);
    form->setColumnStretch(1, 1);
    form->setRowStretch(1, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(choose);
    layout->addWidget(FamilyList, 2);
    layout->addWidget(FamilyCount);
    layout->addLayout(form, 3);

    QWidget::setTabOrder(ChoiceCombo, GroupCombo);
    QWidget::setTabOrder(GroupCombo, DayEdit);
    QWidget::setTabOrder(DayEdit, FamilyList);
    QWidget::setTabOrder(FamilyList, SubjectEdit);
    QWidget::setTabOrder(SubjectEdit, FieldCombo);
    QWidget::setTabOrder(FieldCombo, TextEdit);
    QWidget::setTabOrder(TextEdit, AttachmentList);
    QWidget::setTabOrder(AttachmentList, AddReportButton);
    QWidget::setTabOrder(AddReportButton, AddStatementButton);
    QWidget::setTabOrder(AddStatementButton, AddInvoiceButton);
    QWidget::setTabOrder(AddInvoiceButton, AddFileButton);
    QWidget::setTabOrder(AddFileButton, RemoveAttachmentButton);

    connect(ChoiceCombo, &QComboBox::currentIndexChanged, this,
            &frmSendMessages::ChoiceCombo_Changed);
    connect(GroupCombo, &QComboBox::currentIndexChanged, this, &frmSendMessages::findRecipients);
    connect(DayEdit, &QDateEdit::dateChanged, this, &frmSendMessages::findRecipients);
    // A field goes where the typing was last: the subject or the text.
    m_lastTextField = TextEdit;
    // Focus moving to any other widget, the field combo included, leaves m_lastTextField
    // unchanged.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == SubjectEdit || now == TextEdit)
            m_lastTextField = now;
    });
    // Index 0 is the "Insert Field…" caption. The combo is set back to it after each pick, so the
    // caption shows again.
    connect(FieldCombo, &QComboBox::activated, this, [this](int index) {
        if (index > 0)
            insertField(FieldCombo->itemData(index).toString());
        FieldCombo->setCurrentIndex(0);
    });
    connect(AddStatementButton, &QPushButton::clicked, this, &frmSendMessages::addStatement);
    connect(AddInvoiceButton, &QPushButton::clicked, this, &frmSendMessages::addInvoice);
    connect(AddFileButton, &QPushButton::clicked, this, [this] {
        const QString path = interaction().openFileName(tr("Attach a File"), QString());
        if (!path.isEmpty())
            addFile(path);
    });
    // The row number equals the index in m_attachments, because showAttachments adds one row per
    // attachment, in order. Nothing is removed when no row is selected (-1).
    connect(RemoveAttachmentButton, &QPushButton::clicked, this, [this] {
        const int row = AttachmentList->currentRow();
        if (row >= 0 && row < m_attachments.size()) {
            m_attachments.removeAt(row);
            showAttachments();
        }
    });
}

void frmSendMessages::buildPreviewPage(QWidget* page)
{
    PreviewFamily = new QLabel(page);
    PreviewFamily->setWordWrap(true);
    PreviousButton = new PushButton(tr("< Previous"), page);
    NextButton = new PushButton(tr("Next >"), page);
    PreviewText = new QPlainTextEdit(page);
    PreviewText->setReadOnly(true);
    auto* top = new QHBoxLayout();
    top->addWidget(PreviousButton);
    top->addWidget(PreviewFamily, 1);
    top->addWidget(NextButton);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(PreviewText, 1);
    // showPreview bounds the index, so these buttons never step outside the list.
    connect(PreviousButton, &QPushButton::clicked, this,
            [this] { showPreview(m_previewIndex - 1); });
    connect(NextButton, &QPushButton::clicked, this, [this] { showPreview(m_previewIndex + 1); });
}

void frmSendMessages::buildOutboxPage(QWidget* page)
{
    OutboxFilter = new QComboBox(page);
    // The data of each item goes straight to outboxEntries in fillOutbox. The first item passes an
    // empty state, and the others pass the state names.
    OutboxFilter->addItem(tr("All messages"), QString());
    for (const char* state : {"queued", "sending", "unsure", "failed", "sent"})
        OutboxFilter->addItem(stateText(QLatin1String(state)), QLatin1String(state));
    OutboxList = new QTableWidget(page);
    setUpOutboxList(OutboxList);
    OutboxDetail = new QPlainTextEdit(page);
    OutboxDetail->setReadOnly(true);
    SendAgainButton = new PushButton(tr("Send Again"), page);
    MarkSentButton = new PushButton(tr("Mark as Sent"), page);
    auto* top = new QHBoxLayout();
    top->addWidget(new QLabel(tr("Show:"), page));
    top->addWidget(OutboxFilter);
    top->addStretch();
    top->addWidget(SendAgainButton);
    top->addWidget(MarkSentButton);
    auto* split = new QSplitter(Qt::Vertical, page);
    split->addWidget(OutboxList);
    split->addWidget(OutboxDetail);
    // The list gets three parts of the height to the detail's one.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    connect(OutboxFilter, &QComboBox::currentIndexChanged, this, &frmSendMessages::fillOutbox);
    connect(OutboxList, &QTableWidget::itemSelectionChanged, this,
            &frmSendMessages::showOutboxDetail);
    connect(SendAgainButton, &QPushButton::clicked, this, &frmSendMessages::SendAgainButton_Click);
    connect(MarkSentButton, &QPushButton::clicked, this, &frmSendMessages::MarkSentButton_Click);
}

QString frmSendMessages::noticeSubject()
{
    // Uses the same {name} form that insertField writes.
    return tr("Absence on {Date}");
}

QString frmSendMessages::noticeText()
{
    return tr("Dear {Guardian},\n\nthe roll call of {Date} marked {Children} absent. If you have "
              "not told us the reason yet, please answer this message.\n\nKind regards,\n"
              "{School}\n");
}

// Sets the window up for an absence notice. The given students replace m_shownStudents, which
// findRecipients passes to studentsAbsentOn, and the subject and text are overwritten with the
// standard wording, replacing anything typed before.
void frmSendMessages::prepareAbsenceNotice(const QDate& day, const QList<qint64>& students)
{
    m_shownStudents = students;
    SubjectEdit->setText(noticeSubject());
    TextEdit->setPlainText(noticeText());
    chooseRecipients(Choice::Absent, QString(), day);
}

// Reloads the group list for the current choice with its signals blocked, so clearing and
// refilling it does not run findRecipients for each change; callers run it afterwards. For choices
// other than a level or a room, the combo stays empty and hidden.
void frmSendMessages::fillGroups()
{
    GroupCombo->blockSignals(true);
    GroupCombo->clear();
    const auto choice = Choice(ChoiceCombo->currentData().toInt());
    if (choice == Choice::Level)
        GroupCombo->addItems(distinctValues(*m_conn, QStringLiteral("Level")));
    else if (choice == Choice::Room)
        GroupCombo->addItems(distinctValues(*m_conn, QStringLiteral("Room")));
    GroupCombo->blockSignals(false);
    GroupCombo->setVisible(choice == Choice::Level || choice == Choice::Room);
    DayEdit->setVisible(choice == Choice::Absent);
}

void frmSendMessages::ChoiceCombo_Changed()
{
    fillGroups();
    findRecipients();
}

// Sets choice, group and day with the widgets' signals blocked, then runs findRecipients once. An
// empty group or an invalid day keeps what is already shown. A group not in the list gives index
// -1, which findRecipients treats as no students.
void frmSendMessages::chooseRecipients(Choice choice, const QString& group, const QDate& day)
{
    ChoiceCombo->blockSignals(true);
    ChoiceCombo->setCurrentIndex(ChoiceCombo->findData(int(choice)));
    ChoiceCombo->blockSignals(false);
    fillGroups();
    GroupCombo->blockSignals(true);
    DayEdit->blockSignals(true);
    if (!group.isEmpty())
        GroupCombo->setCurrentIndex(GroupCombo->findText(group));
    if (day.isValid())
        DayEdit->setDate(day);
    GroupCombo->blockSignals(false);
    DayEdit->blockSignals(false);
    findRecipients();
}

// Turns the current choice into students and then into recipients, each in its own trapped step.
// m_recipients is emptied before the second step, so a failed lookup leaves an empty list instead
// of the previous one.
void frmSendMessages::findRecipients()
{
    ErrorTrap trap(objectName(), QStringLiteral("findRecipients"));
    QList<qint64> students;
    trap.step([&] {
        switch (Choice(ChoiceCombo->currentData().toInt())) {
        case Choice::Shown:
            students = m_shownStudents;
            break;
        case Choice::Level:
            if (GroupCombo->currentIndex() >= 0)
                students = studentsOfLevel(*m_conn, GroupCombo->currentText());
            break;
        case Choice::Room:
            if (GroupCombo->currentIndex() >= 0)
                students = studentsOfRoom(*m_conn, GroupCombo->currentText());
            break;
        case Choice::Arrears:
            students = studentsInArrears(*m_conn, env::today());
            break;
        case Choice::Absent:
            students = studentsAbsentOn(*m_conn, DayEdit->date(), m_shownStudents);
            break;
        }
    });
    m_recipients = {};
    trap.step([&] { m_recipients = recipientsFor(*m_conn, students); });
    // A new list is a new letter to queue: the statuses shown were another's.
    m_queuedHere.clear();
    // -1 means there is nothing to preview; the tab handler turns it into 0 for showPreview.
    m_previewIndex = m_recipients.families.isEmpty() ? -1 : 0;
    showRecipients();
}

// Rebuilds the tree with a "To" group and, when they are not empty, the "Left out" and "No
// guardian linked" groups. Family i takes the status of the outbox entry with key m_queuedHere[i];
// for example, the third family shows the state of the third key. The outbox is read only when
// something was queued here.
void frmSendMessages::showRecipients()
{
    FamilyList->clear();
    QMap<qint64, mail::OutboxEntry> states;
    if (!m_queuedHere.isEmpty())
        for (const mail::OutboxEntry& e : mail::outboxEntries(*m_conn))
            states.insert(e.id, e);
    auto* to = new QTreeWidgetItem(FamilyList, {tr("To")});
    for (int i = 0; i < m_recipients.families.size(); ++i) {
        const FamilyRecipient& f = m_recipients.families[i];
        QString status;
        // A family past the end of the keys, or one whose key is no longer in the outbox, gets a
        // blank status.
        if (i < m_queuedHere.size() && states.contains(m_queuedHere[i])) {
            const mail::OutboxEntry& e = states[m_queuedHere[i]];
            status = stateText(e.state);
            // For any state but sent, the server's answer follows the state text after ": ".
            if (!e.answer.isEmpty() && e.state != QLatin1String("sent"))
                status += QStringLiteral(": ") + e.answer;
        }
        new QTreeWidgetItem(to, {f.name, f.address, childNames(f.children), status});
    }
    if (!m_recipients.leftOut.isEmpty()) {
        auto* left = new QTreeWidgetItem(FamilyList, {tr("Left out")});
        for (const LeftOut& l : m_recipients.leftOut)
            new QTreeWidgetItem(left, {l.name, l.address, childNames(l.children), l.reason});
    }
    if (!m_recipients.withoutGuardian.isEmpty()) {
        auto* none = new QTreeWidgetItem(FamilyList, {tr("No guardian linked")});
        new QTreeWidgetItem(none, {QString(), QString(), childNames(m_recipients.withoutGuardian),
                                   tr("No guardian to write to.")});
    }
    FamilyList->expandAll();
    // Only the first three columns are fitted; Status keeps its width.
    for (int c = 0; c < 3; ++c)
        FamilyList->resizeColumnToContents(c);
    FamilyCount->setText(tr("%n message(s) to send", nullptr, int(m_recipients.families.size())) +
                         (m_recipients.leftOut.isEmpty() ? QString()
                                                         : tr("; %n guardian(s) left out", nullptr,
                                                              int(m_recipients.leftOut.size()))));
    // During a run, setSending owns the button's state, so it is left alone here.
    if (!isSending())
        QueueButton->setEnabled(!m_recipients.families.isEmpty());
}

mailing::Letter frmSendMessages::letter() const
{
    // Subject, text and attachments are taken as typed. The date is set only for the absence
    // choice, where it is DayEdit's day.
    Letter l;
    l.subject = SubjectEdit->text();
    l.text = TextEdit->toPlainText();
    if (Choice(ChoiceCombo->currentData().toInt()) == Choice::Absent)
        l.date = DayEdit->date();
    l.attachments = m_attachments;
    return l;
}

void frmSendMessages::insertField(const QString& name)
{
    // Inserts {name} at the cursor of whichever edit, subject or text, had the focus last, and
    // gives it the focus back.
    const QString field = QLatin1Char('{') + name + QLatin1Char('}');
    if (m_lastTextField == SubjectEdit) {
        SubjectEdit->insert(field);
        SubjectEdit->setFocus();
    } else {
        TextEdit->insertPlainText(field);
        TextEdit->setFocus();
    }
}

// Each add appends a new entry and redraws the list; the same kind added twice becomes two
// entries.
void frmSendMessages::addReport(int reportIndex)
{
    AttachmentChoice choice;
    choice.kind = AttachmentChoice::Kind::Report;
    choice.reportIndex = reportIndex;
    m_attachments << choice;
    showAttachments();
}

void frmSendMessages::addStatement()
{
    AttachmentChoice choice;
    choice.kind = AttachmentChoice::Kind::Statement;
    m_attachments << choice;
    showAttachments();
}

void frmSendMessages::addInvoice()
{
    AttachmentChoice choice;
    choice.kind = AttachmentChoice::Kind::Invoice;
    m_attachments << choice;
    showAttachments();
}

void frmSendMessages::addFile(const QString& path)
{
    // Keeps the full path along with the bare file name. The list shows the path with the
    // platform's separators.
    AttachmentChoice choice;
    choice.kind = AttachmentChoice::Kind::File;
    choice.path = path;
    choice.fileName = QFileInfo(path).fileName();
    m_attachments << choice;
    showAttachments();
}

// Writes one row per entry of m_attachments, in the same order, which the Remove button relies on.
void frmSendMessages::showAttachments()
{
    AttachmentList->clear();
    for (const AttachmentChoice& a : m_attachments) {
        switch (a.kind) {
        case AttachmentChoice::Kind::Report: {
            // A report index without a catalogue entry shows an empty title.
            const ReportEntry* entry = reportEntry(a.reportIndex);
            AttachmentList->addItem(
                tr("Report: %1, of the family's students")
                    .arg(entry ? QString(entry->title).remove(QLatin1Char('&')) : QString()));
            break;
        }
        case AttachmentChoice::Kind::Statement:
            AttachmentList->addItem(tr("The family's statement"));
            break;
        case AttachmentChoice::Kind::Invoice:
            AttachmentList->addItem(tr("The family's latest invoice"));
            break;
        case AttachmentChoice::Kind::File:
            AttachmentList->addItem(tr("File: %1").arg(QDir::toNativeSeparators(a.path)));
            break;
        }
    }
}

// Clamps index into range (7 with 5 families becomes 4) and updates the navigation. It then
// prepares the chosen family's message with the saved mail settings and shows the headers, the
// attachment sizes and the text. A letter problem is shown instead of a message, and a
// std::exception raised while preparing is shown as text.
void frmSendMessages::showPreview(int index)
{
    const int count = int(m_recipients.families.size());
    // Both buttons start disabled, so the empty case below leaves them off.
    PreviousButton->setEnabled(false);
    NextButton->setEnabled(false);
    if (count == 0) {
        m_previewIndex = -1;
        PreviewFamily->setText(tr("No family to write to."));
        PreviewText->clear();
        return;
    }
    m_previewIndex = qBound(0, index, count - 1);
    PreviousButton->setEnabled(m_previewIndex > 0);
    NextButton->setEnabled(m_previewIndex < count - 1);
    const FamilyRecipient& family = m_recipients.families[m_previewIndex];
    PreviewFamily->setText(
        tr("Family %1 of %2: %3").arg(m_previewIndex + 1).arg(count).arg(family.name));
    const Letter l = letter();
    if (const QString problem = letterProblem(l); !problem.isEmpty()) {
        PreviewText->setPlainText(problem);
        return;
    }
    try {
        BusyCursor busy;
        // Only this family is passed, so a preview prepares one message, attachments included, not
        // the whole list.
        const QList<PreparedMessage> prepared =
            prepareLetters(*m_conn, {family}, l, mail::loadMailSettings(*settingsStore()));
        if (prepared.isEmpty()) {
            PreviewText->clear();
            return;
        }
        const mail::OutgoingMail& m = prepared.first().mail;
        QStringList files;
        for (const mail::Attachment& a : m.attachments)
            files << tr("%1 (%2)").arg(a.fileName, QLocale().formattedDataSize(a.content.size()));
        PreviewText->setPlainText(
            tr("From: %1 <%2>\nTo: %3 <%4>\nSubject: %5\nAttachments: %6\n\n%7")
                .arg(m.fromName, m.fromAddress, m.toName, m.toAddress, m.subject,
                     files.isEmpty() ? tr("none") : files.join(QStringLiteral(", ")), m.text));
    } catch (const std::exception& e) {
        PreviewText->setPlainText(describe(e));
    }
}

// True only while a run exists and its thread is still running.
bool frmSendMessages::isSending() const
{
    return m_run && m_run->isRunning();
}

// Applies the enabled states for a run being on or off. Once sending is off, showOutboxDetail
// applies the outbox buttons' own rule, which also needs an undecided entry to be selected.
void frmSendMessages::setSending(bool sending)
{
    QueueButton->setEnabled(!sending && !m_recipients.families.isEmpty());
    SendQueuedButton->setEnabled(!sending);
    CancelButton->setEnabled(sending);
    CloseButton->setEnabled(!sending);
    // The list whose statuses the run fills stays as it was queued.
    for (QWidget* w : std::initializer_list<QWidget*>{ChoiceCombo, GroupCombo, DayEdit})
        w->setEnabled(!sending);
    SendAgainButton->setEnabled(!sending);
    MarkSentButton->setEnabled(!sending);
    if (!sending)
        showOutboxDetail();
}

// Checks the account and the letter, asks for confirmation, then prepares and queues every
// family's message under the writer lock and starts sending. Returns true only when something was
// queued; starting the send can still fail inside SendQueuedButton_Click.
bool frmSendMessages::QueueButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("QueueButton_Click"));
    if (isSending() || m_recipients.families.isEmpty())
        return false;
    const mail::MailSettings account = mail::loadMailSettings(*settingsStore());
    const Letter l = letter();
    // The account is checked first, and the letter only when the account has no problem, so one
    // warning shows at a time.
    QString problem = account.problem();
    if (problem.isEmpty())
        problem = letterProblem(l);
    if (!problem.isEmpty()) {
        interaction().messageBox(problem, windowTitle(), MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    const int count = int(m_recipients.families.size());
    if (interaction().messageBox(
            tr("Queue %n message(s) and send them now?", nullptr, count) +
                (m_recipients.leftOut.isEmpty()
                     ? QString()
                     : tr("\n\n%n guardian(s) listed under \"Left out\" get none.", nullptr,
                          int(m_recipients.leftOut.size()))),
            windowTitle(), MsgButtons::YesNo, MsgIcon::None) != MsgResult::Yes)
        return false;
    QList<qint64> keys;
    bool queued = false;
    trap.step([&] {
        // Without the lock, the step returns early, queued stays false, and the status says
        // nothing was queued.
        const WriterHold hold = takeWriterLock(this);
        if (!hold)
            return;
        // Family by family, so that a long run of reports shows its progress
        // and Cancel leaves nothing queued.
        QList<PreparedMessage> prepared;
        ProgressDialog progress(this);
        progress.begin(tr("Preparing %n message(s)…", nullptr, count), count);
        for (int i = 0; i < count; ++i) {
            // A cancel here returns before queuePrepared, so the messages prepared so far are
            // dropped.
            if (!progress.step(i)) {
                progress.end();
                return;
            }
            prepared += prepareLetters(*m_conn, {m_recipients.families[i]}, l, account);
        }
        progress.end();
        keys = queuePrepared(*m_conn, prepared);
        queued = true;
    });
    if (!queued) {
        StatusLabel->setText(tr("Nothing was queued."));
        return false;
    }
    // The keys are kept in the order queuePrepared returned them and are matched to the families
    // by position in showRecipients.
    m_queuedHere = keys;
    showRecipients();
    StatusLabel->setText(tr("%n message(s) queued.", nullptr, int(keys.size())));
    SendQueuedButton_Click();
    return true;
}

// Starts a SendRun once anything in the outbox is queued or sending, not only this window's
// letter. If no credentials can be had, a password account is offered Mail Settings and, after
// Save, the method calls itself again; a command account only reports the problem. Under the
// writer lock, it wires the run's signals and shows a busy bar.
bool frmSendMessages::SendQueuedButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("SendQueuedButton_Click"));
    if (isSending())
        return false;
    const mail::MailSettings account = mail::loadMailSettings(*settingsStore());
    if (const QString problem = account.problem(); !problem.isEmpty()) {
        interaction().messageBox(problem, windowTitle(), MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    // Entries in either state count as work to send.
    if (mail::outboxEntries(*m_conn, QStringLiteral("queued")).isEmpty() &&
        mail::outboxEntries(*m_conn, QStringLiteral("sending")).isEmpty()) {
        StatusLabel->setText(tr("No message is queued."));
        fillOutbox();
        return false;
    }
    mail::Credentials login;
    try {
        login = mail::MailSecret::credentialsFor(account);
    } catch (const AppError& e) {
        // No keyring, or none that knows it: asked once for this run, in
        // Mail Settings, where it is never shown back.
        const bool typeable = account.passwordCommand.trimmed().isEmpty();
        const QString question = e.description() + (typeable ? tr("\n\nEnter the password now?")
                                                             : tr("\n\nThe messages stay queued."));
        // With only an Ok button the answer is never Yes, so a command account always returns
        // here.
        if (interaction().messageBox(question, windowTitle(),
                                     typeable ? MsgButtons::YesNo : MsgButtons::Ok,
                                     MsgIcon::Warning) != MsgResult::Yes)
            return false;
        frmMailSettings settings(this);
        interaction().showModal(&settings, this);
        if (settings.result() != QDialog::Accepted)
            return false;
        // If the credentials still cannot be had, the user is asked again, and each round needs
        // another Save.
        return SendQueuedButton_Click();
    }
    // The lock is held in m_writing for the whole run and released in runFinished.
    m_writing = takeWriterLock(this);
    if (!m_writing)
        return false;
    m_run = std::make_unique<SendRun>(*m_conn, account, login);
    // The local copy of the secret is filled with spaces right after SendRun is constructed from
    // it.
    login.secret.fill(QLatin1Char(' '));
    connect(m_run.get(), &SendRun::progressed, this, &frmSendMessages::runProgressed);
    connect(m_run.get(), &SendRun::finished, this, &frmSendMessages::runFinished);
    // 0 to 0 shows a busy bar until runProgressed sets a real range.
    Progress->setRange(0, 0);
    Progress->setTextVisible(true);
    StatusLabel->setText(tr("Sending…"));
    m_run->start();
    setSending(true);
    return true;
}

// done counts the finished messages, so the label names the next one: done 2 of total 5 reads
// "Sending message 3 of 5". qMax keeps a total of 0 from making the bar busy again.
void frmSendMessages::runProgressed(int done, int total)
{
    Progress->setRange(0, qMax(1, total));
    Progress->setValue(done);
    Progress->setFormat(tr("%1 of %2").arg(done).arg(total));
    StatusLabel->setText(tr("Sending message %1 of %2…").arg(done + 1).arg(total));
}

// Reached from SendRun::finished and from waitForRun; the m_run check makes a second call do
// nothing. It waits for the thread, takes the report, then releases the run and the writer lock
// before the window is enabled again and refreshed. runEnded is emitted last.
void frmSendMessages::runFinished()
{
    if (!m_run)
        return;
    m_run->wait();
    const mail::SendReport report = m_run->report();
    m_run.reset();
    m_writing.reset();
    QStringList said;
    said << tr("%n sent", nullptr, report.sent);
    if (report.refused > 0)
        said << tr("%n refused by the server", nullptr, report.refused);
    if (report.left > 0)
        said << tr("%n still queued", nullptr, report.left);
    if (report.unsure > 0)
        said << tr("%n unsure: see the Outbox", nullptr, report.unsure);
    if (report.elsewhere > 0)
        said << tr("%n being sent from another desk", nullptr, report.elsewhere);
    // For example, "3 sent, 1 refused by the server."
    QString text = said.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (report.cancelled)
        text = tr("Cancelled: ") + text + tr(" \"Send Queued\" sends the rest.");
    else if (report.stopped && !report.stopAnswer.isEmpty())
        text += tr(" Sending stopped: %1").arg(report.stopAnswer);
    StatusLabel->setText(text);
    Progress->setRange(0, 1);
    // The bar is shown full only when the run was neither stopped nor cancelled.
    Progress->setValue(report.stopped || report.cancelled ? 0 : 1);
    Progress->setTextVisible(false);
    setSending(false);
    showRecipients();
    fillOutbox();
    emit runEnded();
}

void frmSendMessages::CancelButton_Click()
{
    // Only asks the run to stop. runFinished does the clean-up once the run ends.
    if (m_run) {
        m_run->cancel();
        StatusLabel->setText(tr("Stopping after the message being handed over…"));
        CancelButton->setEnabled(false);
    }
}

void frmSendMessages::waitForRun()
{
    // Blocks until the run's thread ends, then handles the report as the finished signal would.
    if (m_run) {
        m_run->wait();
        runFinished();
    }
}

void frmSendMessages::reject()
{
    // Closing mid-run would leave a message half handed over: the run stops
    // after the current one first.
    if (isSending()) {
        CancelButton_Click();
        waitForRun();
    }
    // The Close button and the dialog's own closing both come here.
    QDialog::reject();
}

// Refills the list with the chosen state filter, then updates the detail and buttons for whatever
// is selected after the refill.
void frmSendMessages::fillOutbox()
{
    ErrorTrap trap(objectName(), QStringLiteral("fillOutbox"));
    trap.step([&] {
        fillOutboxList(OutboxList,
                       mail::outboxEntries(*m_conn, OutboxFilter->currentData().toString()));
    });
    showOutboxDetail();
}

void frmSendMessages::showOutboxDetail()
{
    // id 0 means nothing is selected. The entry is looked up in a fresh read of the whole outbox,
    // and with no match the state stays empty and both buttons end up disabled.
    const qint64 id = currentOutboxId(OutboxList);
    QString state;
    OutboxDetail->clear();
    if (id != 0)
        for (const mail::OutboxEntry& e : mail::outboxEntries(*m_conn))
            if (e.id == id) {
                state = e.state;
                OutboxDetail->setPlainText(
                    tr("To: %1\nSubject: %2\nAttachments: %3\nServer's answer: %4\n\n%5")
                        .arg(e.recipient, e.subject,
                             e.attachments.isEmpty() ? tr("none")
                                                     : e.attachments.join(QStringLiteral(", ")),
                             e.answer, e.body));
            }
    // Only the office decides about a message that may have gone.
    const bool undecided = state == QLatin1String("unsure") || state == QLatin1String("sending");
    SendAgainButton->setEnabled(undecided && !isSending());
    MarkSentButton->setEnabled(undecided && !isSending());
}

// Asks, then under the writer lock puts the entry back for the next run; it does not start a run
// itself. A false from sendAgain means the entry's state changed after the list was filled, and
// the status line says so. Without the lock, nothing is changed or shown.
void frmSendMessages::SendAgainButton_Click()
{
    ErrorTrap trap(objectName(), QStringLiteral("SendAgainButton_Click"));
    const qint64 id = currentOutboxId(OutboxList);
    if (id == 0 || isSending())
        return;
    if (interaction().messageBox(
            tr("This message may have reached the family already. Send it again with the next "
               "run? Its Message-ID stays the same, so a mail program can tell the repeat."),
            windowTitle(), MsgButtons::YesNo, MsgIcon::None) != MsgResult::Yes)
        return;
    trap.step([&] {
        const WriterHold hold = takeWriterLock(this);
        if (hold && !mail::sendAgain(*m_conn, id))
            StatusLabel->setText(tr("The message was decided meanwhile."));
    });
    fillOutbox();
}

void frmSendMessages::MarkSentButton_Click()
{
    // Works like SendAgainButton_Click but asks no question first.
    ErrorTrap trap(objectName(), QStringLiteral("MarkSentButton_Click"));
    const qint64 id = currentOutboxId(OutboxList);
    if (id == 0 || isSending())
        return;
    trap.step([&] {
        const WriterHold hold = takeWriterLock(this);
        if (hold && !mail::markAsSent(*m_conn, id))
            StatusLabel->setText(tr("The message was decided meanwhile."));
    });
    fillOutbox();
}

} // namespace corvane::mailwindows
