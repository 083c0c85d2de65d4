/*
 * Checks that the labels of a time axis have just enough digits to differ, are round numbers
 * within the range, and are absent when the range is empty.
 */
#include "drawing/plot/time_plot.h"

#include <gtest/gtest.h>

namespace zarnms {
namespace {

TEST(TimePlot, LabelsHaveTheDigitsThatTellThemApart) {
    const struct {
        double low;
        double high;
        const char* labels;
    } cases[] = {
        {10, 105, "50 100"},
        {-0.13, 0.13, "0"},
        {-1.5, 0.5, "-1 0"},
        {4.176, 4.194, "4.18 4.19"},
        {1100, 1500, "1200 1400"},
        {0, 3.1e6, "0 2e6"},
        {1.23e7, 1.27e7, "1.24e7 1.26e7"},
        {5, 5, ""},
    };
    for (const auto& [low, high, expected] : cases) {
        QStringList texts;
        // From 1100 to 1500 the labels step by 200, giving "1200 1400".
        for (const AxisLabel& label : MakeAxisLabels({{}, low, high}, 3))
            texts += label.text;
        EXPECT_EQ(texts.join(' ').toStdString(), expected) << low << " to " << high;
    }
}

}  // namespace
}  // namespace zarnms
