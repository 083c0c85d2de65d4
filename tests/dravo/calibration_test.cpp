#include "dravo/calibration.h"

#include <gmock/gmock.h>

#include "base/error.h"
#include "dravo/alkane_series.h"
#include "dravo/recovery.h"
#include "support/locations.h"
#include "support/simulated_alkanes.h"
#include "support/temp_folder.h"

namespace zarnms::dravo {
namespace {

using testing::ElementsAreArray;

/// The carbon numbers found in a ladder in which only the members up to `lastWithIon` show a molecular ion, and
/// `withStrayIon` shows a weaker one of a larger alkane too.
std::vector<int> Recognised(const std::vector<int>& ladder, int lastWithIon, int withStrayIon = 0) {
    constexpr int strayMass = 282;
    test::SimulatedRun run{.scanCount = 1500};
    for (const int carbons : ladder) {
        run.elutions.push_back(test::Alkane(carbons, 800 * std::log(carbons / 7.0), carbons <= lastWithIon));
        if (carbons == withStrayIon)
            run.elutions.back().peaks.emplace_back(strayMass, 4);
    }
    std::vector<int> found;
    const Calibration calibration = CalibrateByAlkanes(Deconvolve(test::Record(run.Scans()), {}));
    for (const CalibrationPoint& point : calibration.Points())
        found.push_back(static_cast<int>(point.retentionIndex) / 100);
    return found;
}

TEST(AlkaneSeries, CountsOnFromTheMolecularIonsAcrossGaps) {
    for (const std::vector<int>& ladder : std::vector<std::vector<int>>{{8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20},
                                                                        {10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30}})
        EXPECT_THAT(Recognised(ladder, 14), ElementsAreArray(ladder));
}

TEST(AlkaneSeries, TakesTheStrongerOfTwoMolecularIons) {
    const std::vector<int> ladder{8, 9, 10, 11, 12, 13, 14};
    EXPECT_THAT(Recognised(ladder, 14, 9), ElementsAreArray(ladder));
}

TEST(AlkaneSeries, GuessesNoCarbonNumbers) {
    EXPECT_THROW(Recognised({10, 11, 12, 13, 14}, 0), Error);
    EXPECT_THROW(Recognised({10}, 10), Error);
}

TEST(AlkaneSeries, IsFoundInACrowdedPyrolysate) {
    SKIP_WITHOUT_REAL_DATA();
    const Calibration calibration =
        CalibrateByAlkanes(Deconvolve(ReadRecording(test::RealData("runs/pyrolysate-ladder.cdf")), {}));
    int index = 1000;
    for (const double time : {8.64, 10.79, 12.89, 14.86, 16.74, 18.51, 20.18, 21.78, 23.28, 24.71, 26.08, 27.38, 28.63,
                              29.83, 30.96, 32.06}) {
        const auto point = std::ranges::find(calibration.Points(), index, &CalibrationPoint::retentionIndex);
        ASSERT_NE(point, calibration.Points().end()) << index;
        EXPECT_NEAR(point->retentionTime, time, 0.05) << index;
        index += 100;
    }
}

// Petrol holds n-pentane to n-tridecane, and three seconds before pentane three times as much 2-methylbutane, whose
// spectrum has the same ions and molecular ion. Its easy loss of a methyl group tells it from the n-alkane.
TEST(AlkaneSeries, TakesNoBranchedAlkaneForAnNAlkane) {
    SKIP_WITHOUT_REAL_DATA();
    const Calibration calibration =
        CalibrateByAlkanes(Deconvolve(ReadRecording(test::RealData("runs/petrol.cdf")), {}));
    ASSERT_FALSE(calibration.Points().empty());
    EXPECT_EQ(calibration.Points().front().retentionIndex, 500);
    EXPECT_NEAR(calibration.Points().front().retentionTime, 1.8165, 0.001);
}

/// An alkane of `carbons` whose alkyl ion one carbon short of the molecule is `methylLoss` of the one two short: an
/// n-alkane's is small, a methyl-branched one's large. Each shows its molecular ion and a weak one a hydrogen short.
test::Elution RealisticAlkane(int carbons, double apex, double methylLoss, double height = 100'000) {
    test::Elution alkane = test::Alkane(carbons, apex);
    const double shorter = 999 * std::pow(0.55, std::abs(carbons - 2 - 4));
    alkane.peaks.insert(alkane.peaks.end(), {{14 * carbons - 15, shorter * methylLoss / 4},
                                             {14 * carbons - 13, shorter * methylLoss},
                                             {14 * carbons + 1, 5}});
    alkane.height = height;
    return alkane;
}

// Each n-alkane loses a little methyl, and three of them follow, three seconds later, a methyl-branched isomer three
// times as abundant with the same ions and molecular ion: the series is that of the n-alkanes, from pentane on. So it
// is in a run that scans from m/z 50, as many do, where pentane's propyl ion, which its methyl loss is weighed against,
// is not seen.
TEST(AlkaneSeries, TellsNAlkanesFromTheirMethylBranchedIsomers) {
    constexpr double nAlkaneLoss = 0.12;
    constexpr double branchedLoss = 0.65;
    constexpr double spacing = 80;
    for (const double lowestMz : {0.0, 50.0}) {
        SCOPED_TRACE(lowestMz);
        test::SimulatedRun run{.scanCount = 1000};
        std::vector<double> times;
        for (int carbons = 5; carbons <= 14; ++carbons) {
            const double apex = 100 + spacing * (carbons - 5);
            run.elutions.push_back(RealisticAlkane(carbons, apex, nAlkaneLoss));
            times.push_back(run.MinutesAt(apex));
            if (carbons == 5 || carbons == 6 || carbons == 9)
                run.elutions.push_back(RealisticAlkane(carbons, apex - 6, branchedLoss, 300'000));
        }
        for (test::Elution& elution : run.elutions)
            std::erase_if(elution.peaks, [lowestMz](const auto& peak) { return peak.first < lowestMz; });
        const Calibration calibration = CalibrateByAlkanes(Deconvolve(test::Record(run.Scans()), {}));
        ASSERT_EQ(calibration.Points().size(), times.size());
        for (std::size_t i = 0; i < times.size(); ++i) {
            EXPECT_EQ(calibration.Points()[i].retentionIndex, 100.0 * (5 + static_cast<int>(i)));
            EXPECT_NEAR(calibration.Points()[i].retentionTime, times[i], 0.02) << calibration.Points()[i].compound;
        }
    }
}

TEST(Calibration, InterpolatesAndContinuesBeyondItsEnds) {
    const test::TempFolder folder;
    const auto calibration = Calibration::Read(folder.Write("a.CAL", "# by hand\n10 1000\n\n12\t1100 C11\n13 1300\n"));
    for (const auto& [time, index] : {std::pair{11.0, 1050}, {12.5, 1200}, {8, 900}, {14, 1500}, {-20, 1}})
        EXPECT_EQ(calibration.IndexAt(time), index) << time;
    for (const char* wrong : {"", "10 1000\n", "10 1000\n9 1100\n", "10 1000\n11 900\n", "10 1000\n11 1100\nC12\n"})
        EXPECT_THROW(Calibration::Read(folder.Write("b.CAL", wrong)), Error) << wrong;
}

}  // namespace
}  // namespace zarnms::dravo
