/*
 * Places controls given in tab-control coordinates onto a tab page. Each page gets one
 * `TabControlPlacer`, a child of the page that filters the page's events and those of every widget
 * between it and the tab control. On each such event the placer finds the page's offset inside the
 * nearest `QTabWidget` and moves every registered control back by that offset.
 */
#include "tabplacement.h"

#include "twips.h"

#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTabWidget>

namespace corvane {

namespace {

// Keeps the controls of one page at their places in the tab control.
class TabControlPlacer : public QObject {
public:
    // As a child of the page, the placer is deleted together with the page.
    explicit TabControlPlacer(QWidget* page) : QObject(page), m_page(page)
    {
        page->installEventFilter(this);
    }

    // This reuses the placer already among the page's children, so a page never gets two placers.
    static TabControlPlacer* of(QWidget* page)
    {
        for (QObject* child : page->children())
            if (auto* placer = dynamic_cast<TabControlPlacer*>(child))
                return placer;
        return new TabControlPlacer(page);
    }

    // `rect`: the control's place inside the tab control, in pixels.
    void add(QWidget* control, const QRect& rect)
    {
        // The control is placed immediately, before any layout event, so it has a geometry from
        // the start.
        m_controls.append({control, rect});
        place();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::ParentChange:
            place();
            break;
        default:
            break;
        }
        // The base result is returned, so the watched widgets still receive every event.
        return QObject::eventFilter(watched, event);
    }

private:
    struct Placed {
        // A guarded pointer, so a control deleted since it was added is skipped when placing.
        QPointer<QWidget> control;
        QRect rect;
    };

    void place()
    {
        QList<QWidget*> between;
        QWidget* tabs = m_page->parentWidget();
        // This walks up to the nearest tab-widget ancestor and collects the widgets in between,
        // whose moves also shift the page.
        while (tabs && !qobject_cast<QTabWidget*>(tabs)) {
            between << tabs;
            tabs = tabs->parentWidget();
        }
        QPoint origin;
        if (tabs) {
            // For example, a control at (100, 60) on a page lying at (4, 25) in the tab control
            // ends up at (96, 35) in the page. Without a tab-widget ancestor the origin stays (0,
            // 0) and the rectangle is used as given.
            origin = m_page->mapTo(tabs, QPoint(0, 0));
            // The page's holder inside the tab control moves without the page.
            for (QWidget* w : between)
                if (!m_watched.contains(w)) {
                    m_watched << w;
                    w->installEventFilter(this);
                }
        }
        for (const Placed& p : m_controls)
            if (p.control)
                p.control->setGeometry(p.rect.translated(-origin));
    }

    QWidget* m_page;
    QList<Placed> m_controls;
    QList<QPointer<QWidget>> m_watched;
};

} // namespace

void placeOnTabControl(QWidget* control, int left, int top, int width, int height)
{
    const QRect rect = twips::rect(left, top, width, height);
    // A control with no parent is simply given its pixel rectangle.
    if (QWidget* page = control->parentWidget())
        TabControlPlacer::of(page)->add(control, rect);
    else
        control->setGeometry(rect);
}

} // namespace corvane
