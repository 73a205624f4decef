/*
 * Turns a PersonRecord into a ZIP archive. members builds every file in memory: the PDF from
 * personPdf, the JSON from personJson, one CSV per section from csvOf, and the photo. writeZip
 * hands these buffers to libzip, which reads them when the archive closes. writePersonArchive
 * checks the path, writes under an unfinished name, then moves the file into place, and removes
 * the partial file on any error. Values become text through cellText; readable replaces bytes with
 * a size note for the PDF.
 */
#include "personarchive.h"

#include "apperror.h"
#include "commandoutput.h"
#include "csvwriter.h"
#include "pageflow.h"
#include "pdffile.h"
#include "unfinishedfile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <zip.h>

namespace corvane::privacy {

namespace {

using accountprint::Column;
using accountprint::PageFlow;
using accountprint::TableRow;

QString tr(const char* text)
{
    return QCoreApplication::translate("PersonArchive", text);
}

QString kindTitle(PersonKind kind)
{
    return kind == PersonKind::Student ? tr("student") : tr("guardian");
}

// A value as text for reading and for CSV; bytes (a picture kept in the
// history) as Base64, which is what they are in the JSON too.
QString cellText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(value.toByteArray().toBase64());
    // Dates are written YYYY-MM-DD whatever the locale.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    return value.toString();
}

// For the PDF only: a 3000-byte field reads "(a picture or file, 3000 bytes)" instead of pages of
// Base64.
QString readable(const QVariant& value)
{
    if (value.typeId() == QMetaType::QByteArray && !value.isNull())
        return tr("(a picture or file, %1 bytes)").arg(value.toByteArray().size());
    return cellText(value);
}

// The extension comes from the bytes' content: "jpeg" becomes "jpg", other formats keep Qt's name,
// and unrecognised data gets "bin".
QString photoType(const QByteArray& photo)
{
    QBuffer buffer;
    buffer.setData(photo);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format == "jpeg")
        return QStringLiteral("jpg");
    return format.isEmpty() ? QStringLiteral("bin") : QString::fromLatin1(format);
}

// Header of column names, then one line per row, every field passed through csvSafeField, with
// lines ended by CRLF.
QString csvOf(const RecordSection& section)
{
    QStringList header;
    for (const QString& column : section.columns)
        header << csvSafeField(column);
    QString csv = header.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (const QVariantList& row : section.rows) {
        QStringList cells;
        for (const QVariant& value : row)
            cells << csvSafeField(cellText(value));
        csv += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return csv;
}

// Integer types become 64-bit JSON numbers. Bytes become {"base64": ...} so a reader can tell them
// from text. Anything else, dates included, is cellText's text.
QJsonValue jsonOf(const QVariant& value)
{
    if (value.isNull())
        return QJsonValue::Null;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return QJsonValue(value.toLongLong());
    case QMetaType::Double:
        return QJsonValue(value.toDouble());
    case QMetaType::QByteArray:
        return QJsonObject{{QStringLiteral("base64"), cellText(value)}};
    default:
        return QJsonValue(cellText(value));
    }
}

// One file of the archive, named as it is there.
struct Member {
    QString name;
    QByteArray bytes;
};

// Archive order: PDF, JSON, then the CSV files numbered from 01 in section order (e.g. "csv/01
// Student.csv"), each prefixed with utf8ByteOrderMark(), then the photo if there is one.
QList<Member> members(const PersonRecord& record, const QDateTime& made)
{
    QList<Member> files;
    files << Member{QStringLiteral("record.pdf"), personPdf(record, made)};
    files << Member{QStringLiteral("data.json"), personJson(record, made)};
    int n = 0;
    for (const RecordSection& section : record.sections)
        files << Member{
            QStringLiteral("csv/%1 %2.csv").arg(++n, 2, 10, QLatin1Char('0')).arg(section.title),
            utf8ByteOrderMark() + csvOf(section).toUtf8()};
    if (!record.photo.isEmpty())
        files << Member{QStringLiteral("photo.") + photoType(record.photo), record.photo};
    return files;
}

// The error's text is taken before the error is freed; the function always throws, so callers need
// nothing after it.
[[noreturn]] void zipFailed(zip_error_t* error, const QString& path)
{
    const QString why = QString::fromLocal8Bit(zip_error_strerror(error));
    zip_error_fini(error);
    throw AppError(QStringLiteral("%1 cannot be written: %2").arg(shownPath(path), why));
}

