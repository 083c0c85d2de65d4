#include "shell/windows/resized_splitter.h"

#include <QCoreApplication>
#include <gmock/gmock.h>

namespace zarnms {
namespace {

using testing::DoubleNear;
using testing::Each;

TEST(ResizedSplitter, APaneKeepsItsShareWhenResizedTurnedAndMoved) {
    auto* small = new QWidget;
    CResizedSplitter splitter(Qt::Horizontal, {new QWidget, small});
    splitter.SetPaneFractions({0.8});
    splitter.resize(300, 300);
    splitter.show();
    splitter.resize(1000, 500);
    QCoreApplication::processEvents();
    EXPECT_NEAR(small->width(), 200, 3);

    splitter.SetSideBySide(false);
    splitter.MoveToFront(small);
    EXPECT_EQ(small->y(), 0);
    EXPECT_NEAR(small->height(), 100, 3);
}

TEST(ResizedSplitter, ImpossibleFractionsGiveEqualPanes) {
    CResizedSplitter splitter(Qt::Vertical, {new QWidget, new QWidget, new QWidget});
    for (const auto& shares : std::vector<std::vector<double>>{{0.7, 0.5}, {0, 0}, {0.5}}) {
        splitter.SetPaneFractions(shares);
        EXPECT_THAT(splitter.GetPaneFractions(), Each(DoubleNear(1.0 / 3, 1e-9)));
    }
}

}  // namespace
}  // namespace zarnms
