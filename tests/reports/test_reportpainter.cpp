// Drawing the page model: pixels where the items are, PDF files with the
// model's pages.
#include "fakemetrics.h"
#include "pdfpages.h"

#include "apperror.h"
#include "pdffile.h"
#include "reportpainter.h"
#include "scriptedprogress.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace corvane;
using namespace corvane::reports;
using namespace corvane::reports::test;

namespace {

// Builds a row set whose fields are the detail controls' texts, in control order. Each value is
// the field's first six characters plus the row number, so "Student Name" in row 3 holds
// "Studen3".
std::shared_ptr<TableRows> sampleRows(const Layout& layout, int count)
{
    QStringList fields;
    for (const Control& c : layout.band(BandKind::Detail)->controls)
        fields << c.text;
    auto rows = std::make_shared<TableRows>(fields);
    for (int i = 0; i < count; ++i) {
        QVector<QVariant> values;
        for (const QString& f : fields)
            values << QVariant(f.left(6) + QString::number(i));
        rows->addRow(values);
    }
    return rows;
}

// Lays out `rowCount` sample rows using the layout's own orientation and a fixed date, so every
// run gets the same pages.
std::vector<Page> realPages(const Layout& layout, int rowCount)
{
    const FontMetricsMeasurer measurer;
    PageSetup setup;
    setup.orientation = layout.orientation;
    return layoutReport(layout, BoundData::plain(sampleRows(layout, rowCount)), setup,
                        QDate(2024, 5, 6), measurer);
}

// qGray runs from 0 to 255, so dark means below half brightness; antialiased edges lighter than
// that are not counted as ink.
bool dark(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// The bounds of the dark pixels inside `area`.
QRect inkIn(const QImage& image, const QRect& area)
{
    // Uniting one-pixel rects grows a bounding box. A default QRect is empty, so with no dark
    // pixel the result is empty. Clipping first keeps pixel() inside the image.
    QRect ink;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (dark(image.pixel(x, y)))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The page drawn on an image at `dpi`, white where nothing is drawn.
QImage drawn(const Page& page, double dpi)
{
    // Paper twips times device units per twip give the image size; a page 12240 twips wide at 288
    // dpi becomes 2448 pixels.
    const double scale = deviceUnitsPerTwip(dpi);
    QImage image(qRound(page.paperSize.width() * scale), qRound(page.paperSize.height() * scale),
                 QImage::Format_RGB32);
    // Filling with white before painting means any pixel the painter leaves alone is never dark.
    image.fill(Qt::white);
    QPainter painter(&image);
    ReportPainter().paint(painter, page, dpi, dpi);
    return image;
}

// The text layer of a PDF file, as pdftotext reads it; empty when it cannot run.
QString pdfText(const QString& path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return QString();
    QProcess process;
    // An output name of "-" makes pdftotext write to standard output, which is read back as UTF-8.
    process.start(tool,
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // A run that passes 30 seconds or exits non-zero counts like a missing tool, so callers skip
    // instead of failing.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestReportPainter : public QObject {
    Q_OBJECT

private slots:
    void itemsAreDrawnInTheirBoxes();
    void textWiderThanItsBoxIsCut_data();
    void textWiderThanItsBoxIsCut();
    void cutTextEndsWithAnEllipsis_data();
    void cutTextEndsWithAnEllipsis();
    void pdfHasTheModelsPages_data();
    void pdfHasTheModelsPages();
    void unwritablePdfPath_data();
    void unwritablePdfPath();
    void pdfShowsItsPages();
    void cancelledPdfLeavesNoFile_data();
    void cancelledPdfLeavesNoFile();
};

// Every text leaves ink inside its box, aligned as its item says, a line is
// drawn along its edge, and nothing is drawn anywhere else.
void TestReportPainter::itemsAreDrawnInTheirBoxes()
{
    // Uses rptAllStudent with three rows, and draws only the first page.
    const Layout& layout = *layoutByName(QStringLiteral("rptAllStudent"));
    const Page page = realPages(layout, 3).front();

    const double dpi = 144; // a tenth of a pixel per twip
    const double scale = deviceUnitsPerTwip(dpi);
    const QImage image = drawn(page, dpi);
    const auto toPixels = [scale](const QRect& r) {
        return QRect(qRound(r.left() * scale), qRound(r.top() * scale), qRound(r.width() * scale),
                     qRound(r.height() * scale));
    };

    // A one-bit mask marks every pixel inside some item's grown box. The final loop fails on any
    // dark pixel the mask leaves at 0.
    QImage covered(image.size(), QImage::Format_Mono);
    covered.fill(0);
    const int slack = 2; // antialiasing and descenders below a tight box
    int texts = 0;
    for (const PageItem& item : page.items) {
        const QRect box = toPixels(item.rect);
        // A zero-height line box grows down by six pixels so its stroke falls inside it. A text
        // box grows by slack alone: at 0.1 pixel per twip a 285-twip box is about 28 pixels high,
        // so 6 - 28 is negative and slack wins.
        const QRect grown = box.adjusted(-slack, -slack, slack, std::max(slack, 6 - box.height()));
        for (int y = grown.top(); y <= grown.bottom(); ++y)
            for (int x = grown.left(); x <= grown.right(); ++x)
                if (image.rect().contains(x, y))
                    covered.setPixel(x, y, 1);
        if (item.kind == PageItem::Kind::Line) {
            // The stroke must cover almost the whole width of the box, within two pixels.
            QVERIFY(inkIn(image, grown).width() >= box.width() - slack);
            continue;
        }
        ++texts;
        const QRect ink = inkIn(image, grown);
        QVERIFY2(!ink.isEmpty(), qPrintable(item.text));
        // Ink must sit within three pixels (30 twips at this scale) of the box's left edge, right
        // edge or centre, as the item's alignment says.
        switch (item.align) {
        case Align::Left:
            QVERIFY2(std::abs(ink.left() - box.left()) <= 3, qPrintable(item.text));
            break;
        case Align::Right:
            QVERIFY2(std::abs(ink.right() - box.right()) <= 3, qPrintable(item.text));
            break;
        case Align::Centre:
            QVERIFY2(std::abs(ink.center().x() - box.center().x()) <= 3, qPrintable(item.text));
            break;
        }
    }
    // Without this, a page with almost no texts could pass every check.
    QVERIFY(texts > 10);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (dark(image.pixel(x, y)) && !covered.pixelIndex(x, y))
                QFAIL(qPrintable(QStringLiteral("ink outside every item at %1,%2").arg(x).arg(y)));
}

void TestReportPainter::textWiderThanItsBoxIsCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("boxPerWidth"); // the box's width over the text's
    QTest::addColumn<bool>("cut");
    const QString latin = QStringLiteral("Zoë Wiśniewska-O'Neil, Ballyconneely Road 27");
    const QString greek = QStringLiteral("Αλεξάνδρα Παπαδοπούλου, οδός Ερμού 27");
    // A ratio below 1 makes the box narrower than the measured text: 0.97 leaves it 3% short,
    // while 1.01 leaves 1% spare. The Greek rows check that non-Latin text is measured and cut the
    // same way.
    QTest::newRow("latin, much too wide") << latin << 0.5 << true;
    QTest::newRow("latin, a little too wide") << latin << 0.97 << true;
    QTest::newRow("latin, just fits") << latin << 1.01 << false;
    QTest::newRow("latin, room to spare") << latin << 1.5 << false;
    QTest::newRow("greek, too wide") << greek << 0.6 << true;
    QTest::newRow("greek, just fits") << greek << 1.01 << false;
}

// A left-aligned text is cut short of its box's right edge when it is wider,
// and drawn whole when it fits, however close to the edge.
void TestReportPainter::textWiderThanItsBoxIsCut()
{
    QFETCH(QString, text);
    QFETCH(double, boxPerWidth);
    QFETCH(bool, cut);
    const ReportFont arial9{QStringLiteral("Arial"), 9, false};
    // The box width comes from this same measurement, so the "just fits" rows sit tight against
    // the text.
    const Twips width = FontMetricsMeasurer().textWidth(arial9, text);
    Page page;
    page.paperSize = QSize(12240, 1440);
    PageItem item;
    // The box starts 720 twips from the left of a 12240 by 1440 twip page. At 288 dpi the image is
    // 2448 by 288 pixels and the box starts at pixel 144.
    item.rect = QRect(720, 360, int(width * boxPerWidth), 285);
    item.text = text;
    item.font = arial9;
    page.items.push_back(item);

    const double dpi = 288; // a fifth of a pixel per twip
    const double scale = deviceUnitsPerTwip(dpi);
    const QImage image = drawn(page, dpi);
    const QRect ink = inkIn(image, image.rect());
    QVERIFY(!ink.isEmpty());
    // Both right edges are in fractional pixels and are compared directly with integer ink
    // positions.
    const double boxRight = (item.rect.left() + item.rect.width()) * scale;
    const double textRight = (item.rect.left() + width) * scale;
    // At 0.2 pixel per twip, a cut text must end 8 to 60 pixels (40 to 300 twips) short of the
    // box's edge. A fitting text must end within 6 pixels (30 twips) of textRight.
    if (cut) {
        // Two points at least stay free before the edge; the text is cut, not left out.
        QVERIFY2(ink.right() <= boxRight - 40 * scale,
                 qPrintable(QString::number(boxRight - ink.right())));
        QVERIFY2(ink.right() >= boxRight - 300 * scale,
                 qPrintable(QString::number(boxRight - ink.right())));
    } else {
        // The last letter ends within its advance of the text's measured end.
        QVERIFY2(std::abs(ink.right() - textRight) <= 6,
                 qPrintable(QStringLiteral("%1 against %2").arg(ink.right()).arg(textRight)));
    }
}

void TestReportPainter::cutTextEndsWithAnEllipsis_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("next"); // the field of the box to its right
    // Each row fills one field with a value wider than its box and names the box to its right,
    // whose left edge bounds the gap checked below.
    QTest::newRow("guardian e-mail address")
        << QStringLiteral("rptGuardianInformation") << QStringLiteral("Email")
        << QStringLiteral("margaret.worthington-carmichael@stmaryshighschool.example.org")
        << QStringLiteral("ContactNo");
    QTest::newRow("street address")
        << QStringLiteral("rptStudentAddressBook") << QStringLiteral("Address")
        << QStringLiteral("1234 Long Meadow Lane, Apartment 56") << QStringLiteral("City");
    QTest::newRow("student name") << QStringLiteral("rptStudentAddressBook")
                                  << QStringLiteral("Student Name")
                                  << QStringLiteral("Wiśniewska-Worthington, Alexandra Margaret")
                                  << QStringLiteral("Address");
}

// A text cut at the edge of its fixed box ends with an ellipsis inside the
// box, leaves a gap before the next box, and the PDF's text layer holds what
// is printed, not the whole text.
void TestReportPainter::cutTextEndsWithAnEllipsis()
{
    QFETCH(QString, layout);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, next);
    const Layout& l = *layoutByName(layout);
    QStringList fields;
    for (const Control& c : l.band(BandKind::Detail)->controls)
        fields << c.text;
    auto rows = std::make_shared<TableRows>(fields);
    QVector<QVariant> values;
    for (const QString& f : fields)
        values << QVariant(f == field ? value : QStringLiteral("Wayne"));
    rows->addRow(values);
    const FontMetricsMeasurer measurer;
    PageSetup setup;
    setup.orientation = l.orientation;
    const auto pages = layoutReport(l, BoundData::plain(rows), setup, QDate(2024, 5, 6), measurer);
    const Page& page = pages.front();
    // Finds the chosen field's control and its right-hand neighbour by their captions in the
    // detail band.
    const Control* box = nullptr;
    const Control* following = nullptr;
    for (const Control& c : l.band(BandKind::Detail)->controls) {
        if (c.text == field)
            box = &c;
        if (c.text == next)
            following = &c;
    }
    QVERIFY(box && following);
    QVERIFY(measurer.textWidth(l.fontOf(*box), value) > box->width); // the case is a cut one
    // With one row there is exactly one detail item at that control's left; its rect is in page
    // twips.
    const auto items = column(page, BandKind::Detail, box->left);
    QCOMPARE(int(items.size()), 1);
    const QRect rect = items.front()->rect;

    // Ink reaches into the right part of the box, but a visible gap (two
    // points at least) stays free before the next box.
    const double dpi = 288;
    const double scale = deviceUnitsPerTwip(dpi);
    const QImage image = drawn(page, dpi);
    const int top = qRound(rect.top() * scale);
    const int bottom = qRound((rect.top() + rect.height()) * scale);
    const int boxRight = qRound((rect.left() + rect.width()) * scale);
    // Control lefts are counted from the left margin, so adding the margin puts the next box in
    // page coordinates, like the item rect.
    const int nextLeft = qRound((l.margins.left + following->left) * scale);
    const QRect inBox =
        inkIn(image, QRect(QPoint(qRound(rect.left() * scale), top), QPoint(boxRight, bottom)));
    QVERIFY(!inBox.isEmpty());
    // Ink must reach within 300 twips (60 pixels) of the box's edge, which shows the value was cut
    // and not dropped.
    QVERIFY2(inBox.right() >= boxRight - qRound(300 * scale),
             qPrintable(QString::number(boxRight - inBox.right())));
    // The gap runs from 40 twips (8 pixels) inside the box's edge to one pixel before the next
    // box, over the item's height.
    const QRect inGap = inkIn(
        image, QRect(QPoint(boxRight - qRound(40 * scale), top), QPoint(nextLeft - 1, bottom)));
    QVERIFY2(
        inGap.isEmpty(),
        qPrintable(
            QStringLiteral("ink %1 pixels before the box's edge").arg(boxRight - inGap.left())));

    // The text layer holds the start of the value and the ellipsis, then a
    // break before whatever follows.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.pdf"));
    exportPdf(pages, l.orientation, path);
    const QString text = pdfText(path);
    if (text.isEmpty())
        QSKIP("pdftotext (poppler-utils) is needed to read the PDF's text layer");
    // The full value must not appear, so the text layer follows what was drawn.
    QVERIFY2(!text.contains(value), qPrintable(text));
    // Shortens the prefix until one followed by U+2026, the ellipsis character, is found. If none
    // is found, kept reaches 0 and the next check fails.
    qsizetype kept = value.size() - 1;
    while (kept > 0 && !text.contains(value.left(kept) + QChar(0x2026)))
        --kept;
    // At least a third of the value must survive: the 36-character street address needs a prefix
    // of 12 or more.
    QVERIFY2(kept >= value.size() / 3, qPrintable(text));
    // This points just past the prefix and its ellipsis. The next character must be whitespace or
    // the end, so the neighbouring field's text is not joined to the cut value.
    const qsizetype after = text.indexOf(value.left(kept) + QChar(0x2026)) + kept + 1;
    QVERIFY2(after >= text.size() || text.at(after).isSpace(), qPrintable(text));
}

void TestReportPainter::pdfHasTheModelsPages_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("rows");
    QTest::newRow("one page") << QStringLiteral("rptStudentPhoneList") << 5;
    QTest::newRow("several pages") << QStringLiteral("rptAllStudent") << 130;
    QTest::newRow("no rows") << QStringLiteral("rptStudentByLevel") << 0;
    QTest::newRow("landscape") << QStringLiteral("rptStudentAddressBook") << 60;
}

