/*
 * Describes the fields a student or guardian import can fill and matches a file's header to them.
 * Headers are compared with each field's name, renamed label and aliases, all passed through
 * foldHeader first. matchHeaders gives each field to at most one column, strongest name first.
 * headerFields instead gives each column its best field on its own and leaves duplicates to
 * columnClashes and describeClash. Mapping values are indexes into importFields' list, with -1 for
 * a column that fills nothing.
 */
#include "importfields.h"

namespace corvane {

namespace {

// Single-line text is kept to 255 characters, the most an office database's
// text field or an address label takes; the multi-line boxes have no limit.
constexpr int kLine = 255;

QVector<ImportField> studentFields()
{
    // The order of entries matters. importFieldIndex and every mapping give positions in this
    // list, and when two fields answer to one name at the same strength, the earlier one wins.
    return {
        {QStringLiteral("Last Name"),
         kLine,
         false,
         1,
         {QStringLiteral("Surname"), QStringLiteral("Family Name")}},
        {QStringLiteral("First Name"),
         kLine,
         false,
         0,
         {QStringLiteral("Given Name"), QStringLiteral("Forename")}},
        {QStringLiteral("Student ID"), kLine, false, 13, {}},
        {QStringLiteral("Level"), kLine, false, 14, {QStringLiteral("Grade")}},
        {QStringLiteral("Room"), kLine, false, 15, {}},
        {QStringLiteral("Date of Birth"),
         0,
         true,
         16,
         {QStringLiteral("DOB"), QStringLiteral("Birth Date"), QStringLiteral("Birthday")},
         true},
        {QStringLiteral("E-mail Address"), kLine, false, 3, {QStringLiteral("Email")}},
        {QStringLiteral("Web Page"), kLine, false, 2, {}},
        {QStringLiteral("Home Phone"), kLine, false, 5, {}},
        {QStringLiteral("Mobile Phone"), kLine, false, 6, {}},
        {QStringLiteral("Address"), 0, false, 8, {QStringLiteral("Street")}},
        {QStringLiteral("City"), kLine, false, 9, {}},
        {QStringLiteral("State/Province"), kLine, false, 10, {QStringLiteral("State")}},
        {QStringLiteral("ZIP/Postal Code"),
         kLine,
         false,
         11,
         {QStringLiteral("ZIP"), QStringLiteral("Postal Code")}},
        {QStringLiteral("Country/Region"), kLine, false, 12, {QStringLiteral("Country")}},
        {QStringLiteral("Notes"), 0, false, 17, {}},
        {QStringLiteral("Physician Name"), kLine, false, 19, {}},
        {QStringLiteral("Physician Phone Number"), kLine, false, 20, {}},
        {QStringLiteral("Insurance Carrier"), kLine, false, 21, {}},
        {QStringLiteral("Insurance Number"), kLine, false, 22, {}},
        {QStringLiteral("Allergies"), 0, false, 23, {}},
        {QStringLiteral("Medications"), 0, false, 24, {}},
        {QStringLiteral("ID Number"), kLine, false, -1, {}},
        {QStringLiteral("Special Circumstances"), 0, false, -1, {}},
    };
}

QVector<ImportField> guardianFields()
{
    // A mapping holds only for the kind it was made for: Home Phone is field 8 for students but
    // field 5 here.
    return {
        {QStringLiteral("Last Name"),
         kLine,
         false,
         1,
         {QStringLiteral("Surname"), QStringLiteral("Family Name")}},
        {QStringLiteral("First Name"),
         kLine,
         false,
         0,
         {QStringLiteral("Given Name"), QStringLiteral("Forename")}},
        {QStringLiteral("Company"), kLine, false, 2, {}},
        {QStringLiteral("Job Title"), kLine, false, 3, {}},
        {QStringLiteral("Business Phone"), kLine, false, 5, {}},
        {QStringLiteral("Home Phone"), kLine, false, 6, {}},
        {QStringLiteral("Mobile Phone"), kLine, false, 18, {}},
        {QStringLiteral("Fax Number"), kLine, false, 19, {QStringLiteral("Fax")}},
        {QStringLiteral("Address"), 0, false, 8, {QStringLiteral("Street")}},
        {QStringLiteral("City"), kLine, false, 9, {}},
        {QStringLiteral("State/Province"), kLine, false, 10, {QStringLiteral("State")}},
        {QStringLiteral("ZIP/Postal Code"),
         kLine,
         false,
         11,
         {QStringLiteral("ZIP"), QStringLiteral("Postal Code")}},
        {QStringLiteral("Country/Region"), kLine, false, 12, {QStringLiteral("Country")}},
        {QStringLiteral("E-mail Address"), kLine, false, 13, {QStringLiteral("Email")}},
        {QStringLiteral("Web Page"), kLine, false, 14, {}},
        {QStringLiteral("Notes"), 0, false, 17, {}},
        {QStringLiteral("Student ID"), kLine, false, -1, {}},
        {QStringLiteral("Relationship"), kLine, false, -1, {QStringLiteral("Relation")}},
    };
}

} // namespace

const QVector<ImportField>& importFields(ImportKind kind)
{
    // Each list is built once, on the first call, and kept for the program's life, so the returned
    // reference stays valid. Any kind other than Students gets the guardian list.
    static const QVector<ImportField> students = studentFields();
    static const QVector<ImportField> guardians = guardianFields();
    return kind == ImportKind::Students ? students : guardians;
}

int importFieldIndex(ImportKind kind, const QString& name)
{
    const QVector<ImportField>& fields = importFields(kind);
    // Compares exactly, without folding; returns -1 when no field has that name.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name == name)
            return i;
    return -1;
}

QString foldHeader(const QString& name)
{
    // Canonical decomposition puts each accent after its letter as a mark of
    // its own; the marks are dropped, then case is folded the Unicode way.
    const QString decomposed = name.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    // Every character that is not a letter or number is dropped too. So E-mail and Email both fold
    // to email, ZIP/Postal Code folds to zippostalcode, and Prénom folds to prenom. A header of
    // punctuation alone folds to empty.
    for (QChar c : decomposed)
        if (c.isLetterOrNumber())
            folded += c;
    return folded.toCaseFolded();
}

QString labelSettingsKey(ImportKind kind)
{
    // Any kind other than Students gets the guardian key.
    return kind == ImportKind::Students ? QStringLiteral("frmStudentInformationLabel")
                                        : QStringLiteral("frmGuardianInformationLabel");
}

QMap<QString, QString> renamedLabels(ImportKind kind, const QString& storedValue)
{
    // The stored form: caption "***---***" index, entries ended by
    // five backslashes, six hyphens and five slashes.
    const QString indexSeparator = QStringLiteral("***---***");
    const QString entrySeparator = QStringLiteral("\\\\\\\\\\------/////");
    QMap<int, QString> captions;
    for (const QString& entry : storedValue.split(entrySeparator, Qt::SkipEmptyParts)) {
        // The last separator is the one taken, so a caption may itself contain the separator. An
        // entry without a separator, or with an index that is not a number, is skipped, and a
        // later entry with the same index replaces an earlier one.
        const qsizetype at = entry.lastIndexOf(indexSeparator);
        if (at < 0)
            continue;
        bool isNumber = false;
        const int index = entry.mid(at + indexSeparator.size()).toInt(&isNumber);
        if (isNumber)
            captions[index] = entry.left(at);
    }
    QMap<QString, QString> labels;
    // A field gets a caption only if its labelIndex is non-negative and the stored value names
    // that index; the result is keyed by the field's name.
    for (const ImportField& field : importFields(kind))
        if (field.labelIndex >= 0 && captions.contains(field.labelIndex))
            labels[field.name] = captions[field.labelIndex];
    return labels;
}

namespace {

// Per field, the names a header may give it in order of strength: the
// field's own name, its renamed label (or nothing), then the common other
// names, all folded.
QVector<QStringList> namesOfFields(ImportKind kind, const QMap<QString, QString>& labels)
{
    const QVector<ImportField>& fields = importFields(kind);
    QVector<QStringList> names(fields.size());
    for (int f = 0; f < fields.size(); ++f) {
        // Slot 1 is always present, left empty when the field has no label, so the aliases always
        // start at index 2, where namedAt looks for them.
        names[f] << foldHeader(fields[f].name)
                 << (labels.contains(fields[f].name) ? foldHeader(labels[fields[f].name])
                                                     : QString());
        for (const QString& alias : fields[f].aliases)
            names[f] << foldHeader(alias);
    }
    return names;
}

bool namedAt(const QStringList& names, int strength, const QString& folded)
{
    // Strength 0 is the field's own name, 1 its label, and 2 any alias. Callers never pass an
    // empty folded name, so an empty label slot never matches.
    return strength < 2 ? names[strength] == folded : names.indexOf(folded, 2) >= 0;
}

} // namespace

QVector<int> matchHeaders(ImportKind kind, const QStringList& header,
                          const QMap<QString, QString>& labels)
{
    const QVector<QStringList> names = namesOfFields(kind, labels);
    QVector<int> mapping(header.size(), -1);
    QVector<bool> taken(names.size(), false);
    // Strength is the outer loop, so an exact name anywhere beats an alias in an earlier column.
    // With the header Surname, Last Name, the second column takes Last Name in pass 0, and
    // Surname, an alias of a field already taken, stays -1. Within a pass, columns go left to
    // right, so of two Email columns the first one wins.
    for (int strength = 0; strength < 3; ++strength)
        for (int h = 0; h < header.size(); ++h) {
            if (mapping[h] >= 0)
                continue;
            const QString folded = foldHeader(header[h]);
            if (folded.isEmpty())
                continue;
            for (int f = 0; f < names.size(); ++f) {
                if (!taken[f] && namedAt(names[f], strength, folded)) {
                    mapping[h] = f;
                    taken[f] = true;
                    break;
                }
            }
        }
    return mapping;
}

QVector<int> headerFields(ImportKind kind, const QStringList& header,
                          const QMap<QString, QString>& labels)
{
    const QVector<QStringList> names = namesOfFields(kind, labels);
    QVector<int> mapping(header.size(), -1);
    for (int h = 0; h < header.size(); ++h) {
        const QString folded = foldHeader(header[h]);
        // No field is marked taken here, so two columns may map to the same field; columnClashes
        // reports such pairs.
        for (int strength = 0; strength < 3 && !folded.isEmpty() && mapping[h] < 0; ++strength)
            for (int f = 0; f < names.size() && mapping[h] < 0; ++f)
                if (namedAt(names[f], strength, folded))
                    mapping[h] = f;
    }
    return mapping;
}

QVector<ColumnClash> columnClashes(const QVector<int>& mapping)
{
    QVector<ColumnClash> clashes;
    for (int c = 0; c < mapping.size(); ++c) {
        if (mapping[c] < 0)
            continue;
        // Each later duplicate is paired with the first column of its field: columns 0, 2 and 5 on
        // one field give (0,2) and (0,5), never (2,5).
        const int first = int(mapping.indexOf(mapping[c]));
        if (first < c)
            clashes << ColumnClash{first, c, mapping[c]};
    }
    return clashes;
}

QString describeClash(ImportKind kind, const QStringList& header, const ColumnClash& clash)
{
    auto column = [&](int c) {
        // A blank header is named by its 1-based position, and a named one is quoted, as in:
        // columns "Email" and column 4 both fill E-mail Address.
        const QString name = header.value(c).trimmed();
        return name.isEmpty() ? QStringLiteral("column %1").arg(c + 1)
                              : QStringLiteral("\"%1\"").arg(name);
    };
    return QStringLiteral("columns %1 and %2 both fill %3")
        .arg(column(clash.first), column(clash.second), importFields(kind)[clash.field].name);
}

} // namespace corvane
