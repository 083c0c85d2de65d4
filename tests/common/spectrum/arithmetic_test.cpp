/*
 * Checks two kinds of spectrum arithmetic with small hand-computed inputs. Subtraction picks a
 * reference peak of B, scales B so that this peak cancels the matching one in A, and rescales what
 * remains to a maximum of 998. Integer and accurate-mass peaks are both covered, including inputs
 * where no reference can be used. The plot tests check how axis limits are derived from a spectrum
 * and how a dragged pixel rectangle narrows them.
 */
#include <gmock/gmock.h>

#include "common/spectrum/plot_range.h"
#include "common/spectrum/subtraction.h"
#include "sample_record.h"

namespace zarnms {
namespace {

using testing::ElementsAre;
using Peaks = std::vector<SpectrumPeak>;
using AccuratePeaks = std::vector<AnnotatedPeak>;

// B is shifted by 14 before subtraction, so 29 cancels 43 and 43 falls on 57. That leaves 500 at
// 41 and 200 - 100 = 100 at 57; scaling by 998 / 500 = 1.996 gives 998 and 199.6, cut to 199. The
// flag of A's peak is kept.
TEST(Subtraction, CancelsTheBasePeakOfBAndNormalises) {
    const CSpectrum a({.name = "A", .peaks = {{41, 500}, {43, 999}, {57, 200, '*'}}});
    const CSpectrum b({.name = "B", .peaks = {{29, 999}, {43, 100}}});

    const auto [difference, factor] = SubtractSpectra(a, b, 14);
    EXPECT_EQ(difference->name, "Subtraction: [A] - [B]");
    EXPECT_EQ(difference->peaks, (Peaks{{41, 998}, {57, 199, '*'}}));
    EXPECT_DOUBLE_EQ(factor, 1.996);
}

// Rounding must not leave a remnant at 43 for any abundance of A.
TEST(Subtraction, LeavesNothingOfTheReferencePeakAtAnyRatio) {
    for (int abundance = 1; abundance <= 999; ++abundance) {
        EXPECT_EQ(SubtractScaledPeaks({{41, 7}, {43, abundance}}, {{43, 999}}).value, (Peaks{{41, 998}})) << abundance;
    }
}

TEST(Subtraction, WithoutAUsableReferenceGivesA) {
    const Peaks a{{41, 0}, {43, 999}};
    // B is in turn empty, without a match in A, matched to a zero peak in A, and itself zero. A
    // then comes back unscaled, its 999 not lowered to 998.
    for (const Peaks& b : {Peaks{}, Peaks{{44, 999}}, Peaks{{41, 999}}, Peaks{{43, 0}}}) {
        const auto [peaks, factor] = SubtractScaledPeaks(a, b);
        EXPECT_EQ(peaks, a);
        EXPECT_EQ(factor, 1.0);
    }
}

TEST(Subtraction, LeavesTheTracePeaksThatAloneRemain) {
    // The only remaining peak is zero, so there is no maximum to normalise by and it stays as it
    // is.
    const auto [peaks, factor] = SubtractScaledPeaks({{41, 0}, {43, 999}}, {{43, 999}});
    EXPECT_EQ(peaks, (Peaks{{41, 0}}));
    EXPECT_EQ(factor, 1.0);
    // The factor is then the share of B that was taken away.
    EXPECT_DOUBLE_EQ(SubtractScaledPeaks({{41, 0}, {43, 500}}, {{43, 999}}).factor, 500.0 / 999);

    const AccuratePeaks a{{"41.0386", "0"}, {"43.0542", "999", "C2H3O+"}};
    EXPECT_EQ(SubtractAccuratePeaks(a, {{"43.0542", "999"}}, 200, 0.001, true).value, AccuratePeaks{a.front()});
}

TEST(Subtraction, MatchesTheStrongestPeakOfTheWindow) {
    const std::vector<PeakPoint> a{{10, 1}, {20, 1}, {30, 1}};
    const std::vector<PeakPoint> b{{9.5, 3}, {10.2, 8}, {10.5, 8}, {20.6, 9}, {30.5, 1}};
    // The window includes its edge: 30.5 matches 30, while 20.6 is too far from 20. Of the two
    // peaks of abundance 8 near 10, the one at index 1 is taken, which is both earlier and nearer.
    EXPECT_THAT(MatchPeaksInWindow(a, b, 0.5), ElementsAre(1U, std::nullopt, 4U));
}

TEST(Subtraction, ScalesAccuratePeaksByAFragmentAndNotByThePrecursor) {
    const AccuratePeaks a{{"91.0542", "400"}, {"105.0699", "499", "C8H9+"}, {"119.0855", "300", "C9H11+"}};
    const AccuratePeaks b{{"91.0545", "200"}, {"119.0857", "100"}, {"200.1", "999"}};
    // The 999 at 200.1 is the precursor and is passed over, so 91 is the reference with ratio 400
    // / 200 = 2. At 119 this leaves 300 - 2 * 100 = 100, and normalising 499 to 998 doubles it to
    // 200.
    const AccuratePeaks expected{{"105.0699", "998", "C8H9+"}, {"119.0855", "200"}};

    EXPECT_EQ(SubtractAccuratePeaks(a, b, 200.1, 0.001, true).value, expected);
    // With false the tolerance is relative: 5e-6 allows about 0.00046 at m/z 91, enough for the
    // difference of 0.0003, but 1e-6 is not.
    EXPECT_EQ(SubtractAccuratePeaks(a, b, 200.1, 5e-6, false).value, expected);
    EXPECT_EQ(SubtractAccuratePeaks(a, b, 200.1, 1e-6, false).value, a);
    // B's only peak is the precursor itself, so no reference is left.
    EXPECT_EQ(SubtractAccuratePeaks(a, {{"91.0542", "999"}}, 91.0542, 0.001, true).value, a);
}

TEST(PlotRange, ShowsThePeaksAndTheMolecularIon) {
    const auto limits = [](const PlotRange& range) { return std::pair(range.xMin, range.xMax); };
    const CSpectrum spectrum({.nominalMass = 152, .peaks = {{39, 10}, {120, 999}}});
    const CSpectrum accurate({.annotatedPeaks = {{"49.99", "1"}, {"95.01", "1"}}});

    // The nominal mass 152 lies beyond the last peak at 120 and sets the right edge.
    EXPECT_EQ(limits(GetPlotRange(spectrum)), std::pair(30, 160));
    EXPECT_EQ(limits(GetPlotRange(accurate)), std::pair(40, 110));
    EXPECT_EQ(limits(GetPlotRange({})), std::pair(0, 100));
    // Losses are negative distances from the reference mass: 39 - 152 = -113, widened to -120.
    EXPECT_EQ(limits(GetLossPlotRange(spectrum)), std::pair(-120, 10));
    EXPECT_EQ(GetLossPlotRange(spectrum, 0, 170).referenceMass, 170);
}

TEST(PlotRange, ZoomsToTheDraggedPartOfThePlot) {
    const QRect plot(100, 50, 1000, 500);
    const struct {
        QRect dragged;
        bool yAxisUp;
        std::array<int, 4> limits;
    } cases[] = {
        {{200, 150, 300, 100}, true, {10, 40, 600, 800}},   {{200, 150, 300, 100}, false, {10, 40, 200, 400}},
        {{500, 250, -300, -100}, true, {10, 40, 600, 800}}, {{200, 150, 50, 3}, true, {10, 15, 0, 1000}},
        {{200, 150, 3, 100}, true, {0, 100, 600, 800}},     {{900, 300, 999, 999}, true, {80, 100, 0, 500}},
    };
    // In the first case x runs from (200 - 100) / 1000 to (500 - 100) / 1000 of 0..100, so 10 to
    // 40. Vertically 0.2 to 0.4 from the top gives 600 to 800 with the axis up. Negative sizes are
    // normalised, a side of 3 pixels leaves its axis alone, and a drag past the plot is clipped.
    for (const auto& [dragged, yAxisUp, limits] : cases) {
        PlotRange range;
        EXPECT_TRUE(range.ZoomTo(plot, dragged, yAxisUp) && range.zoomed);
        EXPECT_EQ((std::array{range.xMin, range.xMax, range.yMin, range.yMax}), limits);
    }

    PlotRange range{.xMin = 100, .xMax = 101};
    EXPECT_FALSE(range.ZoomTo(plot, {200, 150, 3, 3}, true));
    EXPECT_FALSE(range.ZoomTo(plot, {0, 0, 50, 40}, true));
    EXPECT_TRUE(range.ZoomTo(plot, {600, 150, 250, 0}, true));
    // A range this narrow is held in tenths: 100.5 to 100.75 becomes 1005 to 1008, the right edge
    // rounded up. The refused zooms before it must have changed nothing.
    EXPECT_EQ(range, (PlotRange{.xMin = 1005, .xMax = 1008, .zoomed = true, .xScale = 10}));
}

}  // namespace
}  // namespace zarnms
