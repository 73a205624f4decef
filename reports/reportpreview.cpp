/*
 * Shows a report's pages one at a time in a scrolling dialog, drawn by the same ReportPainter that
 * prints them, and runs the toolbar's print and export commands. ReportPreview owns the pages and
 * the current page number, while PageView only holds a pointer into that vector and a zoom. Each
 * change of page, page set or zoom ends in applyZoom, which recomputes the zoom for the fitted
 * modes and hands the page to the view. Resize events on the viewport re-run applyZoom for the
 * fitted modes, and the print and export commands run inside an ErrorTrap step.
 */
#include "reportpreview.h"

#include "apperror.h"
#include "interaction.h"
#include "pdffile.h"
#include "previewplacement.h"
#include "progressdialog.h"
#include "sheetexportprompt.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace corvane::reports {

namespace {
constexpr int kGap = 16; // pixels of desk around the paper
} // namespace

// One page on the desk, drawn by the same painter as the printer's.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent) {}

    // The page pointer refers into the preview's vector, so setPages replaces the vector and then
    // passes a fresh pointer through showPage. The fixed size is the paper plus kGap on every
    // side, which makes the scroll area scroll instead of shrinking the page.
    void setPage(const Page* page, double zoom)
    {
        m_page = page;
        m_zoom = zoom;
        setFixedSize(paperPixels() + QSize(2 * kGap, 2 * kGap));
        update();
    }

    // The screen's logical resolution scaled by the zoom, so 1.0 is real size; at 96 dpi and 150%
    // the page is drawn at 144 dpi.
    double dotsPerInch() const { return logicalDpiX() * m_zoom; }
    // Converts the paper's twips to pixels: a 12240-twip (8.5 inch) width at 96 dpi gives 12240 ×
    // 96 / 1440 = 816 pixels. With no page the size is empty, so the view is just the gaps.
    QSize paperPixels() const
    {
        if (!m_page)
            return QSize();
        const double scale = deviceUnitsPerTwip(dotsPerInch());
        return QSize(qRound(m_page->paperSize.width() * scale),
                     qRound(m_page->paperSize.height() * scale));
    }

protected:
    // Draws a translucent shadow 3 pixels down and right, the white paper over it, and then moves
    // the origin to the paper's corner, which is where ReportPainter::paint expects it.
    void paintEvent(QPaintEvent*) override
    {
        if (!m_page)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QRect paper(QPoint(kGap, kGap), paperPixels());
        painter.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 60));
        painter.fillRect(paper, Qt::white);
        painter.translate(paper.topLeft());
        m_painter.paint(painter, *m_page, dotsPerInch(), dotsPerInch());
    }

private:
    const Page* m_page = nullptr;
    double m_zoom = 1.0;
    // Kept with the view, so its fonts survive from one repaint to the next.
    ReportPainter m_painter;
};

// The toolbar is built before the scroll area and view exist, and showPage runs last, because
// showPage and applyZoom use the combo box, the actions, the scroll area and the view.
ReportPreview::ReportPreview(const QString& title, std::vector<Page> pages, QWidget* parent)
    : QDialog(parent), m_pages(std::move(pages))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolbar(layout);

    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Always there, so that fitting the width cannot make it come and go.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->viewport()->installEventFilter(this);
    m_view = new PageView(m_scroll);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);

    // The first fitted zoom is computed from the viewport's size before layout; the viewport's
    // resize event corrects it once the dialog is laid out.
    placeBesideOpener();
    showPage(1);
}

ReportPreview::~ReportPreview() = default;

// With no screen the window gets a fixed 900 × 1000 size. Otherwise the wanted width is the first
// page's width in inches (8.5 when there are no pages) at the logical resolution, plus both gaps,
// 40 pixels and the frame. At 96 dpi a letter page wants 816 + 32 + 40 = 888 pixels plus the
// frame. The rectangle from previewFrame is treated as an outer frame and shrunk by the decoration
// to get the client geometry.
void ReportPreview::placeBesideOpener()
{
    const QWidget* opener = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* screen = opener ? opener->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        resize(900, 1000);
        return;
    }
    // The window system's frame around a window, as it is drawn around the
    // opener; the frame is only known for windows that are shown.
    QMargins decoration;
    QRect openerFrame;
    if (opener && opener->isVisible()) {
        openerFrame = opener->frameGeometry();
        const QRect inner = opener->geometry();
        decoration =
            QMargins(inner.left() - openerFrame.left(), inner.top() - openerFrame.top(),
                     openerFrame.right() - inner.right(), openerFrame.bottom() - inner.bottom());
    }
    // Room for the whole width of a page at its real size, where the screen allows.
    const double inchWidth =
        m_pages.empty() ? 8.5 : double(m_pages.front().paperSize.width()) / kTwipsPerInch;
    const int wanted =
        int(inchWidth * logicalDpiX()) + 2 * kGap + 40 + decoration.left() + decoration.right();
    // Placing it marks the window as moved, so it is not centred over its opener.
    setGeometry(
        previewFrame(screen->availableGeometry(), openerFrame, wanted).marginsRemoved(decoration));
}

