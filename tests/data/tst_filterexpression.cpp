/*
 * Checks FilterExpression, which parses a filter text against a list of column names and then
 * tells whether a row of QVariant values passes it. columns() and rows() supply the names and six
 * sample rows. matches_data pairs filters with the row indexes expected to pass. malformed_data
 * pairs filters with the message their construction must throw as an AppError. The remaining slots
 * check soughtText, which picks out filters that are plain searches over columns, and
 * searchMatches, which reports where a typed needle lies in a text once case and accents are set
 * aside.
 */
#include "apperror.h"
#include "filterexpression.h"
#include "searchfilter.h"

#include <QDate>
#include <QtTest>

using namespace corvane;

namespace {

// Column names in the order every row holds its values, so a field name resolves to its index
// here: Last Name is 1, First Name 2 and Notes 5.
const QStringList& columns()
{
    static const QStringList names = {
        QStringLiteral("ID"),         QStringLiteral("Last Name"),
        QStringLiteral("First Name"), QStringLiteral("Date of Birth"),
        QStringLiteral("Score"),      QStringLiteral("Notes"),
        QStringLiteral("Photo"),
    };
    return names;
}

// Six rows with the value kinds a record set hands over: text, integers,
// decimals, dates, binary, and nulls (untyped, and typed as the database
// returns them).
const QVector<QVector<QVariant>>& rows()
{
    // Two kinds of null: an untyped QVariant, and one that carries the QString type but no value.
    // The filter treats both as null; row 4's typed-null Last Name fails the comparisons made on
    // it in matches_data. Both are locals, read only while the static table is first built.
    const QVariant null;
    const QVariant nullText(QMetaType::fromType<QString>());
    // Built once, on the first call. Kinds are mixed within a column, such as row 3's Score as the
    // text "8" and row 5's date as the text "2012-07-04", so comparisons must read text as numbers
    // or dates.
    static const QVector<QVector<QVariant>> data = {
        {qint64(1), u"Smith"_qs, u"Anna"_qs, QDate(2010, 5, 3), 12.5, u"Likes chess"_qs,
         QByteArray("abc")},
        {qint64(2), u"O'Neil"_qs, u"ÉMILE"_qs, QDate(2011, 12, 31), qint64(7), null, null},
        {qint64(3), u"Nguyen"_qs, u"Li"_qs, null, null, u"🎉 party 😀"_qs, null},
        {qint64(4), u"Smithers"_qs, u"Ann"_qs, QDate(2009, 1, 15), u"8"_qs, u""_qs, null},
        {qint64(5), nullText, u"émile"_qs, QDate(2010, 5, 3), 100, u"50% off_*"_qs, null},
        {qint64(6), u"García-Müller"_qs, u"Zoë"_qs, u"2012-07-04"_qs, -3.25, u"Straße"_qs, null},
    };
    return data;
}

} // namespace

// Each slot with a _data partner runs once per row added there, fetching that row's values by
// column name with QFETCH.
class TestFilterExpression : public QObject {
    Q_OBJECT

private slots:
    void matches_data();
    void matches();
    void malformed_data();
    void malformed();
    void shortRowReadsAsNull();
    void searchMatchesAreWhereLikeFindsThem_data();
    void searchMatchesAreWhereLikeFindsThem();
    void searchesAreToldFromOtherFilters_data();
    void searchesAreToldFromOtherFilters();
};

using Places = QVector<QPair<qsizetype, qsizetype>>;

// Each expected place is a start and a length in UTF-16 units of the original text. In "😀 Zoë" the
// emoji takes two units and the space one, so "zoe" is found at 3 with length 3. In "aaaa" the
// search resumes after each match, giving {0,2},{2,2} and not {1,2}.
void TestFilterExpression::searchMatchesAreWhereLikeFindsThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<Places>("expected");
    QTest::newRow("accent and case") << u"Émile Zola"_qs << u"emile"_qs << Places{{0, 5}};
    // One upper-case needle finds both the accented and the plain spelling.
    QTest::newRow("every place") << u"Müller-Muller"_qs << u"MULLER"_qs << Places{{0, 6}, {7, 6}};
    QTest::newRow("places do not overlap") << u"aaaa"_qs << u"aa"_qs << Places{{0, 2}, {2, 2}};
    QTest::newRow("after an emoji") << u"😀 Zoë"_qs << u"zoe"_qs << Places{{3, 3}};
    QTest::newRow("none") << u"Smith"_qs << u"smyth"_qs << Places{};
    QTest::newRow("empty needle") << u"Smith"_qs << u""_qs << Places{};
}

