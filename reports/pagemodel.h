#pragma once

#include "layouts.h"

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

namespace corvane::reports {

// One thing printed on a page, placed in twips from the paper's top-left corner.
struct PageItem {
    enum class Kind { Text, Line, Picture };
    Kind kind = Kind::Text;
    BandKind band = BandKind::Detail; // the band it was printed in
    QRect rect;                       // a line runs along the top edge, left to right
    QString text;                     // wrapped text holds its lines separated by '\n'
    ReportFont font;
    Align align = Align::Left;
    bool wrap = false;    // a grown box: every line of `text` is drawn, `lineHeight` apart
    Twips lineHeight = 0; // the measured line height, for wrapped text
    QByteArray picture;   // a picture's encoded bytes (JPEG, PNG, ...), drawn to fit `rect`
};

struct Page {
    QSize paperSize; // twips, as the page is printed (wider than tall in landscape)
    Margins margins;
    std::vector<PageItem> items; // in drawing order

    Orientation orientation() const
    {
        return paperSize.width() > paperSize.height() ? Orientation::Landscape
                                                      : Orientation::Portrait;
    }
};

// The paper a report is laid out on: US Letter, turned for landscape.
struct PageSetup {
    Orientation orientation = Orientation::Portrait;
    QSize portraitPaper{12240, 15840};

    QSize paperSize() const
    {
        return orientation == Orientation::Portrait ? portraitPaper : portraitPaper.transposed();
    }
};

} // namespace corvane::reports
