/*
 * Tests that the panes of a splitter keep their shares of its length while its size, direction and
 * order change, and when a stored layout is restored. Fractions are given for the panes before the
 * last, which gets the rest, and are read back for all of them. Pane sizes are compared within 3
 * pixels, since the bar takes some of the length.
 */
#include "shell/windows/resized_splitter.h"

#include <QCoreApplication>
#include <QSplitterHandle>
#include <QTest>
#include <gmock/gmock.h>

namespace zarnms {
namespace {

using testing::DoubleNear;
using testing::Each;
using testing::ElementsAreArray;

TEST(ResizedSplitter, APaneKeepsItsShareWhenResizedTurnedAndMoved) {
    auto* small = new QWidget;
    CResizedSplitter splitter(Qt::Horizontal, {new QWidget, small});
    splitter.SetPaneFractions({0.8});
    splitter.resize(300, 300);
    splitter.show();
    splitter.resize(1000, 500);
    QCoreApplication::processEvents();
    // 0.8 leaves 0.2 for the second pane: 200 of the width 1000 here, and 100 of the height 500
    // once the splitter is turned.
    EXPECT_NEAR(small->width(), 200, 3);

    splitter.SetSideBySide(false);
    splitter.MoveToFront(small);
    EXPECT_EQ(small->y(), 0);
    EXPECT_NEAR(small->height(), 100, 3);
}

TEST(ResizedSplitter, ImpossibleFractionsGiveEqualPanes) {
    CResizedSplitter splitter(Qt::Vertical, {new QWidget, new QWidget, new QWidget});
    // Refused in turn: a sum of 1.2, a negative share, and a single fraction where three panes
    // need two.
    for (const auto& shares : std::vector<std::vector<double>>{{0.7, 0.5}, {-0.1, 0.5}, {0.5}}) {
        splitter.SetPaneFractions(shares);
        EXPECT_THAT(splitter.GetPaneFractions(), Each(DoubleNear(1.0 / 3, 1e-9)));
    }
}

TEST(ResizedSplitter, FractionsThatLeaveAPaneNothingAreKept) {
    CResizedSplitter splitter(Qt::Vertical, {new QWidget, new QWidget, new QWidget});
    const struct {
        std::vector<double> given;
        std::vector<double> kept;
    } cases[] = {{{0.7, 0.3}, {0.7, 0.3, 0}}, {{0.666667, 0.333334}, {0.666667, 0.333334, 0}}, {{0, 0}, {0, 0, 1}}};
    for (const auto& [given, kept] : cases) {
        splitter.SetPaneFractions(given);
        EXPECT_THAT(splitter.GetPaneFractions(), ElementsAreArray(kept)) << given[0];
    }
}

// A pane whose contents need no least room can be dragged shut, and the layout stored then brings it back so.
TEST(ResizedSplitter, APaneDraggedShutComesBackShutWithItsBar) {
    auto* right = new QWidget;
    CResizedSplitter splitter(Qt::Horizontal, {new QWidget, right});
    splitter.resize(400, 300);
    splitter.show();
    // Handle 0 of a QSplitter is hidden; the bar between the two panes is handle 1.
    QSplitterHandle& bar = *splitter.handle(1);
    const QPoint grip(bar.width() / 2, bar.height() / 2);
    QTest::mousePress(&bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(&bar, grip + QPoint(splitter.width(), 0));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, grip + QPoint(splitter.width(), 0));
    ASSERT_EQ(right->width(), 0);
    const double stored = splitter.GetPaneFractions().front();

    CResizedSplitter restored(Qt::Horizontal, {new QWidget, new QWidget});
    restored.SetPaneFractions({stored});
    restored.resize(400, 300);
    restored.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(restored.widget(1)->width(), 0);
    EXPECT_TRUE(restored.handle(1)->isVisible());
    // right() is the last pixel inside the bar, so 399 in a width of 400.
    EXPECT_EQ(restored.handle(1)->geometry().right(), restored.width() - 1) << "the bar stays to be dragged back";
}

}  // namespace
}  // namespace zarnms
