// The preview window: caption, page navigation, zoom, and its print and
// PDF commands driven through the scripted interaction service.
#include "fakemetrics.h"
#include "pdfpages.h"
#include "progresswatch.h"
#include "scriptedinteraction.h"

#include "previewplacement.h"
#include "reportpreview.h"

#include <QLabel>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

using namespace corvane;
using namespace corvane::reports;
using namespace corvane::reports::test;

namespace {

// A report of `pageCount` pages of the phone list.
std::vector<Page> phoneListPages(int pageCount)
{
    // Paper height, minus the top and bottom margins and the page header and footer heights, gives
    // the room for detail rows on each page.
    const Layout& layout = *layoutByName(QStringLiteral("rptStudentPhoneList"));
    const Band& detail = *layout.band(BandKind::Detail);
    const int room = PageSetup().paperSize().height() - layout.margins.top - layout.margins.bottom -
                     layout.band(BandKind::PageHeader)->height -
                     layout.band(BandKind::PageFooter)->height;
    // Each full page takes room / detail.height rows, and one more row spills onto the last page:
    // with 40 rows to a page, 3 pages take 81 rows. Report header and footer heights are not
    // counted, and the qFatal below catches any count that comes out different.
    const int rowCount = (pageCount - 1) * (room / detail.height) + 1;
    auto rows = std::make_shared<TableRows>(QStringList{QStringLiteral("Student Name"),
                                                        QStringLiteral("Home Phone"),
                                                        QStringLiteral("Mobile Phone")});
    for (int i = 0; i < rowCount; ++i)
        rows->addRow(
            {QStringLiteral("Student %1").arg(i), QStringLiteral("555-%1").arg(i), QVariant()});
    const FakeMeasurer measurer;
    // Pages use FakeMeasurer, the default page setup and a fixed date.
    auto pages =
        layoutReport(layout, BoundData::plain(rows), PageSetup(), QDate(2024, 1, 2), measurer);
    if (int(pages.size()) != pageCount)
        qFatal("fixture made %d pages", int(pages.size()));
    return pages;
}

// Gives the paper's size in pixels when the dpi is scaled by the zoom.
QSize paperPixels(const Page& page, double dpi, double zoom)
{
    const double scale = deviceUnitsPerTwip(dpi * zoom);
    return QSize(qRound(page.paperSize.width() * scale), qRound(page.paperSize.height() * scale));
}

} // namespace

class TestReportPreview : public QObject {
    Q_OBJECT

private slots:
    void captionAndNavigation();
    void zoom();
    void exportPdf_data();
    void exportPdf();
    void exportCancelled();
    void exportFailureIsReported();
    void exportShowsProgress_data();
    void exportShowsProgress();
    void printsTheChosenPages_data();
    void printsTheChosenPages();
    void printCancelled();
    void previewFrame_data();
    void previewFrame();
    void opensBesideItsOpener();

private:
    // Shared by every test. Each test that checks prompts or errors clears it first.
    corvane::test::ScriptedInteraction m_ui;
    // One folder serves the whole run. File names differ by test and by row, so no row reads
    // another's output.
    QTemporaryDir m_dir;
};

void TestReportPreview::captionAndNavigation()
{
    QPointer<ReportPreview> preview =
        new ReportPreview(QStringLiteral("Student Phone List"), phoneListPages(3));
    m_ui.showModeless(preview);
    QCOMPARE(preview->windowTitle(), QStringLiteral("Student Phone List"));
    QCOMPARE(preview->pageCount(), 3);
    QCOMPARE(preview->currentPage(), 1);
    QVERIFY(preview->findChildren<QLabel*>().size() >= 1);
    // Returns the text of the first label starting "Page ", or an empty string when none does.
    const auto pageLabel = [&] {
        for (QLabel* label : preview->findChildren<QLabel*>())
            if (label->text().startsWith(QLatin1String("Page ")))
                return label->text();
        return QString();
    };
    QCOMPARE(pageLabel(), QStringLiteral("Page 1 of 3"));

    // PageDown moves one page, End and Home jump to the last and first page, and PageDown on the
    // last or PageUp on the first changes nothing.
    QTest::keyClick(preview, Qt::Key_PageDown);
    QCOMPARE(preview->currentPage(), 2);
    QCOMPARE(pageLabel(), QStringLiteral("Page 2 of 3"));
    QTest::keyClick(preview, Qt::Key_End);
    QCOMPARE(preview->currentPage(), 3);
    QTest::keyClick(preview, Qt::Key_PageDown);
    QCOMPARE(preview->currentPage(), 3);
    QTest::keyClick(preview, Qt::Key_Home);
    QCOMPARE(preview->currentPage(), 1);
    QTest::keyClick(preview, Qt::Key_PageUp);
    QCOMPARE(preview->currentPage(), 1);
    // A page number past the end clamps to the last page.
    preview->showPage(99);
    QCOMPARE(preview->currentPage(), 3);

    preview->close();
    // Processes events, then delivers pending deferred deletes so that the QPointer can become
    // null.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(preview.isNull()); // a closed preview goes away by itself
}