void TestFilterExpression::searchMatchesAreWhereLikeFindsThem()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(Places, expected);
    QCOMPARE(searchMatches(text, needle), expected);
}

// A filter that is a search over some columns is answered from the rows'
// kept folded text: only such a filter may be taken for one.
void TestFilterExpression::searchesAreToldFromOtherFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QStringList>("needles"); // empty: not a search
    // These are columns 1, 2 and 5 of columns(), the list soughtText must return for the composed
    // filters.
    const QStringList searched = {u"Last Name"_qs, u"First Name"_qs, u"Notes"_qs};
    QTest::newRow("one text") << composeLikeFilter(searched, u"MIL"_qs) << QList<int>{1, 2, 5}
                              << QStringList{u"mil"_qs};
    // Words are folded to lower case without accents, and the double space yields no empty word,
    // so two needles remain.
    QTest::newRow("words") << composeWordsFilter(searched, u"Zoë  O'Neil"_qs) << QList<int>{1, 2, 5}
                           << QStringList{u"zoe"_qs, u"o'neil"_qs};
    // A star typed into the words search stays part of a literal needle. The same text given to
    // composeLikeFilter (row "a wildcard inside") is not taken for a search.
    QTest::newRow("a star typed") << composeWordsFilter(searched, u"a*b"_qs) << QList<int>{1, 2, 5}
                                  << QStringList{u"a*b"_qs};
    QTest::newRow("a single term")
        << u"[Notes] Like '*x*'"_qs << QList<int>{5} << QStringList{u"x"_qs};
    // Each AND group here would have to be the same search over the same columns; these groups
    // differ in their columns, so no search is reported.
    QTest::newRow("words over other columns each")
        << u"([Notes] Like '*a*' OR [Last Name] Like '*a*') AND ([Notes] Like '*b*')"_qs
        << QList<int>{} << QStringList{};
    QTest::newRow("different texts in one group")
        << u"[Notes] Like '*a*' OR [Last Name] Like '*b*'"_qs << QList<int>{} << QStringList{};
    QTest::newRow("a wildcard inside")
        << composeLikeFilter(searched, u"a*b"_qs) << QList<int>{} << QStringList{};
    // Only a term of the form '*text*' counts. An anchored pattern, a comparison alongside, or a
    // NOT makes the whole filter an ordinary one.
    QTest::newRow("starts with") << u"[Notes] Like 'x*'"_qs << QList<int>{} << QStringList{};
    QTest::newRow("a comparison beside")
        << u"[Notes] Like '*x*' AND ID = 1"_qs << QList<int>{} << QStringList{};
    QTest::newRow("NOT") << u"NOT [Notes] Like '*x*'"_qs << QList<int>{} << QStringList{};
}

void TestFilterExpression::searchesAreToldFromOtherFilters()
{
    QFETCH(QString, filter);
    QFETCH(QList<int>, columns);
    QFETCH(QStringList, needles);
    // The global ::columns() is named in full because the fetched local list called columns hides
    // it.
    const auto sought = FilterExpression(filter, ::columns()).soughtText();
    // An empty needles list in the data stands for "not a search", so a result must be present
    // exactly when needles is not empty.
    QCOMPARE(sought.has_value(), !needles.isEmpty());
    if (!sought)
        return;
    // The columns are copied into a QList<int> so they compare element by element, in order, with
    // the fetched list.
    QCOMPARE(QList<int>(sought->columns.begin(), sought->columns.end()), columns);
    QCOMPARE(sought->needles, needles);
}

