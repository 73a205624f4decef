#pragma once
// Letters with fields: a subject and a text in which {Field} is replaced by
// the family's own value. A field the program does not know is an error said
// before anything is queued; "{{" and "}}" stand for a brace itself.

#include <QDate>
#include <QList>
#include <QString>

namespace corvane::mailing {

struct FamilyRecipient;

struct MergeField {
    QString name;        // as written between the braces, "FirstName"
    QString description; // what it becomes, for the window's list
};

// {FirstName} the first child's first name, {Children} the children's names
// ("Ann, Bob and Cy"), {Guardian} the addressee's name, {Date} the letter's
// date (the short date), {Balance} the family's balance (empty without
// accounts), {School} the school's name.
const QList<MergeField>& mergeFields();

// The first mistake in a text with fields ("The field {Foo} is not known.",
// "A brace is not closed."), empty when there is none.
QString mergeProblem(const QString& text);

// What the fields of one family become.
struct MergeValues {
    QString firstName;
    QString children;
    QString guardian;
    QString date;
    QString balance;
    QString school;
};

// The values for `family` on `date`; `balance` is the family's account's
// balance as text, or empty.
MergeValues mergeValues(const FamilyRecipient& family, const QDate& date, const QString& balance,
                        const QString& school);

// The text with its fields replaced. Throws AppError (mergeProblem()'s text)
// when it has a mistake.
QString merged(const QString& text, const MergeValues& values);

} // namespace corvane::mailing
