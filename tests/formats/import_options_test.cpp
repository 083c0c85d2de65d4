/*
 * Feeds small peak lists and entries to the readers under different ImportOptions and compares the
 * spectra that come back. A text goes through ReadFirst or SpectrumFile::Read, and the peaks are
 * compared as PeakText renders them, scaled so that the strongest has 999. Some spectra are
 * written with ToMsp and read a second time, to show that an option leaves nothing behind that a
 * later import would misread. The last test calls ToIntegerPeaks directly.
 */
#include <gmock/gmock.h>

#include "base/error.h"
#include "base/numbers.h"
#include "text_spectra.h"

namespace zarnms::formats {
namespace {

TEST(ImportOptions, ShapeThePeaks) {
    // The strongest peak, 200, becomes 999, so 30 becomes 30 * 999 / 200 = 149.85. The first two
    // peaks lie close enough to merge once m/z is rounded, and 300.25 shows which way a half goes.
    const std::string peaks = "100.004 10; 100.001 30; 200.6 200; 300.25 1";
    const std::string precursor = "PrecursorMZ: 301.12345\n";
    using enum WithoutPrecursor;
    const struct {
        std::string header;
        ImportOptions options;
        const char* expected;
    } cases[] = {
        {"", {}, "100.001 149.85, 100.004 49.95, 200.6 999, 300.25 5"},
        {"", {.withoutPrecursor = Nominal}, "100 200, 201 999, 300 5"},
        {"", {.withoutPrecursor = Nominal, .mzFactor = 0.999}, "100 200, 200 999, 300 5"},
        {"", {.withoutPrecursor = Nominal, .mzOffset = -1}, "99 200, 200 999, 299 5"},
        {"", {.withoutPrecursor = Nominal, .relativeThreshold = 0.2}, "100 200, 201 999"},
        {"", {.absoluteThreshold = 30}, "100.001 149.85, 200.6 999"},
        {"",
         {.withoutPrecursor = Accurate, .productDecimals = 0, .noPrecursorDecimals = 2},
         "100 199.8, 200.6 999, 300.25 5"},
        {precursor,
         {.withoutPrecursor = Nominal, .productDecimals = 1, .noPrecursorDecimals = 4},
         "100 199.8, 200.6 999, 300.3 5"},
    };
    // The relative threshold sees merged peaks: 10 + 30 = 40 is exactly 0.2 of 200 and stays,
    // where neither part would alone. The absolute one counts in the file's own intensities and
    // also keeps a peak that equals it. In the last case the precursor makes productDecimals
    // apply, although withoutPrecursor says Nominal.
    for (const auto& [header, options, expected] : cases)
        EXPECT_EQ(PeakText(ReadFirst("a.msp", header + peaks, options)), expected);
}

TEST(ImportOptions, ShapeTheFields) {
    const Spectrum tandem =
        ReadFirst("a.msp", "Synon: B\nPrecursorMZ: 343.07,191.05613\nRI: 986,97\n41 1",
                  {.synonyms = false, .precursorDecimals = 2, .unspecifiedColumn = ColumnType::Polar});
    // Of the two precursors the last becomes precursorMz, while the tag keeps both, each rounded
    // to two decimals. The index 986,97 has a decimal comma and rounds to 987.
    EXPECT_TRUE(tandem.synonyms.empty());
    EXPECT_EQ(tandem.precursorMz, 191.06);
    EXPECT_EQ(tandem.tags.Get(Tag::PrecursorMz), "343.07,191.06");
    EXPECT_THAT(tandem.retentionIndexes, testing::ElementsAre(RetentionIndex{ColumnType::Polar, 987}));

    // Rounded to whole numbers, a list of two precursors must not turn into one m/z with a decimal comma.
    for (const char* list : {"343,191.4", "0,12345.6"}) {
        const Spectrum whole =
            ReadFirst("a.msp", std::string("PrecursorMZ: ") + list + "\n41 1", {.precursorDecimals = 0});
        const Spectrum again = ReadFirst("again.msp", ToMsp(whole));
        EXPECT_EQ(again.precursorMz, whole.precursorMz) << list;
        EXPECT_EQ(again.tags.Get(Tag::PrecursorMz), whole.tags.Get(Tag::PrecursorMz)) << list;
    }

    const ImportOptions inSourceOptions{.requirePeaks = false, .withoutPrecursor = WithoutPrecursor::InSource};
    const Spectrum inSource = ReadFirst("a.msp", "41 1", inSourceOptions);
    EXPECT_TRUE(inSource.IsAccurate());
    EXPECT_EQ(inSource.SpectrumType(), "ms1");
    // A structure without peaks, as an SD record of a structure alone is exported, was measured by no scan at all.
    const Spectrum structure = ReadFirst("a.msp", "Name: Ethanol\nSMILES: CCO\nNum Peaks: 0\n", inSourceOptions);
    EXPECT_EQ(structure.SpectrumType(), "");
    // Reading with the same options again must not add a spectrum type to the structure, so the
    // tags are compared whole.
    EXPECT_EQ(ReadFirst("again.msp", ToMsp(structure), inSourceOptions).tags, structure.tags);
}

TEST(ImportOptions, AnEntryWithoutAPeakThatShowsInTheRangeOfMzIsRefused) {
    const struct {
        std::string peaks;
        ImportOptions options;
        const char* outcome;
    } cases[] = {
        {"0 999", {.requirePeaks = false}, "no peak lies between m/z 1 and 1000000"},
        {"0.4 999; 0.6 10",
         {.requirePeaks = false, .withoutPrecursor = WithoutPrecursor::Accurate},
         "no peak lies between m/z 1 and 1000000"},
        {"5 999; 8 10", {.requirePeaks = false, .mzOffset = -10}, "no peak lies between m/z 1 and 1000000"},
        // Trace peaks alone would come in as a spectrum that shows nothing; beside a peak they stay.
        {"41 0; 43 0", {.requirePeaks = false}, "every peak has intensity 0"},
        {"41 0; 43 20", {}, "A: 41 0, 43 999"},
        // A peak outside the range goes where others remain, and a threshold that takes them all is told by the
        // program, which knows its options.
        {"0 999; 41 10", {}, "A: 41 999"},
        {"41 10; 43 20", {.requirePeaks = false, .absoluteThreshold = 100}, "A: "},
    };
    // The range is checked after the options have moved the peaks: with an offset of -10, m/z 5
    // and 8 become -5 and -2. The prefix "A: " tells an entry read with no peaks left from one
    // refused with a message.
    for (const auto& [peaks, options, outcome] : cases) {
        const SpectrumFile file("a.msp", "Name: A\n" + peaks + "\n");
        std::string read;
        try {
            read = "A: " + PeakText(file.Read(0, options));
        } catch (const Error& error) {
            read = error.what();
        }
        EXPECT_EQ(read, outcome) << peaks;
    }
}

TEST(ImportOptions, AnEnormousRetentionTimeStaysANumber) {
    const Spectrum spectrum = ReadFirst("a.msp", "Name: A\nRTInSeconds: 1e308\n41 10\n");
    // The field holds text in minutes, so it must parse back as a number even at 1e308 seconds.
    const auto minutes = ParseNumber<double>(spectrum.experimental.Get(Experimental::RetentionTime));
    ASSERT_TRUE(minutes) << spectrum.experimental.Get(Experimental::RetentionTime);
    EXPECT_DOUBLE_EQ(*minutes, 1e308 / 60);
}

TEST(IntegerPeaks, OfTooManyTheWeakestGo) {
    std::vector<AccuratePeak> raw;
    for (int mz = 1; mz <= 1000; ++mz)
        raw.push_back({1.0 * mz, 1.0 * mz});
    // Intensity equals m/z here, so the weakest are the lowest: 201 to 1000 remain. Scaling by 999
    // / 1000 turns 201 into 200.799, which rounds back to 201.
    const std::vector<Peak> peaks = ToIntegerPeaks(raw);
    ASSERT_EQ(peaks.size(), maxIntegerPeaks);
    EXPECT_EQ(peaks.front(), (Peak{201, 201}));
    EXPECT_EQ(peaks.back(), (Peak{1000, 999}));
}

}  // namespace
}  // namespace zarnms::formats
