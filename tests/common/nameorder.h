#pragma once

#include <QVariantList>
#include <QtTest>

namespace corvane::test {

// People in the order a person reading a register expects them, each as
// {last name, first name}; a null QVariant is a null name. Each row is chosen
// so that the order by "last, first" and the order by "first last" agree: it
// holds for every list of names alike.
using People = QList<QVariantList>;

struct NameOrderCase {
    const char* name;
    People people;
};

// The cases of names that sort by accents, letter case and nulls.
inline QList<NameOrderCase> nameOrderCases()
{
    const QVariant null;
    return {
        {"accented first letter among the others", {{null, "Émile"}, {null, "Zoë"}}},
        {"letter from beyond Latin-1 among the others", {{"Łoś", "Jan"}, {"Zuniga", "Jan"}}},
        {"umlaut where its base letter is", {{"Öztürk", "Ali"}, {"Wiśniewski", "Ali"}}},
        {"lower case among upper case", {{"Adams", "amy"}, {"Smith", "Tom"}}},
        {"null, then the empty text, then names", {{null, null}, {"", "Ann"}, {"Adams", "Ann"}}},
        {"accents count only between equal letters",
         {{null, "Emile"}, {null, "Émile"}, {null, "Emilio"}}},
        {"names equal but for case: lower case first",
         {{null, "émile"}, {null, "Émile"}, {null, "Eva"}}},
    };
}

// The QTest column "people", one row a case.
inline void nameOrderData()
{
    QTest::addColumn<People>("people");
    for (const NameOrderCase& c : nameOrderCases())
        QTest::newRow(c.name) << c.people;
}

// What a list shows as the person's name ("first last", or the one present;
// null when both are null), as the views compose it.
inline QVariant displayName(const QVariantList& person)
{
    const QVariant& last = person.at(0);
    const QVariant& first = person.at(1);
    if (last.isValid() && first.isValid())
        return first.toString() + QLatin1Char(' ') + last.toString();
    return first.isValid() ? first : last;
}

// The people as rows of names, last one first, so that the order of entry
// is never the order expected.
inline QList<QVariantMap> enteredLastFirst(const People& people)
{
    QList<QVariantMap> rows;
    for (auto it = people.crbegin(); it != people.crend(); ++it)
        rows << QVariantMap{{"Last Name", it->at(0)}, {"First Name", it->at(1)}};
    return rows;
}

// The names a list shows for the people, in their order.
inline QStringList displayNames(const People& people)
{
    QStringList names;
    for (const QVariantList& person : people)
        names << displayName(person).toString();
    return names;
}

} // namespace corvane::test
