#pragma once

#include "pagemodel.h"
#include "progress.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include <QPageLayout>

class QPainter;
class QPagedPaintDevice;

namespace corvane::reports {

// Draws pages of the page model on any painter: the preview, a printer, a PDF.
// Keeps its fonts between pages, so one painter serves a whole report.
class ReportPainter {
public:
    ReportPainter();
    ~ReportPainter();

    // Draws `page` with the paper's top-left corner at the painter's origin,
    // at the given device units per inch.
    void paint(QPainter& painter, const Page& page, double dotsPerInchX, double dotsPerInchY);

    // Draws pages `first`..`last` (counted from 1; 0 for `last` means the last
    // page) on a printer or PDF writer whose painter origin is the paper's
    // corner, one page of the device each. False when the painter could not begin.
    // Each page drawn is told to `progress`; when the user cancels there, the
    // painter is ended and Cancelled thrown.
    bool paintPages(QPagedPaintDevice& device, const std::vector<Page>& pages, int first = 1,
                    int last = 0, Progress& progress = noProgress());

private:
    struct Font {
        QFont font;
        QFontMetricsF metrics;
        // Advances of the Latin characters, measured on first use (-1 until then).
        mutable std::array<float, 0x250> advances;
    };
    const Font& font(const ReportFont& wanted);
    static bool surelyFits(const Font& font, const QString& text, int width);
    void drawLine(QPainter& painter, const Font& font, const QString& text, const QRect& box,
                  int top, Align align);

    struct Less {
        bool operator()(const ReportFont& a, const ReportFont& b) const;
    };
    std::map<ReportFont, std::unique_ptr<Font>, Less> m_fonts;
};

// The paper of the pages in the given orientation, without margins: the items
// carry the report's own margins.
QPageLayout pageLayoutFor(const std::vector<Page>& pages, Orientation orientation);

} // namespace corvane::reports