void TestFilterExpression::matches_data()
{
    QTest::addColumn<QString>("filter");
    // Expected values are indexes into rows(), not IDs: row index 0 holds ID 1.
    QTest::addColumn<QList<int>>("expected");

    // Like: the special-cased forms, the general matcher, and letter case.
    QTest::newRow("contains, letter case ignored")
        << u"[Last Name] Like '*SMITH*'"_qs << QList<int>{0, 3};
    QTest::newRow("starts with") << u"[Last Name] Like 'n*'"_qs << QList<int>{2};
    QTest::newRow("ends with") << u"[Last Name] Like '*TH'"_qs << QList<int>{0};
    QTest::newRow("no wildcard is the whole text")
        << u"[Last Name] Like 'smith'"_qs << QList<int>{0};
    // 's*s' must end in s, so Smith is out and only Smithers passes. Likewise 'an?' below needs
    // exactly three characters, so it takes Ann but not Anna.
    QTest::newRow("inner star") << u"[Last Name] Like 's*s'"_qs << QList<int>{3};
    QTest::newRow("question mark is one character")
        << u"[First Name] Like 'an?'"_qs << QList<int>{3};
    // Each ? stands for a whole emoji, though each emoji here takes two UTF-16 units.
    QTest::newRow("question mark takes a whole emoji")
        << u"[Notes] Like '? party ?'"_qs << QList<int>{2};
    QTest::newRow("emoji at the end") << u"[Notes] Like '*😀'"_qs << QList<int>{2};
    QTest::newRow("accented capitals") << u"[First Name] Like 'émile'"_qs << QList<int>{1, 4};
    QTest::newRow("accented contains") << u"[Last Name] Like '*MÜL*'"_qs << QList<int>{5};
    // A person types without accents, in either case.
    QTest::newRow("plain letters find accented ones")
        << u"[First Name] Like 'emile'"_qs << QList<int>{1, 4};
    QTest::newRow("plain capitals find accented ones")
        << u"[Last Name] Like '*MULLER*' OR [First Name] Like 'ZOE'"_qs << QList<int>{5};
    QTest::newRow("accent typed finds the plain letter too")
        << u"[Last Name] Like 'smîth'"_qs << QList<int>{0};
    // Folding removes only accents and case: ß does not become ss, and in the other term the last
    // letter differs.
    QTest::newRow("letters are not folded into others")
        << u"[Notes] Like '*strasse*' OR [Last Name] Like 'garcia-mullet'"_qs << QList<int>{};
    // Row 1's Notes is null, so it alone fails; row 3's empty text passes.
    QTest::newRow("lone star passes every value but null")
        << u"[Notes] Like '*'"_qs << QList<int>{0, 2, 3, 4, 5};
    QTest::newRow("empty pattern passes empty text only") << u"[Notes] Like ''"_qs << QList<int>{3};
    // Inside quotes a doubled apostrophe stands for one, so the pattern is *'n* and it matches
    // O'Neil.
    QTest::newRow("doubled apostrophe") << u"[Last Name] Like '*''n*'"_qs << QList<int>{1};
    // Only row 4's Notes holds a real percent sign. 'l_kes*' fails on "Likes chess" because the
    // underscore must appear as itself.
    QTest::newRow("SQL wildcards are plain characters")
        << u"[Notes] Like '*%*' OR [Notes] Like 'l_kes*'"_qs << QList<int>{4};
    QTest::newRow("date read as ISO text")
        << u"[Date of Birth] Like '2010-05*'"_qs << QList<int>{0, 4};
    // Row 0's decimal 12.5 and row 5's integer ID 6 are matched against their text forms.
    QTest::newRow("numbers read as text")
        << u"[Score] Like '12.5' OR [ID] Like '6'"_qs << QList<int>{0, 5};
    // Row 0's bytes "abc" are read as text, and the case-blind match lets 'AB*' take them.
    QTest::newRow("binary read as text") << u"[Photo] Like 'AB*'"_qs << QList<int>{0};
    // [*], [?] and [[] are those characters themselves; other brackets are plain.
    QTest::newRow("bracketed star is a star") << u"[Notes] Like '*f_[*]'"_qs << QList<int>{4};
    QTest::newRow("bracketed star is not any run")
        << u"[Last Name] Like 'smith[*]'"_qs << QList<int>{};
    QTest::newRow("bracketed question mark is not any character")
        << u"[First Name] Like 'an[?]'"_qs << QList<int>{};
    QTest::newRow("bracketed bracket is a bracket")
        << u"[Last Name] Like '*[[]*' OR [Notes] Like '[[]*'"_qs << QList<int>{};
    QTest::newRow("other brackets are plain characters")
        << u"[Last Name] Like '[s]mith' OR [Notes] Like '*[a-z]*'"_qs << QList<int>{};
    // Traced on "50% off_*": ? takes 5, then 0 and % match themselves, * takes " off_", and [*]
    // takes the final star.
    QTest::newRow("bracketed star among wildcards")
        << u"[Notes] Like '?0%*[*]'"_qs << QList<int>{4};

    // The filters the searches compose: OR-joined terms with a trailing blank.
    const QStringList searched = {u"Last Name"_qs, u"First Name"_qs, u"Notes"_qs};
    // MIL finds ÉMILE in row 1 and émile in row 4 once accents and case are set aside.
    QTest::newRow("composed search") << composeLikeFilter(searched, u"MIL"_qs) << QList<int>{1, 4};
    // The typed apostrophe must come out doubled in the composed filter, or it would end the
    // quoted pattern early.
    QTest::newRow("composed search with an apostrophe")
        << composeLikeFilter(searched, u"o'n"_qs) << QList<int>{1};
    // Search as you type: every word, in any of the columns, in any order.
    QTest::newRow("words in any column and order")
        << composeWordsFilter(searched, u"chess  smith"_qs) << QList<int>{0};
    // Row 0 has Smith but no emile, and rows 1 and 4 have emile but no smith, so no single row
    // holds both.
    QTest::newRow("every word must be found")
        << composeWordsFilter(searched, u"smith emile"_qs) << QList<int>{};
    QTest::newRow("words of a full name")
        << composeWordsFilter(searched, u"Émile O'Neil"_qs) << QList<int>{1};
    // Given to composeLikeFilter, the whole text is one pattern, and no single column contains
    // "Émile O'Neil", so nothing passes.
    QTest::newRow("the button takes the same text as one")
        << composeLikeFilter(searched, u"Émile O'Neil"_qs) << QList<int>{};
    QTest::newRow("a star typed finds the star")
        << composeWordsFilter(searched, u"off_*"_qs) << QList<int>{4};
    QTest::newRow("a star typed alone finds only a star")
        << composeWordsFilter(searched, u"*"_qs) << QList<int>{4};
    // Every row has some non-null searched column, row 1 with its null Notes and row 4 with its
    // null Last Name included, so all six pass.
    QTest::newRow("the button's star is any run")
        << composeLikeFilter(searched, u"*"_qs) << QList<int>{0, 1, 2, 3, 4, 5};
    QTest::newRow("a question mark typed finds only itself")
        << composeWordsFilter(searched, u"smit?"_qs) << QList<int>{};
    // Here ? is any one character, so both Smith and Smithers pass.
    QTest::newRow("the button's question mark is one character")
        << composeLikeFilter(searched, u"smit?"_qs) << QList<int>{0, 3};
    QTest::newRow("a bracket typed finds only itself")
        << composeWordsFilter(searched, u"[s]mith"_qs) << QList<int>{};

    // Comparisons.
    QTest::newRow("names in any case, brackets optional") << u"id=3"_qs << QList<int>{2};
    QTest::newRow("not equal") << u"[ID] <> 3"_qs << QList<int>{0, 1, 3, 4, 5};
    QTest::newRow("less") << u"ID < 3"_qs << QList<int>{0, 1};
    QTest::newRow("greater or equal") << u"ID >= 5"_qs << QList<int>{4, 5};
    QTest::newRow("greater, less or equal") << u"ID > 1 AND ID <= 3"_qs << QList<int>{1, 2};
    QTest::newRow("literal on the left") << u"3 = ID"_qs << QList<int>{2};
    QTest::newRow("decimal literals") << u"[Score] = 12.5 OR [Score] < -.5"_qs << QList<int>{0, 5};
    // Row 1's integer 7 equals the decimal literal 7.0.
    QTest::newRow("integer equals decimal") << u"[Score] = 7.0"_qs << QList<int>{1};
    // Row 3's text "8" reads as a number and joins 7 and -3.25. 12.5 and 100 are not below 10, and
    // row 2's null fails.
    QTest::newRow("text reading as a number compares numerically")
        << u"[Score] < 10"_qs << QList<int>{1, 3, 5};
    // Row 1's integer 7 equals '7.0', but row 3's text "8" does not equal '8.0', because two texts
    // are compared as text.
    QTest::newRow("text against text compares as text")
        << u"[Score] = '7.0' OR [Score] = '8.0'"_qs << QList<int>{1};
    QTest::newRow("text equality ignores case") << u"[Last Name] = 'o''NEIL'"_qs << QList<int>{1};
    QTest::newRow("non-ASCII text equality")
        << u"[Last Name] = 'GARCÍA-MÜLLER'"_qs << QList<int>{5};
    // O'Neil is longer than O and so is not below it, and row 4's null Last Name fails.
    QTest::newRow("text ordering") << u"[Last Name] < 'O'"_qs << QList<int>{2, 5};
    QTest::newRow("ISO date literal") << u"[Date of Birth] = #2010-05-03#"_qs << QList<int>{0, 4};
    // #1/1/2010# is read month first; only 2009-01-15 is earlier.
    QTest::newRow("M/d/yyyy date literal") << u"[Date of Birth] < #1/1/2010#"_qs << QList<int>{3};
    QTest::newRow("text reading as a date compares as a date")
        << u"[Date of Birth] > #7/1/2012#"_qs << QList<int>{5};
    // Row 4 fails because its Last Name is null.
    QTest::newRow("column against column")
        << u"[First Name] <> [Last Name]"_qs << QList<int>{0, 1, 2, 3, 5};

    // Nulls and the logical operators.
    QTest::newRow("null fails every comparison")
        << u"[Notes] <> 'x'"_qs << QList<int>{0, 2, 3, 4, 5};
    // NOT turns a comparison that failed on a null into a pass, so row 1, whose Notes is null, is
    // included.
    QTest::newRow("NOT lets a null through")
        << u"NOT [Notes] = 'x'"_qs << QList<int>{0, 1, 2, 3, 4, 5};
    QTest::newRow("NOT Like") << u"NOT [Last Name] Like '*smith*'"_qs << QList<int>{1, 2, 4, 5};
    // Read as ID = 1 OR (ID = 2 AND ID = 3), so only ID 1 passes.
    QTest::newRow("AND binds tighter than OR")
        << u"ID = 1 OR ID = 2 AND ID = 3"_qs << QList<int>{0};
    QTest::newRow("parentheses, keywords in any case")
        << u"(id = 1 or id = 2) and [last name] like 'o*'"_qs << QList<int>{1};
    // IDs 3 and 4 are neither below 3 nor above 4; they sit at rows 2 and 3.
    QTest::newRow("NOT over parentheses") << u"not (ID < 3 OR ID > 4)"_qs << QList<int>{2, 3};
    QTest::newRow("NOT NOT") << u"NOT NOT ID = 2"_qs << QList<int>{1};
}