// Writes the members to a ZIP file at `path` through libzip.
void writeZip(const QList<Member>& files, const QString& path)
{
    // zip_open reports failure only through code, which is turned into a zip_error_t to get its
    // message.
    int code = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    zip_error_t error;
    if (!archive) {
        zip_error_init_with_code(&error, code);
        zipFailed(&error, path);
    }
    // The archive's own error, with the archive given up.
    auto failed = [&] {
        zip_error_init(&error);
        zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)),
                      zip_error_code_system(zip_get_error(archive)));
        // zip_discard closes the archive without writing it.
        zip_discard(archive);
        zipFailed(&error, path);
    };
    for (const Member& file : files) {
        // With freep 0, libzip does not free the QByteArray's data; the buffer stays owned by
        // files.
        zip_source_t* source =
            zip_source_buffer(archive, file.bytes.constData(), zip_uint64_t(file.bytes.size()), 0);
        // A source that was never added is freed here. ZIP_FL_OVERWRITE replaces a member of the
        // same name instead of failing.
        if (!source || zip_file_add(archive, file.name.toUtf8().constData(), source,
                                    ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (source)
                zip_source_free(source);
            failed();
        }
    }
    // The buffers are read here, while `files` still holds them.
    if (zip_close(archive) != 0)
        failed();
}

} // namespace

// Layout: a title and lead paragraph, then the photo, with the gap after it only if picture
// reports it placed. Then comes one heading per section: the first as Field/Value pairs, empty
// ones as "None.", the rest as tables. The timestamp follows the current locale.
QByteArray personPdf(const PersonRecord& record, const QDateTime& made)
{
    const QLocale locale;
    const QString when = locale.toString(made, QLocale::LongFormat);
    const reports::FontMetricsMeasurer measurer;
    PageFlow flow(measurer);
    flow.startSet(tr("%1 (%2 %3): data held on %4")
                      .arg(record.name, kindTitle(record.kind))
                      .arg(record.id)
                      .arg(when));
    flow.title(tr("Data held about %1").arg(record.name));
    flow.paragraph(tr("Everything this register holds about the %1 with ID %2 on %3. The same is "
                      "in data.json and in the csv folder of this archive, for a program to read.")
                       .arg(kindTitle(record.kind))
                       .arg(record.id)
                       .arg(when));
    flow.space(200);
    if (!record.photo.isEmpty() && flow.picture(record.photo, 2160, 2880))
        flow.space(200);
    for (qsizetype s = 0; s < record.sections.size(); ++s) {
        const RecordSection& section = record.sections.at(s);
        flow.heading(section.title);
        // Section 0 is the person's own single row, which collectPerson always puts first.
        if (s == 0) {
            // The person's own row: one field a line.
            QVector<TableRow> rows;
            for (qsizetype c = 0; c < section.columns.size(); ++c)
                rows << TableRow{{section.columns.at(c), readable(section.rows.first().value(c))}};
            flow.table({{tr("Field"), 3000}, {tr("Value"), 0}}, rows);
        } else if (section.rows.isEmpty()) {
            flow.paragraph(tr("None."));
        } else {
            QVector<Column> columns;
            for (const QString& title : section.columns)
                columns << Column{title, 0};
            QVector<TableRow> rows;
            for (const QVariantList& row : section.rows) {
                QStringList cells;
                for (const QVariant& value : row)
                    cells << readable(value);
                rows << TableRow{cells};
            }
            flow.table(columns, rows);
        }
        flow.space(200);
    }
    return reports::pdfBytes(flow.finish(), reports::Orientation::Portrait,
                             tr("Data held about %1").arg(record.name));
}

// Each row becomes an object keyed by column name; a position missing from a row reads as an
// invalid QVariant and so becomes null. made is ISO text.
QByteArray personJson(const PersonRecord& record, const QDateTime& made)
{
    QJsonArray sections;
    for (const RecordSection& section : record.sections) {
        QJsonArray rows;
        for (const QVariantList& row : section.rows) {
            QJsonObject object;
            for (qsizetype c = 0; c < section.columns.size(); ++c)
                object.insert(section.columns.at(c), jsonOf(row.value(c)));
            rows.append(object);
        }
        sections.append(
            QJsonObject{{QStringLiteral("title"), section.title},
                        {QStringLiteral("columns"), QJsonArray::fromStringList(section.columns)},
                        {QStringLiteral("rows"), rows}});
    }
    QJsonObject person{{QStringLiteral("kind"), kindName(record.kind)},
                       {QStringLiteral("id"), record.id},
                       {QStringLiteral("name"), record.name}};
    if (!record.photo.isEmpty())
        person.insert(
            QStringLiteral("photo"),
            QJsonObject{{QStringLiteral("base64"), QString::fromLatin1(record.photo.toBase64())}});
    const QJsonObject root{{QStringLiteral("made"), made.toString(Qt::ISODate)},
                           {QStringLiteral("person"), person},
                           {QStringLiteral("sections"), sections}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// A non-empty problem from outputProblem is thrown as it is. Any failure in writing or in putting
// the file in place removes the unfinished file and rethrows.
void writePersonArchive(const PersonRecord& record, const QString& path, const QDateTime& made)
{
    if (const QString problem = outputProblem(path); !problem.isEmpty())
        throw AppError(problem);
    const QString part = unfinishedPath(path);
    try {
        writeZip(members(record, made), part);
        replaceWithFinished(part, path);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
}

} // namespace corvane::privacy
