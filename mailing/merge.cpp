/*
 * Replaces {Field} in a subject or text with one family's values. walk is the single scanner for
 * both jobs. mergeProblem runs it with empty values and no output only to find a mistake. merged
 * runs it to build the text. Mistakes depend only on the text, never on the values, so a text that
 * passes mergeProblem always merges. mergeValues works out the six values for a family.
 */
#include "merge.h"

#include "apperror.h"
#include "recipients.h"
#include "shortdate.h"

#include <QCoreApplication>
#include <functional>

namespace corvane::mailing {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("corvane::mailing", text);
}

// The field's value, or nothing for a name that is no field.
std::optional<QString> valueOf(const QString& name, const MergeValues& v)
{
    // The name is trimmed and compared without case, so "{ firstname }" matches FirstName.
    const QString n = name.trimmed();
    const auto is = [&](const char* field) {
        return n.compare(QLatin1String(field), Qt::CaseInsensitive) == 0;
    };
    if (is("FirstName"))
        return v.firstName;
    if (is("Children"))
        return v.children;
    if (is("Guardian"))
        return v.guardian;
    if (is("Date"))
        return v.date;
    if (is("Balance"))
        return v.balance;
    if (is("School"))
        return v.school;
    return std::nullopt;
}

// Walks the text: plain runs and fields, or the first mistake.
QString walk(const QString& text, const MergeValues& values, QString* out)
{
    QString result;
    // "{{" and "}}" give one brace. A single "{" starts a field that ends at the next "}". A lone
    // "}" is copied as it is. For example, "Dear {FirstName}, {{x}}" with Ann gives "Dear Ann,
    // {x}".
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('{') && i + 1 < text.size() && text[i + 1] == QLatin1Char('{')) {
            result += c;
            ++i;
        } else if (c == QLatin1Char('}') && i + 1 < text.size() &&
                   text[i + 1] == QLatin1Char('}')) {
            result += c;
            ++i;
        } else if (c == QLatin1Char('{')) {
            const qsizetype end = text.indexOf(QLatin1Char('}'), i + 1);
            const qsizetype nextOpen = text.indexOf(QLatin1Char('{'), i + 1);
            // Another "{" before the closing brace means this one is not closed. For "{A {B}" the
            // message quotes up to 20 characters from the first brace.
            if (end < 0 || (nextOpen >= 0 && nextOpen < end))
                return tr("A brace is not closed: \"%1\". Write {{ for a brace itself.")
                    .arg(text.mid(i, 20));
            const QString name = text.mid(i + 1, end - i - 1);
            const std::optional<QString> value = valueOf(name, values);
            if (!value)
                return tr("The field {%1} is not known. The fields are: %2.").arg(name, [] {
                    QStringList names;
                    for (const MergeField& f : mergeFields())
                        names << QLatin1Char('{') + f.name + QLatin1Char('}');
                    return names.join(QStringLiteral(", "));
                }());
            result += *value;
            // Jumping to the '}' lets the loop's ++i step past it.
            i = end;
        } else {
            result += c;
        }
    }
    // The output is written only when the whole text has passed.
    if (out)
        *out = result;
    return QString();
}

} // namespace

const QList<MergeField>& mergeFields()
{
    static const QList<MergeField> fields = {
        {QStringLiteral("FirstName"), tr("The first name of the first child the message is about")},
        {QStringLiteral("Children"), tr("The names of the children the message is about")},
        {QStringLiteral("Guardian"), tr("The name of the guardian the message goes to")},
        {QStringLiteral("Date"), tr("The letter's date")},
        {QStringLiteral("Balance"), tr("The family's balance in the accounts")},
        {QStringLiteral("School"), tr("The school's name")},
    };
    return fields;
}

QString mergeProblem(const QString& text)
{
    return walk(text, MergeValues{}, nullptr);
}

MergeValues mergeValues(const FamilyRecipient& family, const QDate& date, const QString& balance,
                        const QString& school)
{
    MergeValues v;
    QStringList names;
    for (const Child& c : family.children)
        names << c.name;
    // The first child's full name stands in when the first name is empty. With no children, the
    // value stays empty.
    if (!family.children.isEmpty())
        v.firstName = family.children.first().firstName.isEmpty()
                          ? family.children.first().name
                          : family.children.first().firstName;
    // No children gives empty, one gives the name alone, and three give "Ann, Bob and Cy".
    if (names.size() <= 1)
        v.children = names.value(0);
    else
        v.children = QStringList(names.mid(0, names.size() - 1)).join(QStringLiteral(", ")) +
                     tr(" and ") + names.last();
    v.guardian = family.name;
    v.date = formatShortDate(date);
    v.balance = balance;
    v.school = school;
    return v;
}

QString merged(const QString& text, const MergeValues& values)
{
    QString out;
    if (const QString problem = walk(text, values, &out); !problem.isEmpty())
        throw AppError(problem);
    return out;
}

} // namespace corvane::mailing
