/*
 * Checks what a hit list shows for a search result: the text of its cells, its captions, title and
 * column set, and the order after sorting. The tests build a result, hand it to the fixture's hit
 * list with SetResults and read the list back through Column, GetScoreSummary, GetShownColumns or
 * Ids. Result makes the usual one, three hits with one extra column whose values are paired with
 * the hits by position. Sorting changes the list in place, so a test that needs a fresh order sets
 * the results again. Stored column lists are plain numbers, which the list turns into HitColumn
 * values.
 */
#include "hit_lists/hit_list_fixture.h"

namespace zarnms::test {
namespace {

using namespace record;
using enum HitColumn;
using enum SearchType;
using testing::ElementsAre;

class HitListColumns : public HitListTest {
protected:
    /// Toluene, benzene and pinene for a query of retention index 800, with one extra column.
    CSearchResult Result(SearchType type, HitColumn extra, std::array<float, 3> values) const {
        CSearchResult result =
            SpectrumResult({At("mainlib", toluene), At("mainlib", benzene), At("mainlib", pinene)}, type);
        // The index 800 is what the differences are counted from: a hit with 763 is 37 away.
        result.query.MakeUnique().retentionIndexes = {{'M', 800, 0, 1}};
        result.extraColumns = {{static_cast<int>(extra), "title"}};
        // The only extra column has index 0 in the values of each hit; the values go to toluene,
        // benzene and pinene in that order.
        for (std::size_t i = 0; i < values.size(); ++i) {
            result.scores[i].extraValues[0] = values[i];
        }
        return result;
    }

