/*
 * Checks that the compounds put into a simulated run come out again as separate components, with
 * the right times, spectra and flags. A test describes elutions by their peaks, apex, height and
 * width, turns them into scans, may damage or thin out those scans, and passes the recording to
 * the deconvolution. The components come back in order of time, so tests address them by index.
 * Other tests vary one setting on the same run and compare the number of components, or read
 * recordings from files, among them a real one that is skipped where the data is absent.
 */
#include "dravo/deconvolution.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "dravo/recovery.h"
#include "formats/spectrum_file.h"
#include "support/locations.h"
#include "support/run_files.h"
#include "support/temp_folder.h"

namespace zarnms::dravo {
namespace {

using test::Elution;
using test::SimulatedRun;
using testing::SizeIs;
using Peaks = std::vector<std::pair<double, double>>;

// Pairs of mass and intensity, the strongest peak being 999. Masses 39 and 91 occur in all three
// spectra, so neighbours among them have ions to share out, while 92, 43 and 30 each mark a single
// compound. Changing a value changes the ratios that the tests expect.
const Peaks toluene{{39, 110}, {51, 60}, {63, 70}, {65, 120}, {89, 40}, {91, 999}, {92, 620}, {93, 45}};
const Peaks ketone{{39, 80}, {43, 999}, {58, 500}, {71, 150}, {85, 90}, {91, 200}, {100, 120}, {285, 100}};
const Peaks amine{{30, 999}, {39, 150}, {56, 200}, {72, 300}, {91, 300}, {101, 100}};

// Uses the default mass axis. Tests that need accurate masses, separate polarities or the notes
// call the deconvolution themselves.
std::vector<Component> ComponentsOf(const SimulatedRun& run, const Settings& settings = {}) {
    return Deconvolve(test::Record(run.Scans()), settings);
}

// Compares masses exactly, which suits the whole-numbered masses of the spectra above. With
// measured masses it would miss the peak and give 0, so the accurate-mass tests look at the peaks
// by index instead.
double IntensityAt(const Component& component, double mz) {
    const auto peak = std::ranges::find(component.peaks, mz, &formats::ComponentPeak::mz);
    return peak == component.peaks.end() ? 0 : peak->intensity;
}

TEST(Deconvolution, SharesAnIonBetweenTwoCompoundsAndTakesOffTheBackground) {
    const SimulatedRun run{{{toluene, 100}, {ketone, 102.5}}};
    const std::vector<Component> found = ComponentsOf(run);
    ASSERT_THAT(found, SizeIs(2));
    // Toluene's base peak has the full height of 100,000. The ketone's share of mass 91 is 200/999
    // of the same height, about 20,000.
    EXPECT_NEAR(IntensityAt(found[0], 91), 100'000, 3000);
    EXPECT_NEAR(IntensityAt(found[1], 91), 20'000, 2000);
    // Mass 43 belongs to the ketone alone, 92 to toluene alone, and 207 to neither, so it could
    // only come from the background. A zero sum means that none of them leaked into the wrong
    // component.
    EXPECT_EQ(IntensityAt(found[0], 43) + IntensityAt(found[0], 207) + IntensityAt(found[1], 92), 0);

    const formats::ComponentDescription& first = found[0].description;
    EXPECT_NEAR(first.retentionTime, run.MinutesAt(100), 0.001);
    // Apexes count scans from 0 and scan numbers from 1, so the apex at 100 is scan 101.
    EXPECT_EQ(std::tuple(first.number, first.scan, first.firstScan, first.lastScan), std::tuple(1, 101, 96, 106));
    EXPECT_NEAR(found[0].widthInSeconds, 2.5, 0.1);
    // Toluene's peaks add up to 2064, and 2064/999 of 100,000 is about 206,600. A Gaussian's area
    // is its height times its width at half height times 1.0645, which gives about 550,000.
    EXPECT_NEAR(first.abundance, 206'600 * 2.5 * 1.0645, 15'000);
    EXPECT_NEAR(first.purity, 65, 3);
}

TEST(Deconvolution, BridgesScansThatTheDataSystemLost) {
    const SimulatedRun run{{{toluene, 100}, {ketone, 102.5}, {amine, 150}}};
    const std::vector<Component> whole = ComponentsOf(run);
    ASSERT_THAT(whole, SizeIs(3));
    // The file holds the lost scans without points, one or a few in a row: at toluene's top, and on the amine's flank.
    for (const std::size_t lost : {1, 2, 3, 5}) {
        SCOPED_TRACE(lost);
        std::vector<formats::Scan> scans = run.Scans();
        std::vector<formats::Scan> leftOut = scans;
        // The later gap comes first, because erasing from leftOut moves the scans behind it; begun
        // at 100, the second erase would hit the wrong scans. Position 100 is toluene's apex, and
        // 152 lies just past the amine's at 150.
        for (const std::size_t first : {152, 100}) {
            const auto begin = static_cast<std::ptrdiff_t>(first);
            const auto end = begin + static_cast<std::ptrdiff_t>(lost);
            std::for_each(scans.begin() + begin, scans.begin() + end, [](formats::Scan& scan) {
                scan.mz.clear();
                scan.intensities.clear();
            });
            leftOut.erase(leftOut.begin() + begin, leftOut.begin() + end);
        }
        const std::vector<Component> found = Deconvolve(test::Record(scans), {});
        ASSERT_THAT(found, SizeIs(3));
        // The tolerance grows with the gap and is turned from scans into minutes by the difference
        // of two times: one lost scan allows 1.1 scans, five allow 3.1.
        for (std::size_t i = 0; i < found.size(); ++i) {
            // The top of toluene's peak is known only from the scans beside it.
            EXPECT_NEAR(found[i].description.retentionTime, whole[i].description.retentionTime,
                        run.MinutesAt(0.6 + 0.5 * static_cast<double>(lost)) - run.MinutesAt(0))
                << i;
        }
        // Ratios within a spectrum are compared rather than heights, as the top itself is lost:
        // 620/999 is 0.62 for toluene and 300/999 is 0.3 for the amine.
        EXPECT_NEAR(IntensityAt(found[0], 92) / IntensityAt(found[0], 91), 0.62, 0.05);
        EXPECT_NEAR(IntensityAt(found[2], 72) / IntensityAt(found[2], 30), 0.3, 0.05);

        // A file that leaves them out altogether tells of them only by the times of the scans around them. Taken as
        // adjacent, those scans squeezed toluene's peak and the amine's, which then lay wider in time.
        std::vector<std::string> notes;
        const std::vector<Component> fromTimes = Deconvolve(test::Record(leftOut), {}, {}, &notes);
        // Two gaps of the same length were cut, hence twice the number, reported together in a
        // single note.
        EXPECT_THAT(notes, testing::ElementsAre(fmt::format(
                               "Scans left out of the file, bridged from the scans beside them: {}", 2 * lost)));
        ASSERT_THAT(fromTimes, SizeIs(3));
        for (std::size_t i = 0; i < found.size(); ++i) {
            const auto& [expected, got] = std::pair(found[i].description, fromTimes[i].description);
            // The tolerance is next to nothing on purpose: scans without points and scans left out
            // must lead to the same result, not merely to a similar one.
            EXPECT_NEAR(got.retentionTime, expected.retentionTime, 1e-9) << i;
            EXPECT_NEAR(fromTimes[i].widthInSeconds, found[i].widthInSeconds, 1e-9) << i;
            EXPECT_EQ(got.scan, expected.scan) << i;
            // Of the scans that the file holds, the nearest.
            for (const auto& [number, within] :
                 {std::pair(got.firstScan, expected.firstScan), std::pair(got.lastScan, expected.lastScan)}) {
                // The bridged scans have no number in the file, so a component that begins or ends
                // on one must name a scan that exists. It may then differ from the expected number
                // by at most the length of the gap.
                EXPECT_NE(std::ranges::find(leftOut, number, &formats::Scan::number), leftOut.end()) << i;
                EXPECT_LE(std::abs(number - within), static_cast<int>(lost)) << i;
            }
            EXPECT_NEAR(IntensityAt(fromTimes[i], 91), IntensityAt(found[i], 91), 1e-3 * IntensityAt(found[i], 91));
        }
    }
}

// A file of a few scans between long gaps is no run of lost scans: bridged, each gap would add scans by the hundred.
TEST(Deconvolution, PutsBackNoMoreScansThanTheFileHolds) {
    const SimulatedRun run{.scanCount = 2000};
    // With 160 kept, the gaps are ten scans long and 110 are missing against 1890 held, so they
    // are put back. With 20 kept, the file holds 240 scans and lacks 1650, so nothing is bridged.
    for (const auto& [kept, bridged] : {std::pair(160, true), std::pair(20, false)}) {
        SCOPED_TRACE(kept);
        std::vector<formats::Scan> scans = run.Scans();
        // Of every 170 scans, the first `kept`.
        std::erase_if(scans, [&](const formats::Scan& scan) { return (scan.number - 1) % 170 >= kept; });
        const std::optional<Recording> whole = WithLeftOutScans(test::Record(scans));
        ASSERT_EQ(whole.has_value(), bridged);
        // Every scan of the run again.
        if (whole) {
            // The run's last scan, 2000, is itself kept, since 1999 % 170 is 129. No scans are
            // missing after the end, where there would be nothing to bridge to.
            EXPECT_EQ(whole->scans.size(), 2000U);
        }
    }
}

TEST(Deconvolution, PartsTheRunWhereItRecordedNothingForLong) {
    // A run paused, or two runs joined: no ion is seen for far longer than a peak takes to pass, and the ions of the
    // air and the bleed end and begin at once, which is no compound. The scans of the pause may be in the file
    // without points, or not at all.
    const SimulatedRun run{
        .elutions = {{toluene, 100}, {ketone, 102.5}, {amine, 300}}, .scanCount = 400, .background = 30'000};
    // The undisturbed run is the reference: a pause must change neither the number of components
    // nor their scans and times.
    const std::vector<Component> whole = ComponentsOf(run);
    ASSERT_THAT(whole, SizeIs(3));
    for (const bool inTheFile : {true, false}) {
        SCOPED_TRACE(inTheFile);
        std::vector<formats::Scan> scans = run.Scans();
        // Positions 180 to 239 fall silent, between the ketone at 102.5 and the amine at 300, so
        // either part holds compounds of its own.
        const auto pause = scans.begin() + 180;
        if (inTheFile) {
            std::for_each(pause, pause + 60, [](formats::Scan& scan) {
                scan.mz.clear();
                scan.intensities.clear();
            });
        } else {
            scans.erase(pause, pause + 60);
        }
        // The user is told, with the times of the last scan before and the first after, in minutes.
        std::vector<std::string> notes;
        const std::vector<Component> found = Deconvolve(test::Record(scans), {}, {}, &notes);
        EXPECT_THAT(notes, testing::ElementsAre(fmt::format(
                               "Nothing recorded from {:.2f} to {:.2f} min, a pause: the parts before and after were "
                               "deconvolved as runs of their own",
                               run.MinutesAt(179), run.MinutesAt(240))));
        ASSERT_THAT(found, SizeIs(3));
        for (std::size_t i = 0; i < found.size(); ++i) {
            // The parts are deconvolved apart, but the numbers run on from one to the next, so the
            // amine after the pause is 3 and not 1.
            EXPECT_EQ(found[i].description.number, static_cast<int>(i) + 1);
            EXPECT_EQ(found[i].description.scan, whole[i].description.scan) << i;
            EXPECT_NEAR(found[i].description.retentionTime, whole[i].description.retentionTime, 0.001) << i;
        }
    }
}

TEST(Deconvolution, BeginsTheRunAtItsFirstScanWithPoints) {
    // A solvent delay leaves the first scans without points, and a run may end so too. The air and the bleed then
    // begin at once, which is no compound.
    const SimulatedRun run{.elutions = {{toluene, 100}, {ketone, 102.5}, {amine, 150}}, .background = 30'000};
    const std::vector<Component> whole = ComponentsOf(run);
    ASSERT_THAT(whole, SizeIs(3));
    std::vector<formats::Scan> scans = run.Scans();
    for (std::size_t scan = 0; scan < scans.size(); ++scan) {
        // The scans from 30 to 184 keep their points, which leaves the three compounds, at 100 to
        // 150, well inside. Emptied scans stay in place, so scan numbers remain comparable with
        // the whole run.
        if (scan >= 30 && scan < 185)
            continue;
        scans[scan].mz.clear();
        scans[scan].intensities.clear();
    }
    const std::vector<Component> found = Deconvolve(test::Record(scans), {});
    ASSERT_THAT(found, SizeIs(3));
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].description.scan, whole[i].description.scan) << i;
        EXPECT_NEAR(found[i].description.retentionTime, whole[i].description.retentionTime, 0.001) << i;
    }
}

TEST(Deconvolution, FindsNothingInNoiseOrInTooFewScans) {
    // The runs hold no elutions. The first three lengths are too short for a peak; the long one
    // gives chance many opportunities to look like one.
    for (const int scanCount : {1, 2, 3, 5000})
        EXPECT_THAT(ComponentsOf({.scanCount = scanCount}), SizeIs(0)) << scanCount;
}

TEST(Recording, RefusesARunOfOneScanOrWithoutPoints) {
    // Either would give no component, as though the run held no compound.
    const test::TempFolder folder;
    std::vector<formats::Scan> scans = SimulatedRun{{{toluene, 100}}}.Scans();
    // The message starts with the path in the temporary folder, which differs between runs, so
    // only its end is compared.
    EXPECT_THAT(
        [&] {
            ReadRecording(folder.Write("one.cdf", test::ToNetCdf({scans.data(), 1})));
        },
        testing::ThrowsMessage<Error>(testing::EndsWith("one.cdf holds a single full scan, and so no chromatogram")));
    // The scans remain in the list, so this file has the usual number of full scans and must be
    // refused for lacking points, not for being short.
    for (formats::Scan& scan : scans) {
        scan.mz.clear();
        scan.intensities.clear();
    }
    EXPECT_THAT(
        [&] { ReadRecording(folder.Write("empty.mzML", test::ToMzMl(scans))); },
        testing::ThrowsMessage<Error>(testing::EndsWith("empty.mzML holds no points in any of its 200 full scans")));
}

TEST(Deconvolution, KeepsAwkwardPeaksWhole) {
    const std::vector<std::pair<const char*, SimulatedRun>> cases{
        {"tailing", {{{toluene, 300, 2e6, 5, 0.3}}}},
        {"saturated", {.elutions = {{toluene, 300, 8e6}}, .ceiling = 1e6}},
        {"broad", {{{toluene, 300, 1e5, 60}}}},
        {"weak and broad", {{{toluene, 300, 3000, 30}}}},
        {"narrow", {{{toluene, 300.4, 1e6, 1.5}}}},
        {"overloaded", {{{toluene, 288, 1e6}, {toluene, 292, 1e6}, {toluene, 296, 9e5}, {toluene, 300, 1.3e6}}}},
        {"without background", {.elutions = {{toluene, 300}}, .background = 0}},
    };
    // Taken by value, as each run is lengthened and given three more compounds. Two of them come
    // before the awkward peak and one after, so it is found[2] of four; a peak split in two or
    // lost would change the count.
    for (auto [name, run] : cases) {
        run.scanCount = 700;
        run.elutions.insert(run.elutions.end(), {{amine, 40}, {ketone, 70}, {amine, 620}});
        const std::vector<Component> found = ComponentsOf(run);
        ASSERT_THAT(found, SizeIs(4)) << name;
        EXPECT_NEAR(found[2].description.scan, 301, 2) << name;
        // 120/999 is 0.12. In the saturated case mass 91 would reach 8,000,000 but is cut at
        // 1,000,000, while 65 stays just below at about 961,000. The ratio at the top would be
        // near 1, so the right one cannot be read there.
        EXPECT_NEAR(IntensityAt(found[2], 65) / IntensityAt(found[2], 91), 0.12, 0.02) << name;
    }
}

TEST(Deconvolution, FindsAnIsomerThatIsOnlyAShoulder) {
    for (const double apex : {94.2, 105.8, 106.5}) {
        const std::vector<Component> found = ComponentsOf({{{toluene, 100}, {toluene, apex, 35'000}, {amine, 40}}});
        ASSERT_THAT(found, SizeIs(3)) << apex;
        // The amine at 40 is found[0]. A shoulder before 100 comes next, at index 1, and pushes
        // the main peak to 2; one after it takes index 2 itself.
        EXPECT_NEAR(IntensityAt(found[apex < 100 ? 1 : 2], 91), 35'000, 5000) << apex;
    }
}

TEST(Deconvolution, TakesAHumpInTheBleedForBackground) {
    const Peaks bleed{{73, 250}, {207, 999}, {208, 200}, {281, 330}};
    // The hump is wider than the broad toluene peak that has to be kept in the test of awkward
    // peaks, but it consists of bleed ions, so the three compounds must remain the only
    // components.
    const SimulatedRun run{.elutions = {{toluene, 100}, {amine, 200}, {ketone, 300}, {bleed, 850, 8000, 70}},
                           .scanCount = 1000,
                           .background = 30'000};
    EXPECT_THAT(ComponentsOf(run), SizeIs(3));
}

TEST(Deconvolution, MeasuresTheNoiseOfARunWithoutBackground) {
    SimulatedRun run{.scanCount = 2100, .noise = 12, .background = 0, .threshold = 1};
    // The spacing of 50.1 moves the apex by a tenth of a scan from one peak to the next, so the
    // tops fall at varied places between scans. The last lies at 2004, inside the 2100 scans.
    for (int i = 1; i <= 40; ++i)
        run.elutions.push_back({i % 2 == 0 ? toluene : ketone, 50.1 * i, 1e5, 8});
    EXPECT_THAT(ComponentsOf(run), SizeIs(40));
}

TEST(Deconvolution, CombinesTheScansOfAFastInstrument) {
    const SimulatedRun run{.elutions = {{toluene, 500, 1e4, 40}, {ketone, 525, 1e4, 40}}, .scanCount = 2000};
    EXPECT_NEAR(RecommendCombinedScans(test::Record(run.Scans()), {}), 8, 1);
    const std::vector<Component> found = ComponentsOf(run);
    ASSERT_THAT(found, SizeIs(2));
    // The result names a scan of the file, 525 + 1, although scans were combined; counted in
    // groups of eight it would be near 66.
    EXPECT_NEAR(found[1].description.scan, 526, 2);
}

TEST(Deconvolution, ResolutionDecidesHowCloseTwoComponentsMayLie) {
    const SimulatedRun run{{{toluene, 100}, {amine, 101.4}}};
    // The apexes lie 1.4 scans apart, close enough for the setting alone to decide whether they
    // are one component or two.
    EXPECT_THAT(ComponentsOf(run, {.resolution = Level::High}), SizeIs(2));
    EXPECT_THAT(ComponentsOf(run, {.resolution = Level::Low}), SizeIs(1));
}

TEST(Deconvolution, SensitivityDecidesAboutTraces) {
    const SimulatedRun run{{{ketone, 50, 400}, {amine, 100, 3000}, {toluene, 150}}};
    // The heights are 400, 3000 and the usual 100,000. A higher level asks more of a peak, so the
    // count falls from three to one as the level rises from 0 to 7.
    EXPECT_THAT(ComponentsOf(run, {.sensitivity = SensitivityOfLevel(0)}), SizeIs(3));
    EXPECT_THAT(ComponentsOf(run, {.sensitivity = SensitivityOfLevel(3)}), SizeIs(2));
    EXPECT_THAT(ComponentsOf(run, {.sensitivity = SensitivityOfLevel(7)}), SizeIs(1));
}

TEST(Deconvolution, WidthAndCombinedScansSmoothAwayNarrowDetail) {
    const SimulatedRun run{{{toluene, 100, 1e5, 3}, {toluene, 105, 1e5, 3}}};
    EXPECT_THAT(ComponentsOf(run), SizeIs(2));
    // The peaks are five scans apart and three wide. Expecting a width of 40, or adding up four
    // scans at a time, blurs the dip between them, so that one component remains.
    EXPECT_THAT(ComponentsOf(run, {.componentWidth = 40}), SizeIs(1));
    EXPECT_THAT(ComponentsOf(run, {.combinedScans = 4}), SizeIs(1));
}

TEST(Deconvolution, AdjacentSubtractionTakesOffThatManyNeighbours) {
    const Peaks far{{60, 999}, {73, 500}, {120, 400}, {39, 900}};
    const SimulatedRun run{{{toluene, 100}, {amine, 102.5}, {far, 105, 3e5}}};
    // Masses 30 and 60 are absent from toluene and come from the amine and from the third
    // compound, so their sum measures what the neighbours leave in the first component. The limit
    // of 500 is half a percent of toluene's base peak.
    const auto foreign = [&](AdjacentSubtraction subtraction) {
        const Component first = ComponentsOf(run, {.adjacentSubtraction = subtraction}).at(0);
        return IntensityAt(first, 30) + IntensityAt(first, 60);
    };
    EXPECT_LT(foreign(AdjacentSubtraction::Two), 500);
    EXPECT_GT(foreign(AdjacentSubtraction::None), 5000);
}

TEST(Deconvolution, ShapeRequirementsDecideWhichIonsAreUncertain) {
    const SimulatedRun run{{{toluene, 100}, {{{150, 1}}, 100.8, 20'000}}};
    const auto isUncertain = [&](Level shape) {
        // Low resolution keeps the lone ion, 0.8 scans late, in toluene's component; as a
        // component of its own it could not be uncertain there. Mass 91 has the peak's own shape
        // and must stay certain at either level.
        const Component found = ComponentsOf(run, {.resolution = Level::Low, .shape = shape}).at(0);
        EXPECT_FALSE(std::ranges::find(found.peaks, 91, &formats::ComponentPeak::mz)->uncertain);
        return std::ranges::find(found.peaks, 150, &formats::ComponentPeak::mz)->uncertain;
    };
    EXPECT_TRUE(isUncertain(Level::High));
    EXPECT_FALSE(isUncertain(Level::Low));
}

TEST(Deconvolution, ScanDirectionUndoesTheSkewOfNarrowPeaks) {
    const Peaks ends{{35, 999}, {36, 300}, {290, 999}, {291, 300}};
    // The skew delays heavy ions within a scan, so 35 and 290 seem to peak at different times
    // though they belong to one compound.
    const SimulatedRun run{.elutions = {{ends, 100, 1e5, 2.5}}, .skew = 1};
    const std::vector<Component> found = ComponentsOf(run, {.scanDirection = ScanDirection::LowToHigh});
    ASSERT_THAT(found, SizeIs(1));
    EXPECT_NEAR(IntensityAt(found[0], 290) / IntensityAt(found[0], 35), 1, 0.05);
    // Correcting in the wrong direction drives the light and heavy ions further apart, until they
    // look like two compounds.
    EXPECT_THAT(ComponentsOf(run, {.scanDirection = ScanDirection::HighToLow}), SizeIs(2));
}

TEST(Deconvolution, AWrongScanDirectionDoesNoHarmWhereTheRunShowsItsSkew) {
    const Peaks ends{{35, 999}, {36, 300}, {290, 999}, {291, 300}};
    SimulatedRun run{.scanCount = 400};
    for (int i = 1; i <= 12; ++i)
        run.elutions.push_back({ends, 30.1 * i, 1e5, 2.5});
    // Twelve peaks show that the ions run together, which outweighs the setting. One peak alone,
    // as in the test before, does not.
    EXPECT_THAT(ComponentsOf(run, {.scanDirection = ScanDirection::HighToLow}), SizeIs(12));
    run.skew = 0.7;
    EXPECT_THAT(ComponentsOf(run, {.scanDirection = ScanDirection::LowToHigh}), SizeIs(12));
    // Without a direction the skew is left uncorrected, and at least one compound falls apart.
    EXPECT_GT(ComponentsOf(run).size(), 12);
}

TEST(Deconvolution, AccurateMassesTellIsobaricIonsApart) {
    const SimulatedRun run{.elutions = {{{{57.0335, 999}, {85.0284, 400}, {100.0519, 200}}, 100},
                                        {{{57.0699, 999}, {85.1012, 300}, {100.1247, 100}}, 102}},
                           .mzErrorPpm = 3};
    const Recording recording = test::Record(run.Scans());
    // Rounded to whole numbers the two spectra have the same masses: 57.0335 and 57.0699 differ by
    // 0.0364. The axis built from the recording keeps them apart, where the default one is not
    // given that chance.
    const std::vector<Component> found = Deconvolve(recording, {}, MassAxis(recording, {}));
    ASSERT_THAT(found, SizeIs(2));
    ASSERT_THAT(found[1].peaks, SizeIs(3));
    EXPECT_NEAR(found[0].peaks[0].mz, 57.0335, 0.0002);
    EXPECT_NEAR(found[1].peaks[2].mz, 100.1247, 0.0004);

    // At mass 100 an error of 500 ppm is 0.05, against 0.0003 for 3 ppm, too much to call the
    // masses accurate.
    EXPECT_FALSE(MassAxis(test::Record(SimulatedRun{.mzErrorPpm = 500}.Scans()), {}).IsAccurate());
}

TEST(Deconvolution, DeconvolvesEachPolarityApartOnItsOwnAxis) {
    // The negative ions of one compound elute with the positive ions of another, on the same scale of masses.
    const Peaks positiveIons{{57.0335, 999}, {85.0284, 400}, {100.0519, 200}};
    const Peaks negativeIons{{57.0699, 999}, {85.1012, 300}, {99.1174, 100}};
    const SimulatedRun positive{.elutions = {{positiveIons, 100}}, .mzErrorPpm = 3};
    const SimulatedRun negative{.elutions = {{negativeIons, 100}, {negativeIons, 150}}, .mzErrorPpm = 3, .seed = 2};
    const Recording recording = test::Record(test::AlternatingPolarities(positive, negative));
    ASSERT_TRUE(recording.IsOfSeveralPolarities());

    // The function is called with the scans of one polarity, so the close masses of the other
    // cannot pull its axis aside.
    const std::vector<Component> found =
        DeconvolveEachPolarity(recording, {}, [](const Recording& scans) { return MassAxis(scans, {}); });
    ASSERT_THAT(found, SizeIs(3));
    using formats::Polarity;
    // The first two compounds have the same apex, so either may come first; the test asks only
    // that their polarities differ.
    EXPECT_NE(found[0].polarity, found[1].polarity);
    EXPECT_EQ(found[2].polarity, Polarity::Negative);
    for (const Component& component : found) {
        ASSERT_TRUE(component.polarity) << component.description.number;
        const Peaks& ions = component.polarity == Polarity::Positive ? positiveIons : negativeIons;
        ASSERT_THAT(component.peaks, SizeIs(3)) << component.description.number;
        for (std::size_t i = 0; i < ions.size(); ++i)
            EXPECT_NEAR(component.peaks[i].mz, ions[i].first, 0.0005) << component.description.number;
    }
    EXPECT_EQ(std::tuple(found[0].description.number, found[2].description.number), std::tuple(1, 3));
    // Scans of the two polarities take turns, the negative ones second, so a negative apex at 150
    // is recorded half a step later.
    EXPECT_NEAR(found[2].description.retentionTime, negative.MinutesAt(150.5), 0.002);
    EXPECT_EQ(found[2].description.scan % 2, 0) << "a scan of its own polarity";
}

TEST(Deconvolution, FindsTheCompoundsOfEachPolarityOfARealRun) {
    SKIP_WITHOUT_REAL_DATA();
    const Recording recording = ReadRecording(test::RealData("runs/S30657.mzML"));
    const std::vector<Component> found =
        DeconvolveEachPolarity(recording, {}, [](const Recording& scans) { return MassAxis(scans, {}); });
    const auto count = [&](formats::Polarity polarity) {
        return std::ranges::count(found, polarity, &Component::polarity);
    };
    EXPECT_GE(count(formats::Polarity::Positive), 30);
    EXPECT_GE(count(formats::Polarity::Negative), 4);
    // Polarity is optional, and a component without one would be counted in neither group; the sum
    // rules that out.
    EXPECT_EQ(count(formats::Polarity::Positive) + count(formats::Polarity::Negative), std::ssize(found));

    // Tyrosine and adenosine as their protonated molecules, and adenine's on the flank of adenosine, where the ion
    // that adenosine gives on losing its sugar stays level from the one compound to the other. Each is certain of its
    // base peak.
    for (const auto& [minutes, mz] : {std::pair{9.22, 182.0812}, {5.69, 268.1040}, {6.06, 136.0618}}) {
        // Retention time and polarity pick out the component, not its mass, so that the base peak
        // found there is a real check. The window of 0.05 minutes is three seconds to either side.
        const auto isIt = [&](const Component& component) {
            return component.polarity == formats::Polarity::Positive &&
                   std::abs(component.description.retentionTime - minutes) < 0.05;
        };
        const auto component = std::ranges::find_if(found, isIt);
        ASSERT_NE(component, found.end()) << minutes;
        const formats::ComponentPeak base = std::ranges::max(component->peaks, {}, &formats::ComponentPeak::intensity);
        EXPECT_NEAR(base.mz, mz, 0.002) << minutes;
        EXPECT_FALSE(base.uncertain) << minutes;
        EXPECT_GT(component->description.signalToNoise, 50) << minutes;
    }
}

}  // namespace
}  // namespace zarnms::dravo
