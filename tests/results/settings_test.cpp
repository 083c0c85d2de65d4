/*
 * Checks how the results settings are read from a profile, written back and turned into parameters
 * for a run. Each test fills its own settings object, either from profile text or by setting
 * fields directly, and then reads the fields, the saved text or the output of RunParams. Loading
 * replaces unusable values one by one, so a bad entry does not cost the good ones beside it.
 */
#include <gtest/gtest.h>

#include "common/view/result_columns.h"
#include "deconv/model/results_settings.h"
#include "deconv/model/runs/run_record.h"
#include "platform/profile.h"

namespace zarnms {
namespace {

TEST(ResultsSettings, ReplacesWhatIsOutOfRange) {
    DravoResultsSettings settings;
    // Merge Ind=8 falls back to a window of 2 seconds, held in minutes as 2.0 / 60, and the
    // splitter 1.5 to 0.75. The penalty rate 5 and AnalType=4 are in range and must survive.
    settings.LoadFromProfile(
        Profile::Parse("[Dravo Results]\nNum Scans=101\nMerge Ind=8\nRI Penalty Rate=5\n"
                       "Ab Threshold Ind=11\nResult Splitter=1.5\nHighlight Filter=-1\nAnalType=4\nRI Tolerance=-5\n"));
    EXPECT_EQ(settings.combinedScans, 0);
    EXPECT_DOUBLE_EQ(settings.MergeWindow(), 2.0 / 60);
    EXPECT_EQ(settings.riPenaltyRate, 5);
    EXPECT_EQ(settings.GetAbThreshold(), 0);
    EXPECT_EQ(settings.resultFraction, 0.75);
    EXPECT_EQ(settings.highlight, 0);
    EXPECT_EQ(settings.riTolerance, DeconvParams().riTolerance) << "a negative window would fail the run";
    EXPECT_EQ(static_cast<int>(settings.analysis), 4);
    // 4 was the last accepted analysis: 5 gives WithCalibration, not the 4 left by the first load.
    settings.LoadFromProfile(Profile::Parse("[Dravo Results]\nAnalType=5\n"));
    EXPECT_EQ(settings.analysis, EiAnalysis::WithCalibration);
}

TEST(ResultsSettings, KeepColumnWidthsByColumnId) {
    DravoResultsSettings settings;
    // The leading 3 counts the widths, which belong to ids 0, 1 and 2. Id 0 has no slot, so 40 is
    // dropped and widths[0] holds the 50 of id 1. Saving writes 0 in its place.
    settings.LoadFromProfile(Profile::Parse("[Dravo Results]\nColumn=3 40 50 60\n"));
    EXPECT_EQ(settings.columns.widths[static_cast<int>(ResultColumn::Number) - 1], 50);
    EXPECT_EQ(settings.columns.widths[1], 60);
    EXPECT_EQ(settings.columns.widths[2], 0);
    Profile profile;
    settings.SaveToProfile(profile);
    EXPECT_TRUE(profile.GetString("Dravo Results", "Column").startsWith("101 0 50 60 0 "));
}

TEST(ResultsSettings, ComeBackFromTheProfile) {
    DravoResultsSettings saved;
    saved.RememberLoadedRun({.inputPath = "/my runs/a.cdf",
                             .resultName = "a",
                             .analysis = EiAnalysis::WithEstimation,
                             .highResolution = true});
    // The stored number is one less than the scans combined: 19 gives 20 in a high resolution run,
    // while the low resolution run below gets its own maximum.
    saved.combinedScans = saved.combinedScansHiRes = 19;
    saved.columns.widths[2] = 60;
    saved.views.chromatogram.ticAxis = AxisScale::Log;
    Profile profile;
    saved.SaveToProfile(profile);

    DravoResultsSettings read;
    read.LoadFromProfile(Profile::Parse(profile.ToText()));
    EXPECT_EQ(read.hiResInput, "/my runs/a.cdf");
    EXPECT_EQ(read.analysis, EiAnalysis::WithEstimation);
    EXPECT_EQ(read.columns, saved.columns);
    EXPECT_EQ(read.views.chromatogram.ticAxis, AxisScale::Log);
    EXPECT_EQ(read.RunParams(true), (HiResParams{.combineScans = 20, .minMz = 40}));
    EXPECT_EQ(read.RunParams(false), (DeconvParams{.combineScans = DeconvParams::maxLowResCombinedScans}));
}

TEST(ResultsSettings, AScanDirectionBeyondTheListRunsAndIsReportedAsHighToLow) {
    // RunDravo takes any direction but none and low to high as high to low, and the run's options say so.
    for (const auto& [stored, run, reported] :
         {std::tuple(5, -1, "High to Low"), std::tuple(-3, -1, "High to Low"), std::tuple(-1, -1, "High to Low"),
          std::tuple(0, 0, "None"), std::tuple(1, 1, "Low to High")}) {
        DravoResultsSettings settings;
        // Set directly, so that the value reaches RunParams without passing through the loading of
        // a profile.
        settings.scanDirection = stored;
        const DeconvParams params = settings.RunParams(false);
        EXPECT_EQ(params.scanDirection, run) << stored;
        const QString options = FormatRunOptions({.deconvolution = params, .optionsValid = true});
        EXPECT_TRUE(options.contains(QString("Scan direction: \t\t %1\r\n").arg(reported))) << stored;
    }
}

}  // namespace
}  // namespace zarnms
