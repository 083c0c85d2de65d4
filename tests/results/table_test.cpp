/*
 * Checks the results table and the chromatogram zoom that narrows it. Small helpers build rows
 * whose numbers are easy to tell apart, and most checks compare the scan numbers listed, in order,
 * as one string. The table keeps its full set of rows apart from the list it shows, so filtering
 * again can bring rows back. Several tests make a chain of calls on one table or zoom, where each
 * expected list depends on the sorting, selection or history left by the calls before it.
 */
#include <gmock/gmock.h>

#include "common/text/names.h"
#include "deconv/model/chromatogram_zoom.h"
#include "deconv/model/results_settings.h"
#include "results/run_fixture.h"

namespace zarnms {
namespace {

using test::CellsOf;
using testing::ElementsAre;
using enum ResultColumn;

EiResultRow Component(int scan, double time, int score, double abundance, const char* key = "") {
    EiResultRow row;
    // A hit id equal to the scan keeps components distinct unless a test gives two of them the
    // same id.
    row.scan = row.cnValue = row.hitId = scan;
    row.retentionTime = time;
    row.score = score;
    row.relAbundance = abundance;
    row.inchiKey = key;
    return row;
}

/// It passes every filter but that of the score.
MsmsResultRow Spectrum(int scan, int score, int group = 0) {
    MsmsResultRow row;
    row.scan = scan;
    // Time and abundance both equal the scan number, so a window over either picks out rows that
    // can be read from their scans.
    row.retentionTime = row.ms2Abundance = scan;
    row.score = row.unfilteredScore = score;
    row.xicPrimary = group;
    // These differ from the row's own time and abundance, which shows which of the two a cell has
    // used.
    row.xicRt = 7.5;
    row.xicAbundance = 60;
    row.isoProfile = 1;
    row.purity = row.signalToNoise = row.max2Med = 99;
    return row;
}

// The rows are listed as given, so sorting and formatting can be tested without a call to
// ApplyFilters.
DeconvResultTable TableOf(std::vector<MsmsResultRow> rows, DravoResultKind kind = DravoResultKind::Tandem) {
    return DeconvResultTable({.kind = kind, .msmsRows = std::move(rows)});
}

QString Scans(const DeconvResultTable& table) {
    return CellsOf(table, Scan).join(u' ');
}

TEST(ResultTable, HasNothingAtAnIndexWithoutARow) {
    DeconvResultTable table;
    EXPECT_EQ(table.Row(0), nullptr);
    // The spectrum is an empty object, not null, so it can be used without a check, unlike the
    // result of Row.
    EXPECT_TRUE(table.GetRowSpectrum(0)->IsEmpty());
    EXPECT_EQ(table.GetCellText(-1, Number, false), "");
    EXPECT_FALSE(table.SortByColumn(Score, 0, false));
}

TEST(ResultTable, FormatsCells) {
    auto row = Component(120, 4.18, 850, 12.3456);
    row.name = EncodeGreekLetters("α-Pinene");
    row.ri = 1200;
    row.libraryRi = 1215;
    // The three rows cover a measured index with a library value, one without, and an estimate
    // alone. The differences are 1200 - 1215 = -15, then blank, then 1220 - 1215 = 5. A zero index
    // counts as absent and shows as an empty cell.
    auto withoutLibraryRi = row, estimated = row;
    withoutLibraryRi.libraryRi = estimated.ri = 0;
    estimated.estimatedRi = 1220;
    const DeconvResultTable ei({.eiRows = {row, withoutLibraryRi, estimated}});
    for (const auto& [column, text] : std::map<ResultColumn, QString>{
             {Number, "1"}, {Name, "α-Pinene"}, {RetentionTime, "4.1800"}, {Abundance, "12.3"}, {Charge, ""}})
        EXPECT_EQ(ei.GetCellText(0, column, false), text);
    EXPECT_THAT(CellsOf(ei, RiDifference), ElementsAre("-15", "", "5"));
    EXPECT_THAT(CellsOf(ei, Ri), ElementsAre("1200", "1200", ""));
    EXPECT_THAT(CellsOf(ei, EstimatedRi), ElementsAre("", "", "1220"));
    EXPECT_THAT(CellsOf(ei, LibraryRi), ElementsAre("1215", "", "1215"));

    const auto tandem = TableOf({Spectrum(2, 900), Spectrum(3, 900, 3)});
    // Only the second spectrum belongs to a group, so it alone shows the group's time of 7.5 when
    // the last argument is true. With false, as for the abundances below, both rows show their own
    // values.
    EXPECT_THAT(CellsOf(tandem, RetentionTime, true), ElementsAre("2.0000", "7.5000"));
    EXPECT_THAT(CellsOf(tandem, Abundance, false), ElementsAre("2.00", "3.00"));
    EXPECT_THAT(CellsOf(tandem, Mobility), ElementsAre("", ""));
}

TEST(ResultTable, OffersTheColumnsOfItsKind) {
    const auto codes = [](ResultSet results) {
        QStringList list;
        for (const ResultColumn column : DeconvResultTable(std::move(results)).GetColumnIds())
            list += QString::number(static_cast<int>(column));
        return list.join(u' ');
    };
    // The strings fix the order of the columns as well as the choice. The peptide list, for
    // example, puts 36 before 38, leaves out 33, 35, 39 and 40, and adds 61, 62 and 66.
    EXPECT_EQ(codes({.riMode = EiAnalysis::WithEstimation}),
              "1 27 28 32 42 30 38 34 36 35 37 50 71 46 47 55 52 59 70 60 40 31 39 3");
    EXPECT_EQ(codes({.kind = DravoResultKind::Tandem}),
              "1 27 28 32 38 33 36 35 37 56 43 44 53 54 50 45 71 46 47 48 49 55 51 59 57 58 41 60 40 39 3");
    EXPECT_EQ(codes({.kind = DravoResultKind::Peptide, .hasHybridColumns = true}),
              "1 27 28 32 36 38 37 56 43 44 53 54 50 45 71 46 47 48 49 55 51 59 57 58 41 60 61 62 66 3");
}

TEST(ResultTable, SortsBothWaysAndKeepsTheSelectedRow) {
    std::vector rows{Spectrum(1, 500), Spectrum(2, 900), Spectrum(3, 500)};
    rows[0].name = "beta", rows[1].name = "Gamma", rows[2].name = "Alpha";
    rows[0].dbs = "9", rows[1].dbs = "10";
    auto table = TableOf(rows);
    // The second click on Score reverses the first, ties included. Names ignore case, or Gamma
    // would come before beta. Databases compare as numbers, so 10 ranks above 9, and the empty
    // cell comes last.
    const std::tuple<ResultColumn, const char*> clicks[] = {{Score, "2 3 1"},        {Score, "1 3 2"},
                                                            {Name, "3 1 2"},         {Databases, "2 1 3"},
                                                            {MatchedPeaks, "1 2 3"}, {Scan, "3 2 1"}};
    int selected = 0;
    for (const auto& [column, order] : clicks) {
        // The index returned follows the selected row to its new place: scan 1 moves from 0 to 2
        // on the first click. It has to be passed on to the next sort.
        selected = table.SortByColumn(column, selected, false).value();
        EXPECT_EQ(Scans(table), order);
        EXPECT_EQ(table.Row(selected)->scan, 1);
    }
    // A tandem table cannot be sorted by these two columns, and the refusal leaves the order
    // alone. Resort repeats the last sort and hands back -1 when nothing is selected.
    EXPECT_FALSE(table.SortByColumn(Ri, 0, false));
    EXPECT_FALSE(table.SortByColumn(Number, 0, false));
    EXPECT_EQ(table.Resort(-1, false), -1);
    EXPECT_EQ(Scans(table), "3 2 1");
}

TEST(ResultTable, FiltersSpectra) {
    std::vector rows{Spectrum(1, 900), Spectrum(2, 0),      Spectrum(3, 600),
                     Spectrum(4, 900), Spectrum(5, 800, 1), Spectrum(6, 900, 1)};
    // Each change gives a scan one reason to be dropped. By default scan 4 goes for its background
    // and scan 5 because scan 6 scores higher in the same group; the second case brings both back.
    rows[0].max2Med = 0;
    rows[0].ms2Abundance = 0.5;
    rows[1].name = "NoID_100.00";
    rows[1].purity = 30;
    rows[2].hybridScore = 700;
    rows[3].background = 95;
    auto table = TableOf(rows);
    using S = DravoResultsSettings;
    const std::pair<void (*)(S&), const char*> cases[] = {
        {[](S&) {}, "1 2 3 6"},
        {[](S& s) { s.bestHitsOnly = false, s.signalToNoiseFilter = 0; }, "1 2 3 4 5 6"},
        {[](S& s) { s.identifiedOnly = true; }, "1 3 6"},
        {[](S& s) { s.maxToMedianFilter = 1; }, "2 3 6"},
        {[](S& s) { s.abundanceThresholdIndex = 10; }, "2 3 6"},
        {[](S& s) { s.scoreFiltering = true; }, "1 3 6"},
        {[](S& s) { s.scoreFiltering = true, s.filterType = 0; }, "1 2 3 6"},
        {[](S& s) { s.scoreFiltering = true, s.filterType = 1; }, "1 3 6"},
    };
    for (const auto& [change, scans] : cases) {
        S settings;
        change(settings);
        // The same table serves all cases, so each call must start from all the rows and not from
        // the list left by the case before.
        table.ApplyFilters(settings);
        EXPECT_EQ(Scans(table), scans);
    }

    // Index 2 was scan 6 in the last list, "1 3 6", and becomes 3 in "1 2 3 6".
    EXPECT_EQ(table.ApplyFilters({}, 2), 3) << "scan 6 stays selected";
    // These are places in the list, not scan numbers: 1 and 3 stand for scans 2 and 6. The choice
    // outlasts ApplyFilters until it is cleared.
    table.ShowSelected({1, 3});
    table.ApplyFilters({});
    EXPECT_EQ(Scans(table), "2 6");
    table.ClearSelectedScans();
    // Scans 4 and 5 lie inside the time window but still fail the default filters. The selected
    // scan 2 lies outside it, and the selection falls back to index 0.
    EXPECT_EQ(table.ApplyFilters({}, 0, FilterWindow{{2.5, 8}, {0, 100}}), 0);
    EXPECT_EQ(Scans(table), "3 6");
}

TEST(ResultTable, MergesTheRowsOfOneCompound) {
    auto sameHit = Component(6, 10.1, 700, 1);
    sameHit.hitId = 4;
    // Keys match on the part before the dash, so scans 1 and 2, 0.4 apart, merge under the higher
    // score of 2. Scan 3 has the same key but is 0.8 from scan 2. Without keys the hit id decides:
    // 4 and 6 merge, while 5 stays apart despite its equal time.
    DeconvResultTable table({.eiRows = {Component(1, 10.0, 800, 50, "AAAA-X"), Component(2, 10.4, 900, 5, "AAAA-Y"),
                                        Component(3, 11.2, 850, 7, "AAAA-X"), Component(4, 10.0, 800, 2),
                                        Component(5, 10.0, 800, 3), sameHit}});
    table.MergeDuplicateIds(0.5);
    table.ApplyFilters({});
    EXPECT_EQ(Scans(table), "2 3 4 5");
    EXPECT_THAT(CellsOf(table, SpectrumCount), ElementsAre("2", "1", "2", "1"));
    // The kept row has an abundance of 5 but shows the larger 50 of scan 1, not the sum.
    EXPECT_EQ(table.ShownAbundance(0, true), 50);

    // A window of zero undoes the merge and gives back all six rows.
    table.MergeDuplicateIds(0);
    table.ApplyFilters({});
    EXPECT_EQ(CellsOf(table, SpectrumCount), QStringList(6, "1"));
}

TEST(ResultTable, KeepsTheBestOfEachPeptideIonAndDescribesItsGroup) {
    std::vector rows{Spectrum(25, 900, 5), Spectrum(40, 800, 5), Spectrum(12, 900, 5), Spectrum(50, 100),
                     Spectrum(60, 100)};
    rows[0].name = rows[1].name = rows[2].name = "PEPTIDE/2";
    rows[3].name = "OTHER/2";
    auto table = TableOf(rows, DravoResultKind::Peptide);
    table.ApplyFilters({});
    // Scans 25 and 12 tie at 900, and the one that comes first in the rows is kept, not the lower
    // scan. The group's text starts with the kept scan and goes on by falling score.
    EXPECT_EQ(Scans(table), "25 50 60");
    EXPECT_EQ(table.GetXicInfo(0)->scans, "25|12|40");
    EXPECT_EQ(table.GetXicInfo(0)->header, "XicNum=5");
    EXPECT_EQ(table.GetXicInfo(1)->names, "OTHER/2");
}

TEST(ResultTable, MarksInSourceHits) {
    std::vector rows{Spectrum(1, 900), Spectrum(2, 300), Spectrum(3, 300)};
    // The mark needs a score that has dropped from its unfiltered value. Scan 3 is as low but
    // never had more, so it stays unmarked, as do the indexes -1 and 3 beyond the rows.
    rows[1].unfilteredScore = 900;
    const auto table = TableOf(rows);
    DravoResultsSettings settings;
    EXPECT_FALSE(table.IsInSourceHit(1, settings));
    settings.highlight = 6;
    for (int index = -1; index <= 3; ++index)
        EXPECT_EQ(table.IsInSourceHit(index, settings), index == 1);
}

TEST(ChromatogramZoom, ShowsEverythingInEachScale) {
    const DeconvResultTable table(
        {.eiRows = {Component(1, 3.7, 0, 0), Component(2, 12.2, 0, 250)}, .tic = {{1, 0.5, 0}, {2, 15, 400}}});
    // Time runs to 15 because the last point of the trace lies beyond the last component at 12.2.
    // Abundance ends at 100 even with a component of 250. On the log scale zero is drawn at -8, as
    // its logarithm is not finite.
    const std::tuple<AxisScale, ValueRange, ValueRange> cases[] = {{AxisScale::Linear, {0, 100}, {0, 400}},
                                                                   {AxisScale::Log, {-8, 2}, {-8, std::log10(400)}},
                                                                   {AxisScale::Sqrt, {0, 10}, {0, 20}}};
    for (const auto& [scale, abundance, tic] : cases) {
        DravoResultsSettings settings;
        settings.views.chromatogram.abundanceAxis = settings.views.chromatogram.ticAxis = scale;
        ChromatogramZoom zoom;
        zoom.ComputeFullRanges(table, settings);
        EXPECT_EQ(zoom.Ranges(), (ChromatogramRanges{{0, 15}, abundance, tic, false, scale, scale}));

        // A single time and a trace of zeros would give ranges without width, or infinite ones on
        // the log scale. Each range must still be finite and have its low end below its high end.
        zoom.ComputeFullRanges(DeconvResultTable({.eiRows = {Component(1, 3, 0, 100)}, .tic = {{1, 3, 0}}}), settings);
        for (const ValueRange range : {zoom.Ranges().time, zoom.Ranges().abundance, zoom.Ranges().tic})
            EXPECT_TRUE(std::isfinite(range.high - range.low) && range.low < range.high);
    }
}

TEST(ChromatogramZoom, NarrowsTheListAndRemembersItsWindows) {
    auto table = TableOf({Spectrum(1, 0), Spectrum(4, 0), Spectrum(9, 0), Spectrum(16, 0)});
    DravoResultsSettings settings;
    settings.views.chromatogram.abundanceAxis = AxisScale::Sqrt;
    ChromatogramZoom zoom;
    zoom.ComputeFullRanges(table, settings);
    // The comma operator refilters first and then reads the list, so each check sees the zoom's
    // current window.
    const auto listed = [&] { return zoom.Refilter(table, settings, 0), Scans(table); };
    const auto zoomTo = [&](ValueRange time, ValueRange abundance) {
        zoom.PushZoom({.time = time, .abundance = abundance, .abundanceScale = AxisScale::Sqrt});
    };

    // Abundance limits are in square root units: 2 to 3 means 4 to 9, both ends included.
    zoomTo({0, 20}, {2, 3});
    EXPECT_EQ(listed(), "4 9");
    zoomTo({5, 20}, {0, 3});
    EXPECT_EQ(listed(), "9");
    zoom.Undo();
    zoom.Undo();
    EXPECT_FALSE(zoom.CanUndo());
    EXPECT_EQ(listed(), "1 4 9 16");
    zoom.Redo();
    EXPECT_EQ(listed(), "4 9") << "the full view has left the history alone";
    // A new zoom after an undo discards the steps that could still be redone, here the one that
    // listed only scan 9.
    zoomTo({0, 5}, {0, 10});
    EXPECT_FALSE(zoom.CanRedo());
    EXPECT_EQ(listed(), "1 4");
}

}  // namespace
}  // namespace zarnms