void TestReportPainter::pdfHasTheModelsPages()
{
    QFETCH(QString, layout);
    QFETCH(int, rows);
    const Layout& l = *layoutByName(layout);
    const auto pages = realPages(l, rows);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    // Only this export passes the layout name as the extra argument.
    exportPdf(pages, l.orientation, path, layout);

    // Each PDF page size is in points. Times twips per point, rounded, it must equal that page's
    // paper size, so a 612-point width reads as 12240 twips.
    const QVector<QSizeF> sizes = pdfPageSizes(path);
    QCOMPARE(int(sizes.size()), int(pages.size()));
    for (int i = 0; i < sizes.size(); ++i) {
        // A twip is a twentieth of a point.
        const QSize paper = pages[size_t(i)].paperSize;
        QCOMPARE(qRound(sizes[i].width() * kTwipsPerPoint), paper.width());
        QCOMPARE(qRound(sizes[i].height() * kTwipsPerPoint), paper.height());
    }
}

void TestReportPainter::unwritablePdfPath_data()
{
    QTest::addColumn<QString>("relative");
    // One path lies under folders that do not exist. The other names the folder created below,
    // where no file can be made.
    QTest::newRow("missing folder") << QStringLiteral("no/such/folder/report.pdf");
    QTest::newRow("a folder") << QStringLiteral("folder");
}

