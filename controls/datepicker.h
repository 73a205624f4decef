#pragma once

#include <QDate>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QDateEdit;

namespace corvane {

// A date picker that can hold no date: a tick box switches the date on and
// off. Dates show in the user's short format with a four-digit year.
class DatePicker : public QWidget {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    // The date, or an invalid QVariant when the picker holds no date.
    QVariant value() const;
    void setValue(const QVariant& value); // a QDate, or null for no date
    bool hasDate() const;
    QDate date() const;
    void setDate(const QDate& date);
    void clear();

    QDateEdit* editor() const { return m_edit; }
    QCheckBox* checkBox() const { return m_check; }

private:
    QCheckBox* m_check;
    QDateEdit* m_edit;
};

} // namespace corvane
