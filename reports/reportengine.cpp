#include "reportengine.h"

#include "apperror.h"
#include "environment.h"
#include "shortdate.h"

#include <QLocale>
#include <algorithm>

namespace corvane::reports {

QString fieldText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return formatShortDate(value.toDate());
    case QMetaType::QDateTime:
        return formatShortDate(value.toDateTime().date());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        // Ordinary form: the user's decimal sign, no thousands separators, and
        // a whole number without decimals.
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.toDouble(), 'g', 15);
    }
    case QMetaType::QByteArray:
        return QString(); // pictures and other binary values have no printed form
    default:
        return value.toString();
    }
}

QString expandCodes(const QString& caption, const QDate& today, int page, int pageCount)
{
    QString out;
    out.reserve(caption.size() + 8);
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c == QLatin1Char('%') && i + 1 < caption.size()) {
            const QChar code = caption.at(i + 1);
            if (code == QLatin1Char('d')) {
                out += formatShortDate(today);
                ++i;
                continue;
            }
            if (code == QLatin1Char('p')) {
                out += QString::number(page);
                ++i;
                continue;
            }
            if (code == QLatin1Char('P')) {
                out += QString::number(pageCount);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

namespace {

bool hasCodes(const QString& caption)
{
    return caption.contains(QLatin1String("%d")) || caption.contains(QLatin1String("%p")) ||
           caption.contains(QLatin1String("%P"));
}

QString firstLine(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) == QLatin1Char('\r') || text.at(i) == QLatin1Char('\n'))
            return text.left(i);
    return text;
}

struct PreparedControl {
    const Control* control = nullptr;
    ReportFont font;
    int field = -1;     // field boxes: the column in the band's rows
    bool codes = false; // labels: a caption with "%d", "%p" or "%P"
};

struct PreparedBand {
    BandKind kind = BandKind::Detail;
    Twips height = 0;
    std::vector<PreparedControl> controls;
    bool grows = false;
};

// A band measured for one row: its height and its items, with tops relative
// to the band's top.
struct Entry {
    PageItem item;
    bool codes = false;
};
struct Measured {
    Twips height = 0;
    std::vector<Entry> entries;
};

class Engine {
public:
    Engine(const Layout& layout, const BoundData& data, const PageSetup& setup, const QDate& today,
           const TextMeasurer& measurer)
        : m_layout(layout), m_data(data), m_paper(setup.paperSize()), m_today(today),
          m_measurer(measurer)
    {
    }

    std::vector<Page> run();

private:
    PreparedBand prepare(BandKind kind, const ReportRows* rows) const;
    void measure(const PreparedBand& band, const ReportRows* rows, int row, Measured& out) const;
    void printBand(Measured& band, Twips keepWith = 0);
    void place(const Measured& band);
    void newPage();
    void finishPage();
    Twips bodyBottom() const
    {
        return m_paper.height() - m_layout.margins.bottom - m_pageFooter.height;
    }
    bool fits(Twips height) const { return m_y + height <= bodyBottom(); }
    bool fresh() const { return m_y == m_bodyTop; }

    const Layout& m_layout;
    const BoundData& m_data;
    QSize m_paper;
    QDate m_today;
    const TextMeasurer& m_measurer;

    PreparedBand m_reportHeader, m_pageHeader, m_groupHeader, m_detail, m_groupFooter, m_pageFooter,
        m_reportFooter;

    std::vector<Page> m_pages;
    struct PendingTotal {
        size_t page;
        size_t item;
        QString caption;
    };
    std::vector<PendingTotal> m_pendingTotals;
    Twips m_y = 0;
    Twips m_bodyTop = 0;
    int m_currentRow = 0; // the row that header and footer field boxes show
    Measured m_scratch;
};

PreparedBand Engine::prepare(BandKind kind, const ReportRows* rows) const
{
    PreparedBand prepared;
    prepared.kind = kind;
    const Band* band = m_layout.band(kind);
    if (!band)
        return prepared;
    prepared.height = band->height;
    for (const Control& control : band->controls) {
        PreparedControl pc;
        pc.control = &control;
        pc.font = m_layout.fontOf(control);
        if (control.kind == ControlKind::FieldBox) {
            if (rows) {
                pc.field = rows->fieldIndex(control.text);
                if (pc.field < 0)
                    throw AppError(QStringLiteral("The report %1 prints the field \"%2\", which "
                                                  "its data does not have.")
                                       .arg(m_layout.name, control.text));
            }
            prepared.grows = prepared.grows || control.canGrow;
        } else if (control.kind == ControlKind::Label) {
            pc.codes = hasCodes(control.text);
        }
        prepared.controls.push_back(pc);
    }
    return prepared;
}

void Engine::measure(const PreparedBand& band, const ReportRows* rows, int row, Measured& out) const
{
    out.entries.clear();
    out.height = band.height;

    // Growth of each control, and which control each entry came from.
    std::vector<Twips> growth;
    std::vector<size_t> source;
    if (band.grows)
        growth.assign(band.controls.size(), 0);

    const Twips left = m_layout.margins.left;
    for (size_t i = 0; i < band.controls.size(); ++i) {
        const PreparedControl& pc = band.controls[i];
        const Control& c = *pc.control;
        Entry entry;
        PageItem& item = entry.item;
        item.band = band.kind;
        item.rect = QRect(left + c.left, c.top, c.width, c.height);
        item.font = pc.font;
        item.align = c.align;
        switch (c.kind) {
        case ControlKind::Line:
            item.kind = PageItem::Kind::Line;
            break;
        case ControlKind::Label:
            if (c.text.isEmpty())
                continue;
            item.text = c.text;
            entry.codes = pc.codes;
            break;
        case ControlKind::FieldBox: {
            if (!rows || pc.field < 0 || row < 0 || row >= rows->rowCount())
                continue;
            const QString text = fieldText(rows->value(row, pc.field));
            if (text.isEmpty())
                continue;
            if (c.canGrow) {
                const QStringList lines = wrapText(m_measurer, pc.font, text, c.width);
                if (lines.isEmpty())
                    continue;
                item.wrap = true;
                item.lineHeight = m_measurer.lineHeight(pc.font);
                item.text = lines.join(QLatin1Char('\n'));
                const Twips needed = Twips(lines.size()) * item.lineHeight;
                if (needed > c.height) {
                    growth[i] = needed - c.height;
                    item.rect.setHeight(needed);
                }
            } else {
                // A fixed box shows one line; what follows a line break stays hidden.
                item.text = firstLine(text);
            }
            break;
        }
        }
        out.entries.push_back(std::move(entry));
        if (band.grows)
            source.push_back(i);
    }

    if (!band.grows)
        return;

    // A control that lies wholly below a grown one moves down with it, and the
    // band grows by the largest such push.
    std::vector<size_t> order(band.controls.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return band.controls[a].control->top < band.controls[b].control->top;
    });
    std::vector<Twips> shift(band.controls.size(), 0);
    Twips bandGrowth = 0;
    for (size_t j : order) {
        const Control& cj = *band.controls[j].control;
        for (size_t i : order) {
            const Control& ci = *band.controls[i].control;
            if (ci.top + ci.height <= cj.top && i != j)
                shift[j] = std::max(shift[j], shift[i] + growth[i]);
        }
        bandGrowth = std::max(bandGrowth, shift[j] + growth[j]);
    }
    for (size_t e = 0; e < out.entries.size(); ++e)
        out.entries[e].item.rect.translate(0, shift[source[e]]);
    out.height += bandGrowth;
}