void TestFilterExpression::matches()
{
    QFETCH(QString, filter);
    QFETCH(QList<int>, expected);

    QList<int> actual;
    // An AppError from parsing or matching is reported with its description as a failure of this
    // data row, instead of escaping the test.
    try {
        // The expression is parsed once and reused for all six rows.
        const FilterExpression expression(filter, columns());
        for (int i = 0; i < rows().size(); ++i) {
            if (expression.matches(rows()[i]))
                actual << i;
        }
    } catch (const AppError& e) {
        QFAIL(qPrintable(e.description()));
    }
    QCOMPARE(actual, expected);
}

// Positions in the messages count from 1. In "[Last Name] Like '*o'neil*' " the quoted text '*o'
// closes at the second apostrophe, so the next token, neil, starts at the 22nd character and is
// reported there.
void TestFilterExpression::malformed_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("problem");

    // Names and literals that do not read.
    QTest::newRow("unknown bracketed field") << u"[Foo] = 1"_qs << u"unknown field 'Foo'"_qs;
    QTest::newRow("unknown plain field") << u"Nmae Like 'x'"_qs << u"unknown field 'Nmae'"_qs;
    QTest::newRow("quote not closed")
        << u"[Last Name] Like '*smith"_qs
        << u"the quoted text starting at position 18 is not closed"_qs;
    QTest::newRow("single apostrophe in a search text")
        << u"[Last Name] Like '*o'neil*' "_qs << u"'neil' at position 22 is not expected here"_qs;
    QTest::newRow("bracket not closed")
        << u"[Last Name Like 'x'"_qs
        << u"the field name in brackets starting at position 1 is not closed"_qs;
    QTest::newRow("empty brackets")
        << u"[] = 1"_qs << u"the field name in brackets at position 1 is empty"_qs;
    QTest::newRow("impossible date") << u"[Date of Birth] = #2010-13-01#"_qs
                                     << u"#2010-13-01# at position 19 is not a valid date"_qs;
    QTest::newRow("date not closed") << u"[Date of Birth] = #2010-01-01"_qs
                                     << u"the date starting at position 19 is not closed"_qs;
    // != is not an operator here; not equal is written <>.
    QTest::newRow("unknown operator")
        << u"ID != 7"_qs << u"the character '!' at position 4 is not expected"_qs;

    // Structure.
    QTest::newRow("blank") << u"   "_qs << u"it is empty"_qs;
    QTest::newRow("parenthesis not closed")
        << u"(ID = 1 OR ID = 2"_qs << u"the parenthesis opened at position 1 is not closed"_qs;
    QTest::newRow("stray closing parenthesis")
        << u"ID = 1)"_qs << u"the closing parenthesis at position 7 has no opening one"_qs;
    // The position given is the operator's own, the 4th character.
    QTest::newRow("nothing after an operator")
        << u"ID ="_qs << u"a value is missing after '=' at position 4"_qs;
    QTest::newRow("nothing after AND")
        << u"ID = 1 AND"_qs << u"a value is missing after 'AND' at position 8"_qs;
    QTest::newRow("nothing after Like")
        << u"[Notes] Like"_qs << u"a value is missing after 'Like' at position 9"_qs;
    QTest::newRow("no comparison")
        << u"[Last Name]"_qs << u"a comparison is missing after '[Last Name]' at position 1"_qs;
    QTest::newRow("value instead of an operator")
        << u"ID 7"_qs << u"a comparison is expected at position 4, not '7'"_qs;
    QTest::newRow("operator instead of a value")
        << u"= 7"_qs << u"a value is expected at position 1, not '='"_qs;
    QTest::newRow("trailing comparison")
        << u"ID = 7 ID = 8"_qs << u"'ID' at position 8 is not expected here"_qs;
    QTest::newRow("Like with a field as pattern")
        << u"[Last Name] Like [First Name]"_qs
        << u"the pattern after Like at position 18 must be quoted text"_qs;
    // Ten thousand nested parentheses must be refused with this message.
    QTest::newRow("nesting deep enough to exhaust the stack")
        << QString(10000, u'(') + u"ID = 1"_qs + QString(10000, u')')
        << u"it is nested too deeply"_qs;
}

void TestFilterExpression::malformed()
{
    QFETCH(QString, filter);
    QFETCH(QString, problem);

    try {
        FilterExpression expression(filter, columns());
    } catch (const AppError& e) {
        // The description is the fixed prefix, then the row's problem, then a closing full stop.
        QCOMPARE(e.description(), u"The filter is not valid: "_qs + problem + u'.');
        return;
    }
    // Reached only if construction did not throw.
    QFAIL("the filter was accepted");
}

void TestFilterExpression::shortRowReadsAsNull()
{
    // A row with fewer values than columns: the missing ones behave as nulls.
    const QVector<QVariant> row = {qint64(1)};
    // ID = 1 reads the one value present. The Like on Notes reads past the end of the row and
    // fails as it would on a null. NOT over the Photo comparison passes for the same reason.
    QVERIFY(FilterExpression(u"ID = 1"_qs, columns()).matches(row));
    QVERIFY(!FilterExpression(u"[Notes] Like '*'"_qs, columns()).matches(row));
    QVERIFY(FilterExpression(u"NOT [Photo] = 'x'"_qs, columns()).matches(row));
}

// Runs the slots under a core application only, without a GUI.
QTEST_GUILESS_MAIN(TestFilterExpression)
#include "tst_filterexpression.moc"
