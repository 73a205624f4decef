#pragma once

#include "sheet.h"

#include "pagemodel.h"
#include "reportpainter.h"

#include <QDialog>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace corvane::reports {

class PageView;

// The window in which a laid-out report is looked at, printed and exported.
// Its caption is the report's title. Create it with new: it deletes itself
// when closed. The caller shows it through the interaction service, modeless
// for the menu's reports, modal over its opener for attendance by date.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    enum class ZoomMode { FitWidth, WholePage, Fixed };

    ReportPreview(const QString& title, std::vector<Page> pages, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const std::vector<Page>& pages() const { return m_pages; }
    // Shows other pages in the same window, from the first page, keeping the zoom.
    void setPages(std::vector<Page> pages);
    int pageCount() const { return int(m_pages.size()); }
    int currentPage() const { return m_current; } // counted from 1
    void showPage(int number);                    // clamped to the pages there are

    ZoomMode zoomMode() const { return m_zoomMode; }
    double zoom() const { return m_zoom; } // 1.0 shows the paper at its real size
    void setZoom(double factor);
    void setZoomMode(ZoomMode mode);

    // The toolbar's commands.
    void printReport(); // asks for a printer, then prints the chosen pages
    void exportPdf();   // asks for a file, then writes every page to it
    // The report's rows, for "Export Rows…" (a spreadsheet); without them the
    // command is hidden.
    void setRows(Sheet rows);
    void exportRows(); // asks for a file, then writes the rows to it

    QAction* printAction() const { return m_print; }
    QAction* exportAction() const { return m_export; }
    QAction* exportRowsAction() const { return m_exportRows; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildToolbar(QVBoxLayout* layout);
    // Opens beside the window it was opened from, within the screen.
    void placeBesideOpener();
    void applyZoom();
    void updateNavigation();
    Orientation orientation() const;

    std::vector<Page> m_pages;
    int m_current = 1;
    ZoomMode m_zoomMode = ZoomMode::FitWidth;
    double m_zoom = 1.0;

    QScrollArea* m_scroll = nullptr;
    PageView* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QAction* m_first = nullptr;
    QAction* m_previous = nullptr;
    QAction* m_next = nullptr;
    QAction* m_last = nullptr;
    QAction* m_print = nullptr;
    QAction* m_export = nullptr;
    QAction* m_exportRows = nullptr;
    Sheet m_rows;
};

} // namespace corvane::reports
