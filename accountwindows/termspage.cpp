/*
 * Lists terms in a table and edits the selected one through a form holding a name and three dates.
 * Selecting a row copies that term from m_terms into the form. Add stores the form as a new term
 * with id 0, Save Changes stores it over the selected id, and Remove deletes the selected term
 * after asking. Each of these hands fill() to the shared row helpers as the callback that rereads
 * the terms from the database. m_terms holds the last list read, so filling the form needs no new
 * query.
 */
#include "termspage.h"

#include "accountui.h"
#include "apperror.h"
#include "environment.h"
#include "interaction.h"
#include "pushbutton.h"
#include "shortdate.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace corvane::accountwindows {

using namespace accounts;

namespace {

QDateEdit* dateEdit(QWidget* parent)
{
    // A new editor starts at today and uses the shared short date format, with a popup calendar
    // for picking.
    auto* edit = new QDateEdit(env::today(), parent);
    edit->setDisplayFormat(shortDateFormat());
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace

TermsPage::TermsPage(Connection& conn, QWidget* parent) : QWidget(parent), m_conn(conn)
{
    setObjectName(QStringLiteral("TermsPage"));
    List = new QTableWidget(this);
    setUpList(List, {tr("Term"), tr("Starts"), tr("Ends"), tr("Due")});
    NameBox = new QLineEdit(this);
    StartsEdit = dateEdit(this);
    EndsEdit = dateEdit(this);
    DueEdit = dateEdit(this);
    AddButton = new PushButton(tr("Add"), this);
    SaveButton = new PushButton(tr("Save Changes"), this);
    RemoveButton = new PushButton(tr("Remove"), this);

    auto* form = new QFormLayout();
    form->addRow(tr("Name:"), NameBox);
    form->addRow(tr("Starts:"), StartsEdit);
    form->addRow(tr("Ends:"), EndsEdit);
    form->addRow(tr("Due:"), DueEdit);
    layOutListPage(this, List, form, {AddButton, SaveButton, RemoveButton});

    connect(List, &QTableWidget::itemSelectionChanged, this, &TermsPage::List_CurrentRowChanged);
    connect(AddButton, &QPushButton::clicked, this, &TermsPage::AddButton_Click);
    connect(SaveButton, &QPushButton::clicked, this, &TermsPage::SaveButton_Click);
    connect(RemoveButton, &QPushButton::clicked, this, &TermsPage::RemoveButton_Click);
    fill();
}

void TermsPage::fill()
{
    m_terms = terms(m_conn);
    // Setting the count to zero first drops every old row, so no stale item survives a refill when
    // the new count is set.
    List->setRowCount(0);
    List->setRowCount(int(m_terms.size()));
    for (int r = 0; r < m_terms.size(); ++r) {
        const Term& t = m_terms[r];
        setListRow(List, r, {t.name, dateText(t.starts), dateText(t.ends), dateText(t.due)}, t.id);
    }
    List->resizeColumnsToContents();
    // After a refill no row is selected, so the buttons that act on a selection start disabled
    // until List_CurrentRowChanged enables them.
    SaveButton->setEnabled(false);
    RemoveButton->setEnabled(false);
}

void TermsPage::List_CurrentRowChanged()
{
    // currentId gives the id stored with the selected row. An id of zero or less means no saved
    // term is selected, which keeps Save and Remove off. The form is then filled by matching that
    // id in m_terms, not by row position.
    const qint64 id = currentId(List);
    SaveButton->setEnabled(id > 0);
    RemoveButton->setEnabled(id > 0);
    for (const Term& t : std::as_const(m_terms)) {
        if (t.id != id)
            continue;
        NameBox->setText(t.name);
        StartsEdit->setDate(t.starts);
        EndsEdit->setDate(t.ends);
        DueEdit->setDate(t.due);
    }
}

Term TermsPage::fromForm(qint64 id) const
{
    Term t;
    // An id of 0 is what Add passes, marking the term as new.
    t.id = id;
    t.name = NameBox->text().trimmed();
    t.starts = StartsEdit->date();
    t.ends = EndsEdit->date();
    t.due = DueEdit->date();
    return t;
}

void TermsPage::store(qint64 id)
{
    // storeRow receives the id, the save call and the refill as callbacks. The save always takes
    // the form's current values, whichever row is selected.
    storeRow(
        this, List, id, [this](qint64 row) { return saveTerm(m_conn, fromForm(row)); },
        [this] { fill(); });
}

void TermsPage::AddButton_Click()
{
    store(0);
}

void TermsPage::SaveButton_Click()
{
    // Nothing happens unless a saved term is selected, so Save Changes never reaches the new-term
    // path that id 0 takes.
    if (const qint64 id = currentId(List); id > 0)
        store(id);
}

void TermsPage::RemoveButton_Click()
{
    removeCurrentRow(
        this, List, [](const QString& name) { return tr("Remove the term \"%1\"?").arg(name); },
        [this](qint64 row) { removeTerm(m_conn, row); }, [this] { fill(); });
}

} // namespace corvane::accountwindows
