/*
 * Checks how a saved window rectangle is fitted onto the screens present now, with room left for
 * the window frame. Each case is independent and names itself in the failure message.
 */
#include "common/view/window_placement.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this printer by the namespace of its argument, so it has to stand outside
// zarnms, in the global namespace of QRect.
inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

namespace zarnms {
namespace {

TEST(WindowPlacement, ComesBackWholeOnTheScreenWhereItFits) {
    const QRect laptop(0, 0, 1366, 740);
    const QRect second(1366, 0, 1920, 1050);
    const QMargins none;
    const QMargins titleBar(2, 24, 2, 2);
    // The expected values follow from the sizes. With the frame, 1366 - 2 - 2 = 1362 and 740 - 24
    // - 2 = 714 remain for the window. Past the edges, it moves to 1366 - 800 = 566 and 740 - 600
    // = 140.
    const struct {
        const char* what;
        QRect saved;
        QList<QRect> screens;
        QMargins frame;
        QRect expected;
    } cases[] = {
        {"fits", {100, 80, 800, 600}, {laptop}, none, {100, 80, 800, 600}},
        {"larger than the screen", {0, 0, 1900, 1040}, {laptop}, none, laptop},
        {"larger, with its frame", {10, 10, 1900, 1040}, {laptop}, titleBar, {2, 24, 1362, 714}},
        {"past the right and bottom edges", {1000, 500, 800, 600}, {laptop}, none, {566, 140, 800, 600}},
        {"above and left of the screen", {-300, -50, 800, 600}, {laptop}, none, {0, 0, 800, 600}},
        {"title bar above the screen", {100, 0, 800, 600}, {laptop}, titleBar, {100, 24, 800, 600}},
        {"on a screen that has gone", {2000, 200, 1200, 900}, {laptop}, none, {166, 0, 1200, 740}},
        {"on the second screen", {2000, 200, 1200, 800}, {laptop, second}, none, {2000, 200, 1200, 800}},
        {"mostly on the second screen", {1200, 100, 1000, 600}, {laptop, second}, none, {1366, 100, 1000, 600}},
        {"no screen known", {-5000, 0, 800, 600}, {}, none, {-5000, 0, 800, 600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitOnScreens(c.saved, c.screens, c.frame), c.expected) << c.what;
}

}  // namespace
}  // namespace zarnms
