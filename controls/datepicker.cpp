/*
 * Pairs a tick box with a date box so that a field can hold a date or no date at all. Whether
 * there is a date is decided by the tick box alone, and the date box is enabled only while the box
 * is ticked. setValue goes through setDate or clear. clear() puts today back in the box and
 * unticks it, so value() and date() report no date even though today stays on show.
 */
#include "datepicker.h"

#include "environment.h"
#include "shortdate.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

namespace corvane {

DatePicker::DatePicker(QWidget* parent)
    : QWidget(parent), m_check(new QCheckBox(this)), m_edit(new QDateEdit(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_check);
    layout->addWidget(m_edit, 1);
    // The date box is as high as the picker, like the edit boxes beside it.
    m_edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_edit->setCalendarPopup(true);
    m_edit->setDisplayFormat(shortDateFormat());
    m_edit->setMinimumDate(QDate(1753, 1, 1));
    m_edit->setDate(env::today());
    connect(m_check, &QCheckBox::toggled, m_edit, &QWidget::setEnabled);
    // Picking a date switches the date on.
    connect(m_edit, &QDateEdit::dateChanged, this, [this] {
        // Only a change made by the user, who has the focus, ticks the box; setDate and clear set
        // the date without focus and decide the tick themselves.
        if (m_edit->hasFocus())
            m_check->setChecked(true);
    });
    // The picker starts with no date: the box shows today, greyed.
    clear();
}

QVariant DatePicker::value() const
{
    return hasDate() ? QVariant(m_edit->date()) : QVariant();
}

void DatePicker::setValue(const QVariant& value)
{
    // A null variant, or one that does not convert to a valid date, leaves the picker with no
    // date.
    if (!value.isValid() || !value.toDate().isValid()) {
        clear();
        return;
    }
    setDate(value.toDate());
}

bool DatePicker::hasDate() const
{
    return m_check->isChecked();
}
QDate DatePicker::date() const
{
    // Unticked gives a null QDate even while the box shows a date.
    return hasDate() ? m_edit->date() : QDate();
}

void DatePicker::setDate(const QDate& date)
{
    m_edit->setDate(date);
    m_check->setChecked(true);
    m_edit->setEnabled(true);
}

void DatePicker::clear()
{
    m_edit->setDate(env::today());
    m_check->setChecked(false);
    m_edit->setEnabled(false);
}

} // namespace corvane