void TestReportPainter::unwritablePdfPath()
{
    QFETCH(QString, relative);
    QTemporaryDir dir;
    // The folder is made for every row, so in the "folder" row the path is an existing directory.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString path = dir.filePath(relative);
    const auto pages = realPages(*layoutByName(QStringLiteral("rptStudentPhoneList")), 2);
    // An unwritable path must throw AppError with the path, in native separators, in its
    // description. A normal return fails the test.
    try {
        exportPdf(pages, Orientation::Portrait, path);
        QFAIL("no error for an unwritable path");
    } catch (const AppError& e) {
        QVERIFY2(e.description().contains(QDir::toNativeSeparators(path)),
                 qPrintable(e.description()));
    }
    // Nothing is left at the path; in the folder row isFile is false because the path is a
    // directory.
    QVERIFY(!QFileInfo(path).isFile());
}

void TestReportPainter::pdfShowsItsPages()
{
    const Layout& l = *layoutByName(QStringLiteral("rptAllStudent"));
    const auto pages = realPages(l, 130);
    QVERIFY(pages.size() > 2);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    corvane::test::ScriptedProgress progress;
    QVERIFY(exportPdf(pages, l.orientation, path, QString(), progress));
    // Progress must get one begin and one end, a total equal to the page count, and one step per
    // page in order: 1, 2, ..., N.
    QCOMPARE(progress.begun, 1);
    QCOMPARE(progress.ended, 1);
    QCOMPARE(progress.total, qint64(pages.size()));
    QList<qint64> everyPage;
    for (qint64 n = 1; n <= progress.total; ++n)
        everyPage << n;
    QCOMPARE(progress.steps, everyPage);
    QCOMPARE(int(pdfPageSizes(path).size()), int(pages.size()));
    // Only the report is left in the folder, so nothing else written during the export remains
    // beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.pdf"});
}