// Cuts `band` at `cut`: what lies above stays in `band`, the rest is returned
// with its tops measured from the cut. Wrapped text is divided between lines;
// its carried-over part takes the height of its own remaining lines, and what
// lay below it moves down by as much as that part outgrew the cut-off box.
Measured splitBand(Measured& band, Twips cut)
{
    struct Carried {
        Twips bottom; // the divided box's bottom, measured in the band before the cut
        Twips extra;  // how much taller its remaining lines are than bottom - cut
    };
    std::vector<Carried> carried;
    Measured rest;
    std::vector<bool> wasBelow; // per entry of `rest`: it lay wholly below the cut
    std::vector<Entry> kept;
    for (Entry& entry : band.entries) {
        QRect& r = entry.item.rect;
        if (r.top() + r.height() <= cut) {
            kept.push_back(std::move(entry));
            continue;
        }
        if (r.top() >= cut) {
            rest.entries.push_back(std::move(entry));
            wasBelow.push_back(true);
            continue;
        }
        // Only wrapped text straddles the cut (see how printBand chooses the cut).
        const QStringList lines = entry.item.text.split(QLatin1Char('\n'));
        const qsizetype fitting = (cut - r.top()) / entry.item.lineHeight;
        const Twips bottom = r.top() + r.height();
        r.setHeight(cut - r.top());
        if (fitting < lines.size()) {
            Entry tail = entry;
            entry.item.text = lines.mid(0, fitting).join(QLatin1Char('\n'));
            tail.item.text = lines.mid(fitting).join(QLatin1Char('\n'));
            const Twips needed = Twips(lines.size() - fitting) * entry.item.lineHeight;
            tail.item.rect = QRect(r.left(), 0, r.width(), std::max(needed, bottom - cut));
            carried.push_back({bottom, std::max(0, needed - (bottom - cut))});
            rest.entries.push_back(std::move(tail));
            wasBelow.push_back(false);
        }
        kept.push_back(std::move(entry));
    }
    // As when the band grew: whatever lay wholly below a divided box moves
    // down with it, and so does the band's bottom.
    Twips restBottom = 0;
    Twips bandShift = 0;
    for (const Carried& c : carried)
        bandShift = std::max(bandShift, c.extra);
    for (size_t e = 0; e < rest.entries.size(); ++e) {
        QRect& r = rest.entries[e].item.rect;
        if (wasBelow[e]) {
            Twips shift = 0;
            for (const Carried& c : carried)
                if (c.bottom <= r.top())
                    shift = std::max(shift, c.extra);
            r.translate(0, shift - cut);
        }
        restBottom = std::max(restBottom, r.top() + r.height());
    }
    rest.height = std::max(band.height - cut + bandShift, restBottom);
    band.entries = std::move(kept);
    band.height = cut;
    return rest;
}

