// bench_reports: how long the "All Student" report takes to lay out and write
// as a PDF over a large register, against the floor for that work: a plain
// loop that draws the same strings at the same places straight into a PDF
// with QPainter. It prints figures; it never passes or fails.
//
//   bench_reports [--students N] [--seed S] [--repeat R]
//
// It generates N students (default 10,000) into a temporary database, reads
// the report's rows once, then measures the report and the floor in turns.
#include "benchutil.h"
#include "connection.h"
#include "moddatabase.h"
#include "pdffile.h"
#include "reportcatalogue.h"
#include "reportpainter.h"
#include "sampledata.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace corvane;
using namespace corvane::reports;

using namespace corvane::bench;

namespace {

// One string or rule of the floor, already placed: the floor does no layout,
// no measuring and no wrapping, only the drawing the report cannot avoid.
struct Draw {
    int font = -1; // index into the fonts; -1 for a rule
    QPointF from;  // a string's baseline start, or a rule's left end
    QPointF to;    // a rule's right end
    QString text;
};

struct Floor {
    std::vector<QFont> fonts;
    std::vector<std::vector<Draw>> pages;
};

// The strings of the laid-out pages at the places the report draws them.
Floor floorOf(const std::vector<Page>& pages)
{
    Floor floor;
    std::vector<ReportFont> known;
    std::vector<QFontMetricsF> metrics;
    for (const Page& page : pages) {
        std::vector<Draw>& draws = floor.pages.emplace_back();
        for (const PageItem& item : page.items) {
            const QRect& r = item.rect;
            if (item.kind == PageItem::Kind::Line) {
                draws.push_back({-1, QPointF(r.left(), r.top()),
                                 QPointF(r.left() + r.width(), r.top()), QString()});
                continue;
            }
            int f = int(std::find(known.begin(), known.end(), item.font) - known.begin());
            if (f == int(known.size())) {
                known.push_back(item.font);
                floor.fonts.push_back(toQFont(item.font));
                metrics.emplace_back(floor.fonts.back());
            }
            const QStringList lines =
                item.wrap ? item.text.split(QLatin1Char('\n')) : QStringList{item.text};
            double top = r.top();
            for (const QString& line : lines) {
                const double width = metrics[size_t(f)].horizontalAdvance(line);
                double x = r.left();
                if (item.align == Align::Right)
                    x += r.width() - width;
                else if (item.align == Align::Centre)
                    x += (r.width() - width) / 2;
                draws.push_back(
                    {f, QPointF(x, top + metrics[size_t(f)].ascent()), QPointF(), line});
                top += item.lineHeight;
            }
        }
    }
    return floor;
}

void drawFloor(const Floor& floor, const QPageLayout& layout, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageLayout(layout);
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double scale = writer.logicalDpiX() / double(kTwipsPerInch);
    painter.scale(scale, scale);
    painter.setPen(QPen(Qt::black, 15));
    int current = -1;
    for (size_t p = 0; p < floor.pages.size(); ++p) {
        if (p > 0)
            writer.newPage();
        for (const Draw& d : floor.pages[p]) {
            if (d.font < 0) {
                painter.drawLine(d.from, d.to);
                continue;
            }
            if (d.font != current) {
                painter.setFont(floor.fonts[size_t(d.font)]);
                current = d.font;
            }
            painter.drawText(d.from, d.text);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const Options options(argc, argv, {{"--students", "10000"}, {"--seed", "1"}, {"--repeat", "5"}},
                          "bench_reports [--students N] [--seed S] [--repeat R]");
    if (!options.ok())
        return 2;
    const int students = int(options.number("--students", 0));
    const auto seed = std::uint32_t(options.text("--seed").toUInt());
    const int repeat = int(options.number("--repeat"));

    QTemporaryDir dir;
    const QString dbPath = dir.filePath(QStringLiteral("bench.mdb"));
    createDatabaseFile(dbPath);
    const SampleDataCounts n = fillSampleData(dbPath, students, seed);
    std::printf("generated %lld students (seed %u)\n", (long long)n.students, seed);
    DbConnection = Connection::open(dbPath);

    // The rows are read once, as the menu reads them; the report and the
    // floor then start from the same place.
    PreparedReport report;
    QStringList failures;
    const ReportStep step = [&](const std::function<void()>& body) {
        try {
            body();
            return true;
        } catch (const std::exception& e) {
            failures << QString::fromUtf8(e.what());
            return false;
        }
    };
    const Timing read = timed([&] { report = prepareMenuReport(1, QString(), QString(), step); });
    if (!failures.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failures.join('\n')));
        return 1;
    }
    const int rowCount = report.data.rows ? report.data.rows->rowCount() : 0;
    std::printf("read %d rows of \"All Student\" in %.0f ms\n", rowCount, read.wall);

    // The first run of the report is also its memory figure: from a reset
    // peak, before any layout has grown the heap. It warms up both and gives
    // the floor its strings and places.
    const QString reportPdf = dir.filePath(QStringLiteral("report.pdf"));
    const QString floorPdf = dir.filePath(QStringLiteral("floor.pdf"));
    const long long withRows = statusKb("VmRSS");
    const bool peaks = resetPeak();
    std::vector<Page> pages = report.layOut();
    exportPdf(pages, report.orientation, reportPdf, report.title);
    const long long reportPeak = statusKb("VmHWM");
    size_t items = 0;
    for (const Page& page : pages)
        items += page.items.size();
    const Floor floor = floorOf(pages);
    const QPageLayout pageLayout = pageLayoutFor(pages, report.orientation);
    drawFloor(floor, pageLayout, floorPdf);
    size_t strings = 0;
    for (const auto& page : floor.pages)
        strings += page.size();
    const int pageCount = int(pages.size());
    pages.clear();
    pages.shrink_to_fit();

    // In turns, so that a change in the machine's load falls on both alike.
    std::vector<double> layoutMs, exportMs, reportMs, reportCpu, floorMs, floorCpu, ratios;
    for (int r = 0; r < repeat; ++r) {
        std::vector<Page> laid;
        const Timing layout = timed([&] { laid = report.layOut(); });
        const Timing written =
            timed([&] { exportPdf(laid, report.orientation, reportPdf, report.title); });
        laid.clear();
        laid.shrink_to_fit();
        const Timing drawn = timed([&] { drawFloor(floor, pageLayout, floorPdf); });

        layoutMs.push_back(layout.wall);
        exportMs.push_back(written.wall);
        reportMs.push_back(layout.wall + written.wall);
        reportCpu.push_back(layout.cpu + written.cpu);
        floorMs.push_back(drawn.wall);
        floorCpu.push_back(drawn.cpu);
        ratios.push_back((layout.wall + written.wall) / drawn.wall);
    }

    std::printf("%d pages, %zu page items, %zu strings and rules drawn; medians of %d runs:\n",
                pageCount, items, strings, repeat);
    std::printf("  report: lay out %.0f ms + write PDF %.0f ms = %.0f ms (CPU %.0f ms), %.1f "
                "ms a page\n",
                median(layoutMs), median(exportMs), median(reportMs), median(reportCpu),
                median(reportMs) / std::max(1, pageCount));
    std::printf("  floor:  draw the same strings into a PDF %.0f ms (CPU %.0f ms)\n",
                median(floorMs), median(floorCpu));
    std::printf("  ratio report / floor: %.2f (median of the runs' ratios)\n", median(ratios));
    std::printf("  PDF sizes: report %.1f MB, floor %.1f MB\n",
                QFileInfo(reportPdf).size() / 1048576.0, QFileInfo(floorPdf).size() / 1048576.0);
    if (peaks)
        std::printf("memory: %.1f MB resident with the rows read; peak (VmHWM) %.1f MB while "
                    "laying out and writing, %.0f bytes a row more\n",
                    mb(withRows), mb(reportPeak),
                    (reportPeak - withRows) * 1024.0 / std::max(1, rowCount));
    else
        std::printf("memory: peak (VmHWM) over the whole run %.1f MB\n", mb(statusKb("VmHWM")));

    releaseCachedRows();
    DbConnection.reset();
    return 0;
}