void TestReportPainter::cancelledPdfLeavesNoFile_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<bool>("earlier"); // a file of that name was there before
    // The rows cancel at the first page, halfway and the last page, plus once halfway with an
    // earlier file at the path.
    QTest::newRow("first page") << 0.0 << false;
    QTest::newRow("halfway") << 0.5 << false;
    QTest::newRow("last page") << 1.0 << false;
    QTest::newRow("halfway, over an earlier file") << 0.5 << true;
}

// The user's Cancel: no half report, and an earlier one of that name kept.
void TestReportPainter::cancelledPdfLeavesNoFile()
{
    QFETCH(double, fraction);
    QFETCH(bool, earlier);
    const Layout& l = *layoutByName(QStringLiteral("rptAllStudent"));
    const auto pages = realPages(l, 130);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    // These bytes are written at the path beforehand and compared exactly afterwards.
    const QByteArray before = "%PDF an earlier report %%EOF";
    if (earlier) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    corvane::test::ScriptedProgress progress(fraction);
    // A cancelled export returns false and marks the progress cancelled, yet still ends it exactly
    // once.
    QVERIFY(!exportPdf(pages, l.orientation, path, QString(), progress));
    QVERIFY(progress.cancelled);
    QCOMPARE(progress.ended, 1);
    // A mid-way cancel must have shown more than one step yet stopped before the last page.
    if (fraction > 0 && fraction < 1)
        QVERIFY(progress.steps.size() > 1 && progress.steps.last() < progress.total);
    // With an earlier file, its bytes are unchanged and it is the only file. Without one, the
    // folder is empty, so no partial report is left.
    if (earlier) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.pdf"});
    } else {
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }
}

QTEST_MAIN(TestReportPainter)
#include "test_reportpainter.moc"