// The zoom mode and factor are not touched; showPage refits them for the new first page.
void ReportPreview::setPages(std::vector<Page> pages)
{
    m_pages = std::move(pages);
    showPage(1);
}

// Each zoom item carries its meaning as data: 0 means fit width, -1 means whole page, and any
// positive value is a fixed factor. The activated handler decodes the items by that data.
void ReportPreview::buildToolbar(QVBoxLayout* layout)
{
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar);

    m_first = bar->addAction(tr("First"), this, [this] { showPage(1); });
    m_previous = bar->addAction(tr("Previous"), this, [this] { showPage(m_current - 1); });
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(m_pageLabel);
    m_next = bar->addAction(tr("Next"), this, [this] { showPage(m_current + 1); });
    m_last = bar->addAction(tr("Last"), this, [this] { showPage(pageCount()); });
    bar->addSeparator();

    m_zoomBox = new QComboBox(bar);
    m_zoomBox->addItem(tr("Fit Width"), 0.0);
    m_zoomBox->addItem(tr("Whole Page"), -1.0);
    for (int percent : {50, 75, 100, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    bar->addWidget(m_zoomBox);
    // activated fires only on the user's choice, so setZoom and setZoomMode can set the current
    // index without calling back into this handler.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        const double value = m_zoomBox->itemData(index).toDouble();
        if (value == 0.0)
            setZoomMode(ZoomMode::FitWidth);
        else if (value < 0)
            setZoomMode(ZoomMode::WholePage);
        else
            setZoom(value);
    });
    bar->addSeparator();

    m_print = bar->addAction(tr("Print…"), this, [this] { printReport(); });
    m_print->setShortcut(QKeySequence::Print);
    m_export = bar->addAction(tr("Export PDF…"), this, [this] { exportPdf(); });
    m_exportRows = bar->addAction(tr("Export Rows…"), this, [this] { exportRows(); });
    // Stays hidden until setRows supplies a sheet with columns.
    m_exportRows->setVisible(false);
    bar->addSeparator();
    bar->addAction(tr("Close"), this, [this] { close(); });
}

// The first page's orientation stands for the whole report; with no pages it is portrait.
Orientation ReportPreview::orientation() const
{
    return m_pages.empty() ? Orientation::Portrait : m_pages.front().orientation();
}

// The upper bound is at least 1, so an empty report keeps m_current at 1; applyZoom then sees no
// pages and hands the view a null page. Each page change scrolls back to the top.
void ReportPreview::showPage(int number)
{
    m_current = std::clamp(number, 1, std::max(1, pageCount()));
    applyZoom();
    m_scroll->verticalScrollBar()->setValue(0);
    updateNavigation();
}

// The factor is limited to 0.1–8.0. The combo box follows only when a preset holds exactly that
// value; otherwise it keeps its previous selection.
void ReportPreview::setZoom(double factor)
{
    m_zoomMode = ZoomMode::Fixed;
    m_zoom = std::clamp(factor, 0.1, 8.0);
    applyZoom();
    const int index = m_zoomBox->findData(m_zoom);
    if (index >= 0)
        m_zoomBox->setCurrentIndex(index);
}

// Fixed goes through setZoom with the current factor, which also updates the combo box. Indices 0
// and 1 follow the order of the items added in buildToolbar.
void ReportPreview::setZoomMode(ZoomMode mode)
{
    if (mode == ZoomMode::Fixed) {
        setZoom(m_zoom);
        return;
    }
    m_zoomMode = mode;
    m_zoomBox->setCurrentIndex(mode == ZoomMode::FitWidth ? 0 : 1);
    applyZoom();
}

