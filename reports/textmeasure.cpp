/*
 * Measures text in twips through cached font metrics, and wraps text into lines against any
 * TextMeasurer. Widths and heights are rounded up to whole twips. Wrapping first splits at line
 * breaks, then fills lines word by word, and breaks inside a word only when the word alone is too
 * wide.
 */
#include "textmeasure.h"

#include <QRegularExpression>
#include <cmath>

namespace corvane::reports {

FontMetricsMeasurer::FontMetricsMeasurer() = default;
FontMetricsMeasurer::~FontMetricsMeasurer() = default;

// Orders by the same three fields that ReportFont's equality compares, so two equal fonts share
// one cache entry.
bool FontMetricsMeasurer::Less::operator()(const ReportFont& a, const ReportFont& b) const
{
    if (a.family != b.family)
        return a.family < b.family;
    if (a.pointSize != b.pointSize)
        return a.pointSize < b.pointSize;
    return a.bold < b.bold;
}

// Metrics are built on the first request and never erased, so the returned reference stays valid
// while the measurer lives.
const QFontMetricsF& FontMetricsMeasurer::metrics(const ReportFont& font) const
{
    auto it = m_cache.find(font);
    if (it == m_cache.end())
        it = m_cache.emplace(font, std::make_unique<QFontMetricsF>(toQFont(font))).first;
    return *it->second;
}

// The font's size is set in twips, so these metrics are already in twips; ceil turns 271.2 into
// 272.
Twips FontMetricsMeasurer::lineHeight(const ReportFont& font) const
{
    return Twips(std::ceil(metrics(font).lineSpacing()));
}

Twips FontMetricsMeasurer::textWidth(const ReportFont& font, const QString& text) const
{
    return Twips(std::ceil(metrics(font).horizontalAdvance(text)));
}

namespace {

// The longest prefix of `word` that fits `width`; at least one character so
// that wrapping always advances.
qsizetype fittingPrefix(const TextMeasurer& m, const ReportFont& font, const QString& word,
                        Twips width)
{
    // A binary search over prefix lengths from 1 to the whole word. The midpoint rounds up, so lo
    // = mid always moves and the loop ends. Starting at 1 returns one character even when that
    // character alone is too wide.
    qsizetype lo = 1, hi = word.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (m.textWidth(font, word.left(mid)) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

} // namespace

QStringList wrapText(const TextMeasurer& m, const ReportFont& font, const QString& text,
                     Twips width)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines;
    for (const QString& paragraph : text.split(breaks)) {
        // Skipping empty parts treats a run of spaces as one gap and drops leading and trailing
        // spaces.
        const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty()) {
            lines << QString();
            continue;
        }
        QString line;
        for (QString word : words) {
            if (!line.isEmpty()) {
                const QString joined = line + QLatin1Char(' ') + word;
                if (m.textWidth(font, joined) <= width) {
                    line = joined;
                    continue;
                }
                lines << line;
                line.clear();
            }
            // Splits off the longest prefixes that fit; the rest of the word starts the next line.
            // A single character wider than the box is kept whole.
            while (m.textWidth(font, word) > width && word.size() > 1) {
                const qsizetype n = fittingPrefix(m, font, word, width);
                lines << word.left(n);
                word = word.mid(n);
            }
            line = word;
        }
        lines << line;
    }
    // An empty text yields one empty line, which this loop removes, so it has no lines.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace corvane::reports
