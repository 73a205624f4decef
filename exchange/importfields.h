#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace corvane {

enum class ImportKind { Students, Guardians };

// A field a column of an imported file can fill. `maxLength` 0: no limit.
// `labelIndex` is the field's label in its window, which the user may have
// renamed (-1: none); `aliases` are further names a header may use. A date
// that is `neverAfterToday` (a birth date) reads its two-digit years so.
struct ImportField {
    QString name;
    int maxLength = 0;
    bool isDate = false;
    int labelIndex = -1;
    QStringList aliases;
    bool neverAfterToday = false;
};

// The fields of students, or of guardians followed by the "Student ID" of
// the student to link and the "Relationship" of that link.
const QVector<ImportField>& importFields(ImportKind kind);
int importFieldIndex(ImportKind kind, const QString& name); // -1 when absent

// A name as headers are compared: accents, case, blanks and punctuation
// dropped ("E-mail  Address", "email address" and "EMAIL_ADDRESS" are one).
QString foldHeader(const QString& name);

// The settings key under which a window keeps its renamed labels, and the
// field name -> caption of the labels in such a stored value.
QString labelSettingsKey(ImportKind kind);
QMap<QString, QString> renamedLabels(ImportKind kind, const QString& storedValue);

// For each header, the index of the field it names (by field name, alias or
// label caption), or -1. A field is taken by its first header only.
QVector<int> matchHeaders(ImportKind kind, const QStringList& header,
                          const QMap<QString, QString>& labels = {});
// For each header, the index of the field it names, or -1, each header on its
// own: two headers may name one field ("Surname" and "Last Name").
QVector<int> headerFields(ImportKind kind, const QStringList& header,
                          const QMap<QString, QString>& labels = {});

// Two columns that fill one field (column indexes, the earlier first).
struct ColumnClash {
    int first = -1;
    int second = -1;
    int field = -1;
};
// Every column that fills a field an earlier column fills, with the first
// column that does.
QVector<ColumnClash> columnClashes(const QVector<int>& mapping);
// "columns "Surname" and "Last Name" both fill Last Name"; a column without
// a header is named by its number.
QString describeClash(ImportKind kind, const QStringList& header, const ColumnClash& clash);

} // namespace corvane