void ReportPreview::applyZoom()
{
    const Page* page = m_pages.empty() ? nullptr : &m_pages[size_t(m_current - 1)];
    if (page && m_zoomMode != ZoomMode::Fixed) {
        const QSize room = m_scroll->viewport()->size() - QSize(2 * kGap, 2 * kGap);
        const double dpi = m_view->logicalDpiX();
        const double byWidth =
            room.width() / (double(page->paperSize.width()) / kTwipsPerInch * dpi);
        const double byHeight =
            room.height() / (double(page->paperSize.height()) / kTwipsPerInch * dpi);
        const double fitted =
            m_zoomMode == ZoomMode::FitWidth ? byWidth : std::min(byWidth, byHeight);
        m_zoom = std::clamp(fitted, 0.1, 8.0);
    }
    m_view->setPage(page, m_zoom);
}

void ReportPreview::updateNavigation()
{
    m_pageLabel->setText(tr("Page %1 of %2").arg(m_current).arg(pageCount()));
    m_first->setEnabled(m_current > 1);
    m_previous->setEnabled(m_current > 1);
    m_next->setEnabled(m_current < pageCount());
    m_last->setEnabled(m_current < pageCount());
}

// The base class result is returned, so the resize still reaches the viewport.
bool ReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    // The fitted zooms follow the visible area, once the layout has sized it.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize &&
        m_zoomMode != ZoomMode::Fixed)
        applyZoom();
    return QDialog::eventFilter(watched, event);
}

// Page keys are consumed here and rely on showPage's clamping at either end; other keys go to
// QDialog.
void ReportPreview::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        showPage(m_current + 1);
        return;
    case Qt::Key_PageUp:
        showPage(m_current - 1);
        return;
    case Qt::Key_Home:
        showPage(1);
        return;
    case Qt::Key_End:
        showPage(pageCount());
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// Full-page mode puts the painter's origin at the paper's corner, as paintPages expects. A
// fromPage of 0 means no range was entered, and a toPage of 0 means up to the last page. A printer
// that cannot begin becomes an AppError inside the trap's step.
void ReportPreview::printReport()
{
    ErrorTrap trap(QStringLiteral("ReportPreview"), QStringLiteral("Print_Click"));
    trap.step([this] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(windowTitle());
        printer.setPageLayout(pageLayoutFor(m_pages, orientation()));
        printer.setFullPage(true); // the pages carry their own margins
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, std::max(1, pageCount()));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
        interaction().showModal(&dialog, this);
        if (dialog.result() != QDialog::Accepted)
            return;

        int first = 1, last = pageCount();
        if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
            first = printer.fromPage();
            last = printer.toPage() > 0 ? printer.toPage() : last;
        } else if (printer.printRange() == QPrinter::CurrentPage) {
            first = last = m_current;
        }
        if (!ReportPainter().paintPages(printer, m_pages, first, last))
            throw AppError(tr("The printer could not be started."));
    });
}

// The title's characters that file names cannot hold become spaces, so "Roll 3/4" suggests "Roll 3
// 4.pdf". An empty path means the user cancelled, and a name without a suffix gets ".pdf".
void ReportPreview::exportPdf()
{
    ErrorTrap trap(QStringLiteral("ReportPreview"), QStringLiteral("ExportPdf_Click"));
    trap.step([this] {
        static const QRegularExpression unsafe(QStringLiteral(R"([\\/:*?"<>|])"));
        const QString suggested =
            windowTitle().replace(unsafe, QStringLiteral(" ")).trimmed() + QStringLiteral(".pdf");
        QString path =
            interaction().saveFileName(tr("Export PDF"), tr("PDF Files|*.pdf"), suggested);
        if (path.isEmpty())
            return;
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".pdf");
        ProgressDialog progress(this);
        // The namespace qualifier reaches the free function; the unqualified name would resolve to
        // this member.
        reports::exportPdf(m_pages, orientation(), path, windowTitle(), progress);
    });
}

void ReportPreview::setRows(Sheet rows)
{
    m_rows = std::move(rows);
    m_exportRows->setVisible(!m_rows.columns.isEmpty());
}

// The base name is cleaned the same way as in exportPdf but given without an extension, so
// exportSheetAs chooses the extension.
void ReportPreview::exportRows()
{
    ErrorTrap trap(QStringLiteral("ReportPreview"), QStringLiteral("ExportRows_Click"));
    trap.step([this] {
        static const QRegularExpression unsafe(QStringLiteral(R"([\\/:*?"<>|])"));
        exportSheetAs(m_rows, tr("Export Rows"),
                      windowTitle().replace(unsafe, QStringLiteral(" ")).trimmed(), this);
    });
}

} // namespace corvane::reports
