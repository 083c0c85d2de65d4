/*
 * Pins down which hit list columns each kind of search shows by default, in which order, and what
 * their titles are. Columns are compared by their numeric codes, so both a changed order and a
 * renumbered column fail a test. The titles of the glycopeptide scores depend in addition on which
 * score is the main one.
 */
#include "common/view/hit_columns.h"

#include <gmock/gmock.h>

#include "support/qt/printers.h"

namespace zarnms {
namespace {

// The codes print as plain numbers when a comparison fails, and keep the order of the columns.
std::vector<int> Codes(const std::vector<HitColumn>& columns) {
    std::vector<int> codes;
    for (const HitColumn column : columns) {
        codes.push_back(static_cast<int>(column));
    }
    return codes;
}

TEST(HitColumns, DependOnTheSearch) {
    using enum SearchType;
    // The traits add or remove single columns. A glycopeptide search has 6, 7 and 26 beyond the
    // HighResolution list, and a reverse search drops 10 from TandemInEi and TandemHybrid. Fields
    // left out of the braces keep their defaults, so {} means a search without special traits.
    const struct {
        SearchType type;
        HitColumnTraits traits;
        std::vector<int> codes;
    } cases[] = {
        {Normal, {.riInUse = true}, {1, 2, 4, 84, 10, 5, 72, 85, 18, 89, 16, 17, 77, 11, 3}},
        {Quick, {.reverse = true}, {1, 2, 4, 5, 72, 85, 89, 16, 17, 77, 11, 3}},
        {Simple, {}, {1, 2, 4, 5, 72, 85, 89, 16, 17, 77, 11, 3}},
        {Hybrid, {}, {1, 2, 4, 5, 81, 72, 24, 21, 85, 77, 16, 17, 86, 87, 89, 20, 78, 11, 3}},
        {NeutralLoss, {.riInUse = true}, {1, 2, 4, 84, 72, 85, 18, 81, 16, 17, 5, 89, 11, 3}},
        {TandemInEi, {}, {1, 2, 4, 10, 5, 72, 85, 89, 16, 17, 77, 11, 3}},
        {TandemInEi, {.reverse = true}, {1, 2, 4, 5, 72, 85, 89, 16, 17, 77, 11, 3}},
        {Tandem, {.glycopeptide = true}, {1, 2, 4, 6, 7, 9, 10, 72, 12, 13, 14, 16, 26, 17, 76, 88, 77, 11, 3}},
        {HighResolution, {}, {1, 2, 4, 9, 10, 72, 12, 13, 14, 16, 17, 76, 88, 77, 11, 3}},
        {TandemHybrid, {}, {1,  2,  4,  9,  10, 72, 81, 21, 24, 12, 13, 14,
                            77, 16, 17, 79, 80, 76, 88, 20, 78, 11, 3,  100}},
        {TandemHybrid, {.reverse = true}, {1,  2,  4,  9,  72, 81, 21, 24, 12, 13, 14, 77,
                                           16, 17, 79, 80, 76, 88, 20, 78, 11, 3,  100}},
    };
    for (const auto& [type, traits, codes] : cases) {
        EXPECT_EQ(Codes(GetDefaultHitColumns(type, traits)), codes);
    }
    EXPECT_EQ(Codes(GetStructureSearchColumns(true)), (std::vector{1, 2, 4, 8, 85, 81, 72, 12, 13, 14, 16, 17, 11, 3}));
}

TEST(HitColumns, HaveTitles) {
    EXPECT_EQ(GetHitColumnTitle(HitColumn::LibraryRi), "LibRI");
    // A column without a fixed title gives no value here, whereas GetUsualColumnTitle answers a
    // code such as 50 with an empty text.
    EXPECT_EQ(GetHitColumnTitle(HitColumn::Databases), std::nullopt);
    EXPECT_EQ(GetUsualColumnTitle(HitColumn(50)), "");

    // The main score takes the Match column. The other two fill Score4 and Score5 in the fixed
    // order sequence, glycan, combined, so with Glycan as main score they are "Seq Score" and "S/G
    // Score".
    const auto glycoTitles = [](GlycanScore mainScore) {
        return GetGlycoScoreTitle(HitColumn::Match, mainScore) + ',' +
               GetGlycoScoreTitle(HitColumn::Score4, mainScore) + ',' +
               GetGlycoScoreTitle(HitColumn::Score5, mainScore);
    };
    EXPECT_EQ(glycoTitles(GlycanScore::Sequence), "Seq Score,Glyco Score,S/G Score");
    EXPECT_EQ(glycoTitles(GlycanScore::Glycan), "Glyco Score,Seq Score,S/G Score");
    EXPECT_EQ(glycoTitles(GlycanScore::SequenceAndGlycan), "S/G Score,Seq Score,Glyco Score");
}

}  // namespace
}  // namespace zarnms
