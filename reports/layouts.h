#pragma once

#include "units.h"

#include <QString>
#include <optional>
#include <vector>

namespace corvane::reports {

enum class BandKind {
    ReportHeader,
    PageHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    PageFooter,
    ReportFooter,
};

enum class ControlKind { Label, FieldBox, Line };
enum class Align { Left, Right, Centre };
enum class Orientation { Portrait, Landscape };

struct Margins {
    Twips left = 0;
    Twips top = 0;
    Twips right = 0;
    Twips bottom = 0;
};

// One control of a band. Positions are measured from the band's top-left
// corner, which sits at the left margin.
struct Control {
    ControlKind kind = ControlKind::Label;
    QString text; // a label's caption or a field box's field name
    Twips left = 0;
    Twips top = 0;
    Twips width = 0;
    Twips height = 0;
    std::optional<ReportFont> font; // none: the layout's default font
    Align align = Align::Left;
    bool canGrow = false;
    QString childCommand; // a shaped detail's child row set
};

struct Band {
    BandKind kind = BandKind::Detail;
    Twips height = 0; // bands the layout gives no height are 0
    std::vector<Control> controls;
};

struct Layout {
    QString name;
    int menuIndex = 0;
    Twips reportWidth = 0;
    Orientation orientation = Orientation::Portrait;
    ReportFont defaultFont;
    Margins margins;
    std::vector<Band> bands; // in printing order

    const Band* band(BandKind kind) const; // null when the layout has no such band
    const ReportFont& fontOf(const Control& control) const;
};

// The nine layouts, in the order of the report menu.
const std::vector<Layout>& allLayouts();
// Null when no layout has that name (compared without regard to case) or index (1-9).
const Layout* layoutByName(const QString& name);
const Layout* layoutByMenuIndex(int index);

} // namespace corvane::reports