void TestReportPreview::zoom()
{
    auto* preview = new ReportPreview(QStringLiteral("Zoom"), phoneListPages(1));
    m_ui.showModeless(preview);
    // The scroll area's widget holds the paper and the space around it.
    auto* view = preview->findChild<QScrollArea*>()->widget();
    const Page& page = preview->pages().front();
    const double dpi = view->logicalDpiX();

    // The paper grows with the zoom; the desk around it stays as it is.
    preview->setZoom(1.0);
    const QSize atOne = view->size();
    preview->setZoom(2.0);
    QCOMPARE(preview->zoom(), 2.0);
    // Between zoom 1 and 2 the view grows by exactly the paper's growth, so the space around the
    // paper stays fixed in pixels.
    QCOMPARE(view->size() - atOne, paperPixels(page, dpi, 2.0) - paperPixels(page, dpi, 1.0));

    // Whole page: the paper fits the visible area both ways.
    preview->setZoomMode(ReportPreview::ZoomMode::WholePage);
    auto* scroll = preview->findChild<QScrollArea*>();
    QVERIFY(view->width() <= scroll->viewport()->width());
    QVERIFY(view->height() <= scroll->viewport()->height());
    // Fit width: as wide as the visible area, whatever the window's width.
    preview->setZoomMode(ReportPreview::ZoomMode::FitWidth);
    // Widens the window by 200 pixels. qWait(0) lets the resize reach the view before the
    // fit-width check, which allows two pixels.
    preview->resize(preview->width() + 200, preview->height());
    QTest::qWait(0);
    QVERIFY(std::abs(view->width() - scroll->viewport()->width()) <= 2);
    preview->close();
}

void TestReportPreview::exportPdf_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("pages");
    // Each row queues a file name as the answer; "bare" shows that .pdf is added when no suffix is
    // typed.
    QTest::newRow("one page") << "one.pdf"
                              << "one.pdf" << 1;
    QTest::newRow("three pages") << "three.pdf"
                                 << "three.pdf" << 3;
    QTest::newRow("no suffix typed") << "bare"
                                     << "bare.pdf" << 2;
}

void TestReportPreview::exportPdf()
{
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QFETCH(int, pages);
    m_ui.clear();
    auto* preview = new ReportPreview(QStringLiteral("Student Phone List"), phoneListPages(pages));
    m_ui.showModeless(preview);
    // The export action's save prompt takes this queued answer.
    m_ui.fileAnswers.push_back(m_dir.filePath(answer));
    preview->exportAction()->trigger();

    QCOMPARE(m_ui.errors(), QStringList());
    // Exactly one save-file prompt shows that the export asked for a file name only once.
    const auto saves =
        std::count_if(m_ui.prompts.begin(), m_ui.prompts.end(), [](const corvane::test::Prompt& p) {
            return p.kind == corvane::test::Prompt::Kind::SaveFile;
        });
    QCOMPARE(int(saves), 1);
    // The written file must have one PDF page per preview page.
    QCOMPARE(int(pdfPageSizes(m_dir.filePath(written)).size()), pages);
    preview->close();
}

void TestReportPreview::exportCancelled()
{
    m_ui.clear();
    auto* preview = new ReportPreview(QStringLiteral("Cancelled"), phoneListPages(1));
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
    preview->exportAction()->trigger(); // no answer queued: the user cancels
    // The folder listing must be the same before and after, with no error shown.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
    QCOMPARE(m_ui.errors(), QStringList());
    preview->close();
}

void TestReportPreview::exportShowsProgress_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("to the end") << false;
    QTest::newRow("cancelled") << true;
}

