/*
 * Stores a window's placement as ten integers in a profile section, reads it back, and fits a
 * saved rectangle onto the present screens. The order of `keys` ties both directions together: the
 * reader unpacks and the writer lists the numbers in that order, so a change there has to be made
 * in both. Reading does not look at screens; fitting is a separate step for the caller.
 */
#include "common/view/window_placement.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/profile.h"

namespace zarnms {
namespace {

constexpr std::array keys{"flags", "show", "minx", "miny", "maxx", "maxy", "left", "top", "right", "bottom"};
using Numbers = std::array<int, keys.size()>;

// Has to lie within `farthest`, or the clamp would change it before the comparison and a missing
// key would pass for a coordinate.
constexpr int missingNumber = -1234;
constexpr int titleBarHeight = 24;
constexpr int leastWidth = 100;
/// Beyond any desktop, and small enough to add and subtract.
constexpr int farthest = 1'000'000;

QString Key(std::size_t index) {
    return QString("Placement_") + keys[index];
}

}  // namespace

WindowPlacement ReadWindowPlacement(const Profile& profile, const QString& section) {
    Numbers numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        numbers[i] = std::clamp(profile.GetInt(section, Key(i), missingNumber), -farthest, farthest);
        if (numbers[i] == missingNumber) {
            return {};
        }
    }
    auto [flags, show, minX, minY, maxX, maxY, left, top, right, bottom] = numbers;
    // Raised before the height is taken, so the bottom edge stays: top -30 and bottom 400 give top
    // 1 and height 399.
    top = std::max(top, 1);
    const QRect rect(left, top, right < left ? leastWidth : right - left, bottom < top ? titleBarHeight : bottom - top);
    return {true, flags, static_cast<WindowPlacement::Show>(show), {minX, minY}, {maxX, maxY}, rect};
}

QRect FitOnScreens(const QRect& rect, const QList<QRect>& screens, const QMargins& frame) {
    if (screens.isEmpty())
        return rect;
    const QRect framed = rect.marginsAdded(frame);
    const auto closeness = [&framed](const QRect& screen) {
        const QRect shared = screen.intersected(framed);
        const qint64 area = shared.isEmpty() ? 0 : qint64{shared.width()} * shared.height();
        // The shared area decides first; the distance, negated so that nearer is greater, counts
        // only between equal areas, such as 0 and 0.
        return std::pair(area, -(screen.center() - framed.center()).manhattanLength());
    };
    const QRect room = std::ranges::max(screens, {}, closeness).marginsRemoved(frame);
    // A frame larger than the screen leaves no room, so at least one pixel each way is kept.
    QRect fitted(rect.topLeft(), rect.size().boundedTo(room.size()).expandedTo({1, 1}));
    // `QRect::right()` is the last pixel inside, hence the 1: room from 0 to 1919 and width 800
    // allow a left edge up to 1120. The inner maximum keeps the upper limit of the clamp from
    // falling below the lower one.
    fitted.moveLeft(std::clamp(fitted.left(), room.left(), std::max(room.left(), room.right() + 1 - fitted.width())));
    fitted.moveTop(std::clamp(fitted.top(), room.top(), std::max(room.top(), room.bottom() + 1 - fitted.height())));
    return fitted;
}

void WriteWindowPlacement(Profile& profile, const QString& section, const WindowPlacement& placement) {
    if (!placement.valid) {
        return;
    }
    const QRect& rect = placement.normalRect;
    // Right and bottom are stored one past the last pixel, because the reader subtracts to get the
    // size: x 100 and width 800 store 900.
    const Numbers numbers{placement.flags,
                          static_cast<int>(placement.show),
                          placement.minimizedPosition.x(),
                          placement.minimizedPosition.y(),
                          placement.maximizedPosition.x(),
                          placement.maximizedPosition.y(),
                          rect.x(),
                          rect.y(),
                          rect.x() + rect.width(),
                          rect.y() + rect.height()};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        profile.SetInt(section, Key(i), numbers[i]);
    }
}

}  // namespace zarnms
