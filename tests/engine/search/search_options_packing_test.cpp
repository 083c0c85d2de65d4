/*
 * Checks that search and retention options packed into the memory of an engine request are read
 * back with the same values. The round-trip tests fill an options value, pack it into a zeroed
 * block, read a second value from that block and compare the two field by field. Search options
 * pass through a whole request, because a presearch mass travels in its text, while retention
 * options need just the options region. The last test skips packing and writes extreme raw
 * numbers, to pin how reading treats a magnitude that an int cannot hold.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "engine/api/request_block.h"
#include "engine/api/search_conversion.h"

namespace zarnms::engine {
namespace {

// The margin is relative: a sent 15 may come back up to 0.000015 away, a sent 0.02 up to
// 0.00000002. Rounding to a float, at most about 6e-8 of the value, fits well within it. A sent 0
// would have to come back exactly.
void ExpectSameTolerance(const Tolerance& read, const Tolerance& sent) {
    // Tolerances travel as floats, nudged up so that a difference right at the limit passes.
    EXPECT_NEAR(read.value, sent.value, sent.value * 1e-6);
    EXPECT_EQ(read.units, sent.units);
}

// Compares a fixed list of fields, without the hit limit, the modification limit or the retention
// options. A new option needs a line here, or its loss in packing goes unnoticed.
void ExpectSameOptions(const SearchOptions& read, const SearchOptions& sent) {
    EXPECT_EQ(read.type, sent.type);
    EXPECT_EQ(read.presearch, sent.presearch);
    EXPECT_EQ(read.presearchMass, sent.presearchMass);
    EXPECT_EQ(read.inchiKey, sent.inchiKey);
    EXPECT_EQ(read.ranking, sent.ranking);
    EXPECT_EQ(read.limits.minimumAbundance, sent.limits.minimumAbundance);
    EXPECT_EQ(read.limits.minimumMz, sent.limits.minimumMz);
    EXPECT_EQ(read.limits.minimumIsCeiling, sent.limits.minimumIsCeiling);
    EXPECT_EQ(read.limits.maximumMz, sent.limits.maximumMz);
    EXPECT_EQ(read.molecularWeight, sent.molecularWeight);
    EXPECT_EQ(read.ubiquityCorrection, sent.ubiquityCorrection);
    EXPECT_EQ(read.tmsMode, sent.tmsMode);
    EXPECT_NEAR(read.precursorMz, sent.precursorMz, 1e-6);
    ExpectSameTolerance(read.precursorTolerance, sent.precursorTolerance);
    ExpectSameTolerance(read.ionTolerance, sent.ionTolerance);
    // ASSERT leaves this helper when just one side has a value, so the dereference below never
    // meets an empty optional. The caller goes on to its next case.
    ASSERT_EQ(read.ignoreAroundPrecursor.has_value(), sent.ignoreAroundPrecursor.has_value());
    if (sent.ignoreAroundPrecursor)
        ExpectSameTolerance(*read.ignoreAroundPrecursor, *sent.ignoreAroundPrecursor);
    EXPECT_EQ(read.matchIonMode, sent.matchIonMode);
    EXPECT_EQ(read.peptideScoring, sent.peptideScoring);
    EXPECT_EQ(read.glycanScore, sent.glycanScore);
}

// PackSearchOptions gets the options region alone, so the mass of a presearch by mass is put into
// the request's text here, 250 as "250". The InChIKey needs no such step.
SearchOptions RoundTrip(const SearchOptions& options) {
    EngineRequest request{};
    PackSearchOptions(options, request.options);
    if (options.presearch == PresearchMode::ByMass)
        SetFieldText(request.text, std::to_string(options.presearchMass));
    return ReadSearchOptions(request);
}

TEST(SearchOptionsPacking, EveryOptionValueIsReadAsItWasPacked) {
    std::vector<SearchOptions> cases;
    // Counts through the enumerators by number, so TandemHybrid must stay the last: a type added
    // after it would not be tried.
    for (int type = 0; type <= static_cast<int>(SearchType::TandemHybrid); ++type)
        cases.push_back({.type = static_cast<SearchType>(type)});
    for (const Ranking ranking : {Ranking::Reverse, Ranking::Partial})
        cases.push_back({.ranking = ranking});
    for (const TmsMode tms : {TmsMode::TmsOnly, TmsMode::NonTmsOnly})
        cases.push_back({.tmsMode = tms});
    for (const SearchType type : {SearchType::Normal, SearchType::Tandem}) {
        for (const PresearchMode presearch : {PresearchMode::Fast, PresearchMode::Off})
            cases.push_back({.type = type, .presearch = presearch});
        cases.push_back({.type = type, .presearch = PresearchMode::ByMass, .presearchMass = 250});
        cases.push_back(
            {.type = type, .presearch = PresearchMode::ByInchiKey, .inchiKey = "RYYVLZVUVIJVGH-UHFFFAOYSA-N"});
    }
    cases.push_back({.type = SearchType::Quick, .ubiquityCorrection = true});
    cases.push_back({.type = SearchType::Hybrid, .molecularWeight = 194});
    // The same minimum of 40 is sent as a floor and as a ceiling, since reading takes a negative
    // minimumMass for a ceiling and the flag must not alter the number.
    for (const bool ceiling : {false, true}) {
        cases.push_back(
            {.limits = {.minimumAbundance = 50, .minimumMz = 40, .minimumIsCeiling = ceiling, .maximumMz = 300}});
    }
    for (const ToleranceUnits units : {ToleranceUnits::Mz, ToleranceUnits::Ppm}) {
        cases.push_back({.type = SearchType::Tandem,
                         .precursorMz = 195.0877,
                         .precursorTolerance = {0.02, units},
                         .ionTolerance = {15, units},
                         .ignoreAroundPrecursor = Tolerance{2.5, units},
                         .matchIonMode = true,
                         .peptideScoring = true});
    }
    // No window around the precursor must come back as none, not as a window of width 0, which is
    // a different option.
    cases.push_back({.type = SearchType::HighResolution, .ignoreAroundPrecursor = std::nullopt});
    for (const GlycanScore score : {GlycanScore::Sequence, GlycanScore::Glycan, GlycanScore::SequenceAndGlycan})
        cases.push_back({.type = SearchType::TandemHybrid, .peptideScoring = true, .glycanScore = score});

    for (SearchOptions& sent : cases) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(sent.type) << ", presearch "
                                        << static_cast<int>(sent.presearch));
        // RoundTrip leaves annotationSize at zero, and that is the field from which the
        // modification limit is read.
        sent.modificationLimit = 0;
        ExpectSameOptions(RoundTrip(sent), sent);
    }
}

TEST(SearchOptionsPacking, EveryRetentionOptionIsReadAsItWasPacked) {
    for (int column = 0; column <= static_cast<int>(RetentionColumn::Any); ++column) {
        for (const bool flag : {false, true}) {
            // useOtherNonPolar is the opposite of the other two flags, so mixing it up with either
            // shows. The penalty is infinite when the flag is true and 50 otherwise, which covers
            // the special value and a plain one for each column.
            const RetentionOptions sent{.penalize = flag,
                                        .column = static_cast<RetentionColumn>(column),
                                        .useOtherNonPolar = !flag,
                                        .useUnspecified = flag,
                                        .window = 35,
                                        .penalty = flag ? RetentionOptions::infinitePenalty : 50};
            EngineSearchOptions region{};
            PackRetentionOptions(sent, region);
            const RetentionOptions read = ReadRetentionOptions(region);
            SCOPED_TRACE(testing::Message() << "column " << column << ", flag " << flag);
            EXPECT_EQ(read.penalize, sent.penalize);
            EXPECT_EQ(read.column, sent.column);
            EXPECT_EQ(read.useOtherNonPolar, sent.useOtherNonPolar);
            EXPECT_EQ(read.useUnspecified, sent.useUnspecified);
            EXPECT_EQ(read.window, sent.window);
            EXPECT_EQ(read.penalty, sent.penalty);
        }
    }
}

// The magnitude of the lowest 32-bit number is 2147483648, one more than an int holds, so negating
// it as an int would overflow.
TEST(SearchOptionsPacking, TheMostNegativeNumbersReadAsTheLargestLimits) {
    EngineRequest request{};
    request.options.minimumMass = std::numeric_limits<std::int32_t>::min();
    request.annotationSize = std::numeric_limits<std::int32_t>::min();
    const SearchOptions read = ReadSearchOptions(request);
    // The minimum is held at 2147483647, and the negative sign is what makes it a ceiling.
    EXPECT_EQ(read.limits.minimumMz, std::numeric_limits<int>::max());
    EXPECT_TRUE(read.limits.minimumIsCeiling);
    // Here the full magnitude is divided before it is narrowed: 2147483648 / 74 gives 29020049,
    // the fraction dropped. Clamping first would give the same quotient.
    EXPECT_EQ(read.modificationLimit, 2147483648 / 74);
}

}  // namespace
}  // namespace zarnms::engine
