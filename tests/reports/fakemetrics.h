#pragma once

#include "reportengine.h"

#include <QStringList>
#include <vector>

namespace corvane::reports::test {

// Exact metrics: every character is half the font's size wide and a line is
// the font's size plus 40 twips high, so expected positions can be worked
// out by hand.
class FakeMeasurer : public TextMeasurer {
public:
    static Twips charWidth(const ReportFont& f) { return pointsToTwips(f.pointSize) / 2; }
    static Twips lineHeightOf(const ReportFont& f) { return pointsToTwips(f.pointSize) + 40; }

    Twips lineHeight(const ReportFont& f) const override { return lineHeightOf(f); }
    Twips textWidth(const ReportFont& f, const QString& text) const override
    {
        return Twips(text.size()) * charWidth(f);
    }
};

// The texts of a page, in drawing order.
inline QStringList textsOf(const Page& page)
{
    QStringList out;
    for (const PageItem& item : page.items)
        if (item.kind == PageItem::Kind::Text)
            out << item.text;
    return out;
}

// The text items of `band` whose left edge is `left` twips from the margin.
inline std::vector<const PageItem*> column(const Page& page, BandKind band, Twips left)
{
    std::vector<const PageItem*> out;
    for (const PageItem& item : page.items)
        if (item.kind == PageItem::Kind::Text && item.band == band &&
            item.rect.left() - page.margins.left == left)
            out.push_back(&item);
    return out;
}

// The bottom of the room that bands may fill on a page of `layout`.
inline Twips bodyBottom(const Page& page, const Layout& layout)
{
    const Band* footer = layout.band(BandKind::PageFooter);
    return page.paperSize.height() - page.margins.bottom - (footer ? footer->height : 0);
}

} // namespace corvane::reports::test
