#pragma once

// The accounts' documents are written top to bottom, like a letter, rather
// than as bands over rows: this lays such a flow onto report pages, so the
// preview, the printer and the PDF file draw them as they draw the reports.

#include "pagemodel.h"
#include "textmeasure.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <vector>

namespace corvane::accountprint {

using reports::Align;
using reports::Twips;

struct Column {
    QString title;
    Twips width = 0; // 0: what the others leave
    Align align = Align::Left;
};

struct TableRow {
    QStringList cells;
    bool bold = false;
    bool ruleAbove = false; // a total's rule
};

class PageFlow {
public:
    explicit PageFlow(const reports::TextMeasurer& measurer);

    // Starts a set of pages of its own (a letter, a document): a fresh page,
    // page numbers from 1, and `footer` at the foot of each of its pages.
    void startSet(const QString& footer);

    void title(const QString& text);  // the document's name, large
    void banner(const QString& text); // a word that must not be missed, very large
    void heading(const QString& text);
    void paragraph(const QString& text); // wrapped to the page's width
    // Label and value pairs, one a line, the labels in a column of their own.
    void fields(const QVector<QPair<QString, QString>>& pairs);
    // A picture (its encoded bytes) at most `maxWidth` by `maxHeight`, its
    // shape kept; nothing when the bytes are no picture. Gives whether it was.
    bool picture(const QByteArray& bytes, Twips maxWidth, Twips maxHeight);
    void space(Twips height);
    // A table whose header is printed again on each page it continues on;
    // without titles it has no header.
    void table(const QVector<Column>& columns, const QVector<TableRow>& rows);

    Twips width() const;
    std::vector<reports::Page> finish();

private:
    void text(const QString& text, const reports::ReportFont& font, Twips left, Twips width,
              Align align = Align::Left);
    void line(Twips left, Twips width);
    // Starts a new page unless `height` fits below what is there.
    bool ensure(Twips height);
    void newPage();
    void closeSet();
    QVector<QStringList> cellLines(const QVector<Twips>& widths, const QStringList& cells,
                                   const reports::ReportFont& font) const;
    // Draws a row's cells at the current height; returns how many lines it took.
    int tableRow(const QVector<Column>& columns, const QVector<Twips>& widths,
                 const QVector<QStringList>& lines, const reports::ReportFont& font);

    const reports::TextMeasurer& m_measurer;
    reports::PageSetup m_setup;
    reports::Margins m_margins;
    std::vector<reports::Page> m_pages;
    size_t m_setStart = 0;
    QString m_footer;
    Twips m_y = 0;
};

} // namespace corvane::accountprint
