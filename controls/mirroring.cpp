/*
 * Keeps two rectangles as widget properties for each control passed to mirrorWhenRightToLeft: its
 * left-to-right place (kLtr) and the place it was last shown at (kShown). A single Mirror per
 * parent filters both the parent and those controls. When the parent is shown, resized or changes
 * direction, every registered child is placed again. When code moves or resizes a control,
 * follow() turns the change back into left-to-right terms and apply() mirrors it again.
 * logicalGeometry and setLogicalGeometry go through the same pair.
 */
#include "mirroring.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace corvane::twips {

namespace {

const char* const kLtr = "corvane_twips_ltr";
const char* const kShown = "corvane_twips_shown";

// Watches a parent and the controls placed in it.
class Mirror : public QObject {
public:
    explicit Mirror(QWidget* parent) : QObject(parent), m_parent(parent)
    {
        setObjectName(QStringLiteral("corvane_mirror"));
        parent->installEventFilter(this);
    }

    // The parent's Mirror is found by object name among its direct children, so a second control
    // in the same parent reuses it.
    static Mirror* of(QWidget* control)
    {
        QWidget* parent = control->parentWidget();
        return parent ? parent->findChild<Mirror*>(QStringLiteral("corvane_mirror"),
                                                   Qt::FindDirectChildrenOnly)
                      : nullptr;
    }

    void add(QWidget* control)
    {
        // A control already registered keeps its first record.
        if (control->property(kLtr).isValid())
            return;
        // Until the parent is shown the control stands where it was put, so
        // that the code still setting its window up reads left-to-right places.
        control->setProperty(kLtr, control->geometry());
        control->setProperty(kShown, control->geometry());
        control->installEventFilter(this);
        if (m_parent->isVisible())
            apply(control);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == m_parent) {
            if (type == QEvent::Resize || type == QEvent::LayoutDirectionChange ||
                type == QEvent::Show)
                for (QObject* child : m_parent->children())
                    if (auto* w = qobject_cast<QWidget*>(child); w && w->property(kLtr).isValid()) {
                        follow(w);
                        apply(w);
                    }
            return false;
        }
        auto* control = qobject_cast<QWidget*>(watched);
        // m_applying skips the Move and Resize that apply() causes itself, which follow() would
        // otherwise take for a change made by code.
        if (control && !m_applying && m_parent->isVisible() &&
            (type == QEvent::Move || type == QEvent::Resize)) {
            follow(control);
            apply(control);
        }
        return false;
    }

    // Takes in what the code did to the control since it was last shown, in
    // its own left-to-right terms.
    void follow(QWidget* control)
    {
        const QRect shown = control->property(kShown).toRect();
        if (control->geometry() == shown)
            return;
        QRect ltr = control->property(kLtr).toRect();
        // Example: shown at (10,5) 80 wide, then resized to 100 wide with pos unchanged: the
        // left-to-right rectangle keeps its left and takes width 100.
        if (control->pos() != shown.topLeft())
            ltr = control->geometry(); // moved: it is where it was put
        else
            ltr.setSize(control->size()); // sized in place: its left edge stays
        control->setProperty(kLtr, ltr);
        control->setProperty(kShown, control->geometry());
    }

    void apply(QWidget* control)
    {
        const QRect ltr = control->property(kLtr).toRect();
        QRect shown = ltr;
        if (m_parent->isRightToLeft())
            shown.moveLeft(m_parent->width() - ltr.left() - ltr.width());
        control->setProperty(kShown, shown);
        if (control->geometry() == shown)
            return;
        m_applying = true;
        control->setGeometry(shown);
        m_applying = false;
    }

private:
    QPointer<QWidget> m_parent;
    bool m_applying = false;
};

} // namespace

void mirrorWhenRightToLeft(QWidget* control)
{
    QWidget* parent = control->parentWidget();
    if (!parent || control->isWindow())
        return;
    Mirror* mirror = Mirror::of(control);
    if (!mirror)
        mirror = new Mirror(parent);
    mirror->add(control);
}

QRect logicalGeometry(QWidget* control)
{
    Mirror* mirror = Mirror::of(control);
    if (!mirror || !control->property(kLtr).isValid())
        return control->geometry();
    mirror->follow(control);
    return control->property(kLtr).toRect();
}

void setLogicalGeometry(QWidget* control, const QRect& rect)
{
    Mirror* mirror = Mirror::of(control);
    // Until the parent is shown the rectangle is set directly; the Show event's follow() then
    // takes it in as the left-to-right place.
    if (!mirror || !control->property(kLtr).isValid() || !control->parentWidget()->isVisible()) {
        control->setGeometry(rect);
        return;
    }
    mirror->follow(control);
    control->setProperty(kLtr, rect);
    mirror->apply(control);
}

} // namespace corvane::twips