// The dialog shows while the pages are written; Cancel there keeps the
// earlier file of that name as it was and leaves nothing beside it.
void TestReportPreview::exportShowsProgress()
{
    QFETCH(bool, cancel);
    m_ui.clear();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    // Bytes written at the target path before the export; a cancelled export must leave them
    // unchanged.
    const QByteArray earlier = "%PDF an earlier report %%EOF";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }
    auto* preview = new ReportPreview(QStringLiteral("Student Phone List"), phoneListPages(3));
    m_ui.showModeless(preview);
    m_ui.fileAnswers.push_back(path);
    // Records the text of each progress dialog shown; it receives the row's cancel flag.
    corvane::test::ProgressWatch watch(cancel);
    preview->exportAction()->trigger();
    // A single dialog is expected, and its text gives the page count, three here.
    QCOMPARE(watch.shown, QStringList{"Exporting 3 pages to PDF…"});
    QCOMPARE(m_ui.errors(), QStringList());
    // Either way the folder holds only list.pdf. Cancelling keeps the earlier bytes; finishing
    // replaces them with a three-page PDF.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"list.pdf"});
    if (cancel) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlier);
    } else {
        QCOMPARE(int(pdfPageSizes(path).size()), 3);
    }
    preview->close();
}

void TestReportPreview::exportFailureIsReported()
{
    m_ui.clear();
    auto* preview = new ReportPreview(QStringLiteral("Failing"), phoneListPages(1));
    // The parent folders do not exist, so writing must fail.
    const QString path = m_dir.filePath(QStringLiteral("missing/folder/out.pdf"));
    m_ui.fileAnswers.push_back(path);
    preview->exportAction()->trigger();
    const QStringList errors = m_ui.errors();
    // Exactly one error, naming the path in native separators and carrying the
    // "ReportPreview.ExportPdf_Click" tag.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.front().contains(QDir::toNativeSeparators(path)), qPrintable(errors.front()));
    QVERIFY2(errors.front().contains(QLatin1String("ReportPreview.ExportPdf_Click")),
             qPrintable(errors.front()));
    preview->close();
}

void TestReportPreview::printsTheChosenPages_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("printed");
    // From 0 selects all pages. Otherwise from and to are page numbers counted from 1, so 2 to 3
    // prints two pages.
    QTest::newRow("all pages") << 0 << 0 << 3;
    QTest::newRow("pages 2 to 3") << 2 << 3 << 2;
    QTest::newRow("page 1") << 1 << 1 << 1;
}

// The print dialog is answered by the test: it prints to a PDF file, whose
// pages are then counted.
void TestReportPreview::printsTheChosenPages()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, printed);
    m_ui.clear();
    auto* preview = new ReportPreview(QStringLiteral("Student Phone List"), phoneListPages(3));
    // The file name includes the range, so each row writes its own file in the shared folder.
    const QString path = m_dir.filePath(QStringLiteral("printed-%1-%2.pdf").arg(from).arg(to));
    // Handles the modal print dialog: checks that the document name is the report title, accepts,
    // and points the printer at a PDF file with the row's range.
    m_ui.modalHandlers.push_back([&](QWidget* window) {
        auto* dialog = qobject_cast<QPrintDialog*>(window);
        QVERIFY(dialog);
        QPrinter* printer = dialog->printer();
        QCOMPARE(printer->docName(), QStringLiteral("Student Phone List"));
        dialog->accept();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        if (from > 0) {
            printer->setPrintRange(QPrinter::PageRange);
            printer->setFromTo(from, to);
        } else {
            printer->setPrintRange(QPrinter::AllPages);
        }
    });
    preview->printAction()->trigger();
    QCOMPARE(m_ui.errors(), QStringList());
    // The printed page count is read back from that file.
    QCOMPARE(int(pdfPageSizes(path).size()), printed);
    preview->close();
}

void TestReportPreview::printCancelled()
{
    m_ui.clear();
    auto* preview = new ReportPreview(QStringLiteral("Student Phone List"), phoneListPages(1));
    // Rejects the modal window that opens, which is cast to QDialog.
    m_ui.modalHandlers.push_back([](QWidget* window) { qobject_cast<QDialog*>(window)->reject(); });
    preview->printAction()->trigger();
    QCOMPARE(m_ui.errors(), QStringList());
    // The only prompt is that modal window, and no error follows the cancel.
    QCOMPARE(int(m_ui.prompts.size()), 1);
    QCOMPARE(m_ui.prompts.front().kind, corvane::test::Prompt::Kind::Modal);
    preview->close();
}

