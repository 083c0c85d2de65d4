/*
 * Checks how a command line becomes named scans, and how ions are traced through a run. The second
 * test builds five small scans in memory, writes them to a temporary mzML file and extracts from
 * it four times: for the result, for a refusal, for the progress counts and for a stop by
 * exception. Scan numbers double as retention times, so the expected times can be read as scan
 * numbers.
 */
#include <gmock/gmock.h>

#include "base/error.h"
#include "sorbix/ion_chromatograms.h"
#include "support/run_files.h"
#include "support/temp_folder.h"

namespace zarnms::sorbix {
namespace {

using testing::ElementsAre;
using testing::Field;

Request Parse(const std::vector<std::string>& arguments) {
    return ParseRequest(arguments);
}

TEST(Sorbix, ReadsEachFormOfItsArguments) {
    // Names and scans are parted at "|" and matched by position: C6H6 and [M+H]+ are joined by a
    // space for scan 7, while the empty second parts leave scan 9 without a name.
    EXPECT_THAT(Parse({"a.mzML", "C6H6|", "[M+H]+|", "7|9", "XicNum=3"}).scans,
                ElementsAre(NamedScan{7, "C6H6 [M+H]+"}, NamedScan{9, ""}));
    EXPECT_THAT(Parse({"a.mzML", "PEPTIDE/2", "7"}).scans, ElementsAre(NamedScan{7, "PEPTIDE/2"}));
    EXPECT_THAT(Parse({"a.mzML", "7"}).scans, ElementsAre(NamedScan{7, ""}));
    EXPECT_THROW(Parse({"a.mzML"}), Error);
    EXPECT_THROW(Parse({"a.mzML", "seven"}), Error);
}

TEST(Sorbix, TracesEachPrecursorOnceInTheScansOfItsPolarity) {
    using formats::Polarity;
    std::vector<formats::Scan> scans;
    const auto add = [&](Polarity polarity, double precursor, double intensity) {
        const int number = static_cast<int>(scans.size()) + 1;
        scans.push_back({.number = number,
                         .msLevel = precursor > 0 ? 2 : 1,
                         .retentionTime = 1.0 * number,
                         .polarity = polarity,
                         .precursorMz = precursor,
                         .mz = {195.0877, 300},
                         .intensities = {intensity, 9000}});
    };
    add(Polarity::Positive, 0, 100);
    add(Polarity::Positive, 195.0877, 1);
    add(Polarity::Negative, 0, 5000);
    add(Polarity::Positive, 0, 700);
    add(Polarity::Positive, 195.0878, 1);
    const test::TempFolder folder;
    const auto file = folder.Write("run.mzML", test::ToMzMl(scans));

    // The precursors of scans 2 and 5 differ by 0.0001 and come back as one ion, which takes its
    // name from scan 5 because scan 2 has none.
    const std::vector<IonChromatogram> ions = ExtractIonChromatograms({file, {{2, ""}, {5, "caffeine"}}, {}});
    ASSERT_EQ(ions.size(), 1);
    EXPECT_EQ(ions[0].name, "caffeine");
    EXPECT_THAT(ions[0].spectrumTimes, ElementsAre(2, 5));
    // The points come from scans 1 and 4. The 5000 of scan 3 is of the other polarity, and the
    // 9000 of each scan belongs to m/z 300.
    EXPECT_THAT(ions[0].trace,
                ElementsAre(Field(&kelpa::TracePoint::intensity, 100), Field(&kelpa::TracePoint::intensity, 700)));
    // Scan 4 has no precursor to trace.
    EXPECT_THROW(ExtractIonChromatograms({file, {{4, ""}}, {}}), Error);

    // The window that tells of a long reading hears of each scan, and its Cancel stops the reading there.
    std::vector<int> counts;
    ExtractIonChromatograms({file, {{2, ""}}, {}}, [&](int scans) { counts.push_back(scans); });
    EXPECT_THAT(counts, ElementsAre(1, 2, 3, 4, 5));
    struct Stop {};
    counts.clear();
    EXPECT_THROW(ExtractIonChromatograms({file, {{2, ""}}, {}},
                                         [&](int scans) {
                                             counts.push_back(scans);
                                             if (scans == 2)
                                                 throw Stop();
                                         }),
                 Stop);
    EXPECT_THAT(counts, ElementsAre(1, 2));
}

}  // namespace
}  // namespace zarnms::sorbix
