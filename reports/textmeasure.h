#pragma once

#include "units.h"

#include <QFontMetricsF>
#include <QStringList>
#include <map>
#include <memory>

namespace corvane::reports {

// How the engine learns the size of text, in twips. Tests give exact metrics;
// printing uses the fonts themselves.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual Twips lineHeight(const ReportFont& font) const = 0;
    virtual Twips textWidth(const ReportFont& font, const QString& text) const = 0;
};

// Measures with the real fonts (Arial, or Liberation Sans in its place).
class FontMetricsMeasurer : public TextMeasurer {
public:
    FontMetricsMeasurer();
    ~FontMetricsMeasurer() override;
    Twips lineHeight(const ReportFont& font) const override;
    Twips textWidth(const ReportFont& font, const QString& text) const override;

private:
    const QFontMetricsF& metrics(const ReportFont& font) const;
    struct Less {
        bool operator()(const ReportFont& a, const ReportFont& b) const;
    };
    mutable std::map<ReportFont, std::unique_ptr<QFontMetricsF>, Less> m_cache;
};

// Breaks `text` into the lines it takes at `width`: at line breaks in the
// text, then between words, and inside a word only when the word alone is
// wider than the box. Trailing empty lines are dropped; an empty text has no lines.
QStringList wrapText(const TextMeasurer& measurer, const ReportFont& font, const QString& text,
                     Twips width);

} // namespace corvane::reports
