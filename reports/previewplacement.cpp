/*
 * Places a preview window at the available area's full height: beside the opener in its wider free
 * strip when half the wanted width fits, otherwise from that strip's screen edge over part of the
 * opener.
 */
#include "previewplacement.h"

#include <algorithm>

namespace corvane::reports {

QRect previewFrame(const QRect& available, const QRect& opener, int wantedWidth)
{
    const int screenLeft = available.x();
    const int screenRight = available.x() + available.width();
    // The clamp keeps the width between 1 and the screen's width, even for an empty available
    // area.
    const int wanted = std::clamp(wantedWidth, 1, std::max(1, available.width()));
    const auto frame = [&](int left, int width) {
        return QRect(left, available.y(), width, available.height());
    };

    const QRect seen = opener.intersected(available);
    if (seen.isEmpty())
        return frame(screenLeft + (available.width() - wanted) / 2, wanted);

    const int leftRoom = seen.x() - screenLeft;
    const int rightRoom = screenRight - (seen.x() + seen.width());
    const bool toTheRight = rightRoom >= leftRoom;
    const int room = std::max(leftRoom, rightRoom);

    // Half the page's width is still readable beside the opener.
    if (room >= (wanted + 1) / 2) {
        // Example: screen 0-1920, opener 600-1200, wanted 1000: rooms are 600 and 720, and 720 ≥
        // 500, so the frame is 720 wide from 1200.
        const int width = std::min(wanted, room);
        return frame(toTheRight ? seen.x() + seen.width() : seen.x() - width, width);
    }
    const int otherRoom = std::min(leftRoom, rightRoom);
    const int width =
        std::max(room, std::min(wanted, available.width() - otherRoom - seen.width() / 3));
    return frame(toTheRight ? screenRight - width : screenLeft, width);
}

} // namespace corvane::reports