void Engine::printBand(Measured& band, Twips keepWith)
{
    if (band.entries.empty()) {
        // A band that prints nothing is only space: it never starts a page of its own.
        m_y = std::min(m_y + band.height, std::max(m_y, bodyBottom()));
        return;
    }
    if (!fits(band.height + keepWith) && !fresh()) {
        finishPage();
        newPage();
    }
    // A band taller than the room of a fresh page continues on the next pages.
    while (!fits(band.height)) {
        // Cut above every item that cannot be divided there; wrapped text is
        // divided between its lines.
        Twips cut = bodyBottom() - m_y;
        for (bool lowered = true; lowered;) {
            lowered = false;
            for (const Entry& entry : band.entries) {
                const QRect& r = entry.item.rect;
                const bool straddles = r.top() < cut && r.top() + r.height() > cut;
                const bool divisible = entry.item.wrap && r.top() + entry.item.lineHeight <= cut;
                if (straddles && !divisible) {
                    cut = r.top();
                    lowered = true;
                }
            }
        }
        if (cut <= 0) {
            // Not even the first line fits on an empty page: print it as it is.
            break;
        }
        Measured rest = splitBand(band, cut);
        place(band);
        finishPage();
        newPage();
        band = std::move(rest);
    }
    place(band);
}

void Engine::place(const Measured& band)
{
    Page& page = m_pages.back();
    for (const Entry& entry : band.entries) {
        PageItem item = entry.item;
        item.rect.translate(0, m_y);
        if (entry.codes) {
            const QString caption = item.text;
            item.text = expandCodes(caption, m_today, int(m_pages.size()), 0);
            if (item.text.isEmpty())
                continue;
            if (caption.contains(QLatin1String("%P")))
                m_pendingTotals.push_back({m_pages.size() - 1, page.items.size(), caption});
        }
        page.items.push_back(std::move(item));
    }
    m_y += band.height;
}