void TestReportPreview::previewFrame_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("opener"); // empty: no opener
    QTest::addColumn<int>("wanted");
    QTest::addColumn<QRect>("frame");
    // Most rows use a 1920 by 1040 area and an 888-pixel-wide page.
    const QRect wide(0, 0, 1920, 1040);
    // The opener spans 0 to 916, leaving 1004 pixels on the right, enough for 888, so the frame
    // starts at 916.
    QTest::newRow("room for the whole page on the right")
        << wide << QRect(0, 0, 916, 535) << 888 << QRect(916, 0, 888, 1040);
    // The opener spans 1004 to 1920, leaving 1004 pixels on the left. The frame ends where the
    // opener begins: 1004 - 888 = 116.
    QTest::newRow("room for the whole page on the left")
        << wide << QRect(1004, 100, 916, 535) << 888 << QRect(116, 0, 888, 1040);
    // The opener spans 482 to 1398, leaving 482 on the left and 522 on the right. The right strip
    // is wider, so the frame is 522 wide, narrower than the page.
    QTest::newRow("centred opener: the wider strip, narrower than the page")
        << wide << QRect(482, 250, 916, 535) << 888 << QRect(1398, 0, 522, 1040);
    QTest::newRow("landscape page beside the opener")
        << wide << QRect(0, 0, 916, 535) << 1128 << QRect(916, 0, 1004, 1040);
    // Both strips are 225 wide. The frame takes the rightmost 836 pixels from 530, covering 611 of
    // the opener's 916 and leaving 305, exactly 916 / 3.
    QTest::newRow("small screen: over part of the opener")
        << QRect(0, 0, 1366, 728) << QRect(225, 96, 916, 535) << 888 << QRect(530, 0, 836, 728);
    // The opener fills the area, so the frame sits at the right edge: 1920 - 888 = 1032.
    QTest::newRow("maximised opener") << wide << wide << 888 << QRect(1032, 0, 888, 1040);
    // Only 0 to 516 of the opener is on screen, and the frame starts right after it.
    QTest::newRow("opener partly off the screen")
        << wide << QRect(-400, 0, 916, 535) << 888 << QRect(516, 0, 888, 1040);
    // The right strip, 3200 - 2836 = 364, is too narrow. The full-width frame sits at the right
    // edge, 3200 - 888 = 2312, covering 524 of the opener and leaving 392.
    QTest::newRow("second screen") << QRect(1920, 24, 1280, 1000) << QRect(1920, 24, 916, 535)
                                   << 888 << QRect(2312, 24, 888, 1000);
    // With no opener the frame is centred: (1920 - 888) / 2 = 516.
    QTest::newRow("no opener") << wide << QRect() << 888 << QRect(516, 0, 888, 1040);
    // The frame is cut down to the whole available area.
    QTest::newRow("page wider than the screen")
        << QRect(0, 0, 800, 600) << QRect() << 888 << QRect(0, 0, 800, 600);
}

// The preview stands beside its opener where there is room, and never hides
// it: at least a third of the opener stays in view.
void TestReportPreview::previewFrame()
{
    QFETCH(QRect, available);
    QFETCH(QRect, opener);
    QFETCH(int, wanted);
    QFETCH(QRect, frame);
    const QRect placed = reports::previewFrame(available, opener, wanted);
    QCOMPARE(placed, frame);
    QVERIFY(available.contains(placed));
    QVERIFY(placed.width() <= wanted);
    // Only the on-screen part of the opener counts. No opener gives an empty rect, which skips the
    // check.
    const QRect seen = opener.intersected(available);
    if (!seen.isEmpty())
        QVERIFY(seen.width() - seen.intersected(placed).width() >= seen.width() / 3);
}

// Opened from a window on the left of the screen, the preview opens on its
// right, within the screen, and leaves the opener uncovered.
void TestReportPreview::opensBesideItsOpener()
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget opener;
    // The opener sits at the top left, two fifths of the screen wide and half as high, leaving
    // three fifths free on the right.
    opener.setGeometry(available.x(), available.y(), available.width() * 2 / 5,
                       available.height() / 2);
    opener.show();
    QVERIFY(QTest::qWaitForWindowExposed(&opener));

    QPointer<ReportPreview> preview =
        new ReportPreview(QStringLiteral("Beside"), phoneListPages(1), &opener);
    m_ui.showModeless(preview);
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    const QRect frame = preview->frameGeometry();
    // The two frames must not overlap; the message gives the preview's frame.
    QVERIFY2(!frame.intersects(opener.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                       .arg(frame.x())
                                                                       .arg(frame.y())
                                                                       .arg(frame.width())
                                                                       .arg(frame.height())));
    QVERIFY(available.contains(frame));
    // The preview must be at least half the screen wide, which fits in the three-fifths strip on
    // the right.
    QVERIFY(frame.width() >= available.width() / 2);
    preview->close();
}

QTEST_MAIN(TestReportPreview)
#include "test_reportpreview.moc"