    // Sorts the list as it stands, so a second call for the same column turns the order round. It
    // also fails for a column that cannot be sorted, for which SortByColumn gives nothing.
    std::vector<int> SortedBy(HitColumn column) {
        EXPECT_TRUE(hits.SortByColumn(column));
        return Ids();
    }
};

TEST_F(HitListColumns, EngineScoresHaveTheirFormats) {
    // 'V' is 86, so the shift gives 1409024. With 937 added it is 1409961, below 2^24, which a
    // float still holds exactly; the cell shows the 937 with a star.
    constexpr float predicted = 'V' << 14;
    const struct {
        SearchType type;
        HitColumn column;
        std::array<float, 3> values;
        // The cells of the three hits, joined by "|". A library index of 0 is left blank, while
        // the other columns show a zero, also for -0.0. A partial match of 1000 is held to 999,
        // and 1234.9 is cut to 1234, not rounded. The mass difference is cut to a whole number for
        // Hybrid, 14.9 to 14, but keeps its decimals for TandemHybrid.
        QString cells;
    } cases[] = {
        {Normal, LibraryRi, {763, 0, predicted + 937}, "763| |937*"},
        {Normal, PartialMatch, {1000, 998.4F, 0}, "999|998|0"},
        {Normal, MatchedPeaks, {150000, 0.00001234F, -0.0F}, "1.5e+5|1.23e-5|0"},
        {Normal, EstimatedQueryRi, {1234.9F, 0, 0}, "1234|0|0"},
        {Hybrid, DeltaMass, {-1014, 14.9F, 0}, "-1014|14|0"},
        {TandemHybrid, DeltaMass, {0.0123F, 123.4F, 1234567}, "0.0123|123.400|1234567"},
    };
    for (const auto& [type, column, values, cells] : cases) {
        hits.SetResults(Result(type, column, values));
        EXPECT_EQ(Column(column), cells);
        // A score that the result has no column for leaves its cells empty instead of showing
        // zeros.
        EXPECT_EQ(Column(ReverseDot), "||");
    }
}

TEST_F(HitListColumns, RetentionDifferenceNeedsBothIndexes) {
    CSearchResult result = Result(Normal, LibraryRi, {763, 0, 937});
    hits.SetResults(result);
    // 800 - 763 is 37 and 800 - 937 is -137; benzene has no index and gets a dash.
    EXPECT_EQ(Column(RiDifference), "37|-|-137");
    // The expected masses agree with 0.14 for each unit of difference, added to the nominal mass:
    // 92 + 37 * 0.14 = 97.18 for toluene and 136 - 137 * 0.14 = 116.82 for pinene.
    EXPECT_EQ(Column(MwFromRi), "97.2|-|116.8");

    // Once the measured indexes are gone the predicted one stands in: 700 - 763 is -63 and 700 -
    // 937 is -237.
    result.query.MakeUnique().retentionIndexes.clear();
    result.query.MakeUnique().predictedRi = 700;
    hits.SetResults(result);
    EXPECT_EQ(Column(RiDifference), "-63|-|-237");

    // The predicted index is still there, yet for a polar column the list gives no difference at
    // all.
    result.riSettings->columnType = RetentionColumn::Polar;
    hits.SetResults(result);
    EXPECT_EQ(Column(RiDifference), "-|-|-");
}

TEST_F(HitListColumns, CaptionsTellScoresApartByLetters) {
    CSearchResult result = Result(Normal, LibraryRi, {763, 0, 0});
    // Probabilities are kept in hundredths of a percent and shown with three digits: 1234 becomes
    // 12.3 and 999 becomes 9.99.
    result.scores[0].probability = 1234;
    result.scores[1].probability = 999;
    result.riSettings->useInSearch = true;
    hits.SetResults(result);
    EXPECT_EQ(Column(Probability), "12.3|9.99|0.00");

    // The caption keeps an order of its own: 18, the retention difference, is asked for first, but
    // its 37 comes last.
    const std::vector wanted{18, 85, 10, 5};
    EXPECT_EQ(hits.GetScoreSummary(0, wanted), "900 910R 12.3P 763RI 37");
    // Benzene's library index is 0, so only blanks follow the match.
    EXPECT_EQ(hits.GetScoreSummary(1, std::vector{85}), "800  ");
    // Rows run from 0 to 2, and one past the end gives an empty caption instead of failing.
    EXPECT_EQ(hits.GetScoreSummary(3, wanted), "");
}

// The summary beside the compare pane and under each structure names what the list could show, and no more: a
// probability that the type gives none of (EI Simple, Hybrid and Neutral Loss, or a search ranked by the reverse
// match), or a retention difference of a search without retention indexes.
TEST_F(HitListColumns, CaptionsNameOnlyTheScoresThatTheTypeGives) {
    const std::vector wanted{18, 85, 10, 5, 9};
    const struct {
        SearchType type;
        bool reverse;
        bool useRi;
        QString summary;
    } cases[] = {
        {Normal, false, true, "900 910R 12.3P 763RI 37"},
        {Normal, false, false, "900 910R 12.3P 763RI"},
        {Quick, true, false, "900 910R 763RI"},
        {Simple, false, false, "900 910R 763RI"},
        {Hybrid, false, false, "900 910R 763RI"},
        {NeutralLoss, false, false, "900 910R 763RI"},
        {TandemInEi, false, false, "900 910R 12.3P 763RI"},
        {Tandem, false, false, "900 910R 12.3P"},
        {TandemHybrid, false, false, "900 910R 12.3P"},
    };
    for (const auto& c : cases) {
        // Names the failing case by its type and flag, as 10 times the type plus 1 where retention
        // indexes are used.
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + int{c.useRi});
        CSearchResult result = Result(c.type, LibraryRi, {763, 0, 0});
        result.scores[0].probability = 1234;
        result.options->scoring = c.reverse ? Ranking::Reverse : Ranking::Full;
        result.riSettings->useInSearch = c.useRi;
        hits.SetResults(result);
        EXPECT_EQ(hits.GetScoreSummary(0, wanted), c.summary);
    }
}

TEST_F(HitListColumns, OtherSearchesShowNotesAndTheLibraryIndex) {
    // One note for two hits: the first shows it after its library, the second has none and shows
    // the library alone.
    hits.SetResults({.kind = SearchKind::Id, .hits = {At("mainlib", toluene), At("mainlib", pinene)}, .notes = {"1"}});
    EXPECT_EQ(Column(Library), "mainlib 1|mainlib");
    // The result has no extra column here, so 763 is not taken from the search's scores.
    EXPECT_EQ(Column(LibraryRi), "763|");
    EXPECT_EQ(hits.GetScoreSummary(0, std::vector{5}), "");
}

TEST_F(HitListColumns, GlycopeptideSearchHasItsOwnScores) {
    CSearchResult result = Result(Tandem, MatchedPeaks, {9, 7, 8});
    result.options->glycopeptideSearch = true;
    result.options->glycoMainScore = GlycanScore::Glycan;
    result.scores[0].peakStatisticsA = {2, 3, 4, 5};
    hits.SetResults(result);

    EXPECT_EQ(hits.GetColumnTitle(Match), "Glyco Score");
    // The four peak statistics of the hit come first, in two pairs, then the value of the extra
    // column, 9.
    EXPECT_EQ(hits.GetCellText(0, MatchedPeaks), "2/3 4/5 9");
    // The first sort goes upwards by the extra values: 7 for benzene, 8 for pinene and 9 for
    // toluene.
    EXPECT_THAT(SortedBy(MatchedPeaks), ElementsAre(benzene, pinene, toluene));
}

TEST_F(HitListColumns, EachKindOfSearchHasItsColumnSetAndTitle) {
    const struct {
        SearchKind kind;
        SearchType type;
        bool useRi;
        ColumnSet set;
        QString matchTitle;
        std::vector<HitColumn> shown;
    } cases[] = {
        {SearchKind::Structure, Tandem, true, ColumnSet::Structure, "DotProd", {Match, Name}},
        {SearchKind::Spectrum, Quick, false, ColumnSet::Ei, "Match", {Match, Probability, Name}},
        {SearchKind::Spectrum, NeutralLoss, true, ColumnSet::EiWithRi, "Match", {Match, RiDifference, Name}},
        {SearchKind::Spectrum, Hybrid, false, ColumnSet::EiHybrid, "Match", {Match, Name}},
        {SearchKind::Spectrum, Hybrid, true, ColumnSet::EiHybridWithRi, "Match", {Match, RiDifference, Name}},
        {SearchKind::Spectrum, TandemInEi, false, ColumnSet::Tandem, "Match", {Match, Probability, Name}},
        {SearchKind::Spectrum,
         TandemHybrid,
         false,
         ColumnSet::TandemHybrid,
         "Score",
         {Match, Probability, Energy, Name}},
        {SearchKind::Formula, Normal, false, ColumnSet::Other, "Match", {Name}},
    };
    for (const auto& c : cases) {
        CSearchResult result = Result(c.type, LibraryRi, {});
        // Set over the spectrum search that Result makes, so the structure and formula cases still
        // carry a spectrum search type, and the first also the retention flag; neither may decide
        // their columns.
        result.kind = c.kind;
        result.riSettings->useInSearch = c.useRi;
        hits.SetResults(result);
        EXPECT_EQ(hits.GetColumnSet(), c.set);
        EXPECT_EQ(hits.GetColumnTitle(Match), c.matchTitle);
        // The same stored list for every case: columns that the set lacks drop out, and the others
        // take the set's order, so that Name, first in the list, is shown last.
        EXPECT_EQ(hits.GetShownColumns(std::vector{3, 14, 18, 10, 4}), c.shown);
    }
    hits.SetResults(TandemResult());
    EXPECT_THAT(hits.GetShownColumns(std::vector{3, 14}), ElementsAre(Energy, Name));
}

// A search ranked by its reverse or partial match lists its hits in the order of that score. Shown the match alone, as
// the columns of a new profile show an EI search, the list read out of every order shown: a match of 0 above one of
// 339.
TEST_F(HitListColumns, ASearchRankedByAnotherScoreShowsThatScore) {
    // In the order of the first case's columns: Number, Library, Match, Probability, Databases and
    // Name.
    const std::vector newProfileEi{1, 2, 4, 10, 72, 3};
    // The column that the list adds to those of the profile: EI Normal's before the libraries' databases, as its
    // probability stands, and the others' after them.
    const struct {
        SearchType type;
        Ranking ranking;
        HitColumn ordering;
        HitColumn added;
        QString summary;
    } cases[] = {
        {Normal, Ranking::Full, PartialMatch, Probability, "900  0.00P"},
        {Normal, Ranking::Reverse, ReverseMatch, ReverseMatch, "900 910R"},
        {Quick, Ranking::Partial, PartialMatch, PartialMatch, "900  950PSS"},
        {Hybrid, Ranking::Partial, PartialMatch, PartialMatch, "900  950PSS"},
        {Tandem, Ranking::Reverse, ReverseDot, ReverseDot, "900  950Rev"},
        {TandemHybrid, Ranking::Partial, PartialDot, PartialDot, "900  950PSS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + static_cast<int>(c.ranking));
        // The values of the ranking score, 950 downwards, go into the extra column. The EI reverse
        // match is read from the hit's own score instead, hence 910R and not 950 in its caption.
        CSearchResult result = Result(c.type, c.ordering, {950, 940, 930});
        result.options->scoring = c.ranking;
        hits.SetResults(result);
        // Probability is in the stored list throughout, but only the Normal search with full
        // ranking shows it; with reverse ranking ReverseMatch takes its place.
        const std::vector shown = c.type == Normal ? std::vector{Number, Library, Match, c.added, Databases, Name}
                                                   : std::vector{Number, Library, Match, Databases, c.added, Name};
        EXPECT_EQ(hits.GetShownColumns(newProfileEi), shown);
        EXPECT_EQ(hits.GetScoreSummary(0, newProfileEi), c.summary);
    }
}

// No page offers to hide them, so a profile whose list lost them must not hide them either.
TEST_F(HitListColumns, TheNamesAndScoresAreShownWhateverTheStoredListHolds) {
    hits.SetResults(Result(Quick, LibraryRi, {}));
    EXPECT_THAT(hits.GetShownColumns(std::vector<int>{}), ElementsAre(Match, Name));
    // 999, -4 and 0 stand for no column and are passed over without disturbing the numbers around
    // them.
    EXPECT_THAT(hits.GetShownColumns(std::vector{1, 999, -4, 0, 10}), ElementsAre(Number, Match, Probability, Name));
}

TEST_F(HitListColumns, TitleTellsWhatWasFoundWhere) {
    // The library text follows this search order, not the order of the hits: "replib" comes first
    // although the only hit is from "mainlib".
    engine.Libraries().SetSearchOrder({"replib", "mainlib"}, SearchKind::Spectrum);
    CSearchResult result = SpectrumResult({At("mainlib", toluene)});
    // Constraints left at their defaults are enough for the title to say "Constrained"; what
    // counts is that they are present.
    result.constraints.emplace();
    hits.SetResults(result);
    hits.ExpandAll();
    EXPECT_THAT(hits.GetTitle().toStdString(), testing::EndsWith(", Constrained - InLib = 123, 1 spectrum"));
    EXPECT_EQ(hits.GetLibrariesText(), "replib; mainlib;  7 total spectra");

    hits.SetResults({.kind = SearchKind::Structure});
    EXPECT_EQ(hits.GetTitle(), "Structure Similarity Search - empty");
}

TEST_F(HitListColumns, FirstClickSortsInTheColumnsOwnDirection) {
    CSearchResult result = Result(Hybrid, LibraryRi, {763, 650, 937});
    result.options->precursorInSpectrum = true;
    // The percentages are texts but must sort as numbers. The column expects 10, 9.75, 9.5, that
    // is benzene, pinene, toluene; compared as text, "9.75" would come first.
    for (const auto& [hit, percent] : {std::pair{0, "9.5"}, {1, "10"}, {2, "9.75"}}) {
        result.scores[hit].texts[HitScoreRecord::Percentage] = percent;
    }
    // The order after the first click. The direction depends on the column: RiDifference runs down
    // from 150 over 37 to -137, while MwFromRi runs up, with toluene at 97.2 first and pinene at
    // 116.8 last.
    const std::pair<HitColumn, std::vector<int>> cases[] = {
        {Name, {benzene, toluene, pinene}},
        {Formula, {toluene, benzene, pinene}},
        {MolecularWeight, {pinene, toluene, benzene}},
        {LibraryRi, {pinene, toluene, benzene}},
        {RiDifference, {benzene, toluene, pinene}},
        {MwFromRi, {toluene, benzene, pinene}},
        {MassError, {pinene, toluene, benzene}},
        {RelativeFormulaPercent, {benzene, pinene, toluene}},
        {Synonyms, {toluene, benzene, pinene}},
        {ReverseMatch, {toluene, benzene, pinene}},
    };
    for (auto [column, ids] : cases) {
        // Set anew for every column, so that the next sort counts as a first click and starts from
        // the same order.
        hits.SetResults(result);
        EXPECT_EQ(SortedBy(column), ids) << static_cast<int>(column);
        // The loop holds a copy of the case, so turning its order round leaves the table alone. A
        // second click must give the exact reverse.
        std::ranges::reverse(ids);
        EXPECT_EQ(SortedBy(column), ids) << static_cast<int>(column);
    }
}

TEST_F(HitListColumns, SortIsStableAndFollowsTheSelection) {
    hits.SetResults(TandemResult());
    EXPECT_THAT(SortedBy(Energy), ElementsAre(hcd60, hcd35, trap35, hcd20, trap20, sodiated, negative));
    // Within an instrument type the order by energy from the sort before must survive: trap35
    // before trap20, and hcd60, hcd35, hcd20.
    EXPECT_THAT(SortedBy(InstrumentType), ElementsAre(trap35, trap20, hcd60, hcd35, hcd20, sodiated, negative));

    // The second click on this column turns it to ascending. Row 1, the selected trap20, goes to
    // the end, and the result tells its new row, 6.
    const auto sorted = hits.SortByColumn(InstrumentType, 1);
    EXPECT_FALSE(sorted->descending);
    EXPECT_EQ(sorted->selectedRow, 6);
    // The expected order is the one that the ascending sort above left, with trap20 at row 6.
    EXPECT_THAT(SortedBy(ReverseDot), ElementsAre(hcd60, hcd35, hcd20, sodiated, negative, trap35, trap20));

    // The running number and a number that is no sortable column give no result.
    EXPECT_FALSE(hits.SortByColumn(Number));
    EXPECT_FALSE(hits.SortByColumn(HitColumn(40)));
}

}  // namespace
}  // namespace zarnms::test