void Engine::newPage()
{
    Page page;
    page.paperSize = m_paper;
    page.margins = m_layout.margins;
    m_pages.push_back(std::move(page));
    m_y = m_layout.margins.top;
    if (m_pages.size() == 1) {
        measure(m_reportHeader, m_data.rows.get(), m_currentRow, m_scratch);
        place(m_scratch);
    }
    measure(m_pageHeader, m_data.rows.get(), m_currentRow, m_scratch);
    place(m_scratch);
    m_bodyTop = m_y;
}

void Engine::finishPage()
{
    measure(m_pageFooter, m_data.rows.get(), m_currentRow, m_scratch);
    m_y = bodyBottom();
    place(m_scratch);
}

std::vector<Page> Engine::run()
{
    const ReportRows* rows = m_data.rows.get();

    QString childCommand;
    if (const Band* detail = m_layout.band(BandKind::Detail))
        for (const Control& c : detail->controls)
            if (!c.childCommand.isEmpty())
                childCommand = c.childCommand;
    const bool shaped = !childCommand.isEmpty() || m_layout.band(BandKind::GroupHeader);
    if (shaped && rows) {
        if (!m_data.isShaped() ||
            (!childCommand.isEmpty() &&
             m_data.childName.compare(childCommand, Qt::CaseInsensitive) != 0))
            throw AppError(QStringLiteral("The report %1 needs each row with its child rows "
                                          "\"%2\".")
                               .arg(m_layout.name, childCommand));
    }
    // Shaped data without a child row set prints its parents alone.
    const ReportRows* detailRows = shaped ? m_data.childRows.get() : rows;

    m_reportHeader = prepare(BandKind::ReportHeader, rows);
    m_pageHeader = prepare(BandKind::PageHeader, rows);
    m_groupHeader = prepare(BandKind::GroupHeader, rows);
    m_detail = prepare(BandKind::Detail, detailRows);
    m_groupFooter = prepare(BandKind::GroupFooter, rows);
    m_pageFooter = prepare(BandKind::PageFooter, rows);
    m_reportFooter = prepare(BandKind::ReportFooter, rows);

    newPage();
    const int rowCount = rows ? rows->rowCount() : 0;
    Measured band;
    Measured firstDetail;
    for (int r = 0; r < rowCount; ++r) {
        m_currentRow = r;
        if (!shaped) {
            measure(m_detail, rows, r, band);
            printBand(band);
            continue;
        }
        static const std::vector<int> none;
        const std::vector<int>& children =
            size_t(r) < m_data.childrenOf.size() ? m_data.childrenOf[size_t(r)] : none;
        // A group header never stays alone at the bottom of a page: it goes
        // with its first child row.
        Twips keepWith = 0;
        if (!children.empty()) {
            measure(m_detail, detailRows, children.front(), firstDetail);
            keepWith = firstDetail.height;
        }
        measure(m_groupHeader, rows, r, band);
        printBand(band, keepWith);
        for (size_t c = 0; c < children.size(); ++c) {
            if (c == 0) {
                printBand(firstDetail);
                continue;
            }
            measure(m_detail, detailRows, children[c], band);
            printBand(band);
        }
        measure(m_groupFooter, rows, r, band);
        printBand(band);
    }
    measure(m_reportFooter, rows, rowCount - 1, band);
    printBand(band);
    finishPage();

    // The number of pages is known only now.
    const int total = int(m_pages.size());
    for (const PendingTotal& pending : m_pendingTotals)
        m_pages[pending.page].items[pending.item].text =
            expandCodes(pending.caption, m_today, int(pending.page) + 1, total);
    return std::move(m_pages);
}

} // namespace

std::vector<Page> layoutReport(const Layout& layout, const BoundData& data, const PageSetup& setup,
                               const QDate& today, const TextMeasurer& measurer)
{
    return Engine(layout, data, setup, today, measurer).run();
}

std::vector<Page> layoutReport(const Layout& layout, const BoundData& data, Orientation orientation)
{
    const FontMetricsMeasurer measurer;
    PageSetup setup;
    setup.orientation = orientation;
    return layoutReport(layout, data, setup, env::today(), measurer);
}

} // namespace corvane::reports
