/*
 * Runs searches against two user libraries with the same contents and checks what a hit list makes
 * of each result. The fixture builds both libraries in the engine's folder, starts the engine
 * again on them and puts them in the search order. Take is the common path: it fills a list,
 * checks its first hit, log, grouping, sorting and file, and stores it in `lists`.
 * ExpectListsToOutliveALibrary must come after the Take calls, since it deletes a library and
 * looks at each stored list and file again. The last two tests build a list of their own and leave
 * `lists` empty.
 */
#include <gmock/gmock.h>

#include <deque>

#include "base/files.h"
#include "common/engine_client/index_maintenance.h"
#include "common/engine_client/library_maintenance.h"
#include "common/engine_client/library_search.h"
#include "common/engine_client/other_searches.h"
#include "common/engine_client/structure_queries.h"
#include "engine/databases/other_databases.h"
#include "search/model/hit_list.h"
#include "search/model/hit_reports.h"
#include "support/qt/started_engine.h"

// The whole road without a window: from an imported file, through each real search, to the list's log and file.
namespace zarnms::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;

/// Stands first in the list of user libraries, so that removing it renumbers the others.
constexpr const char* doomed = "doomed";
/// Stands last, and has the indexes that only a user library has.
constexpr const char* kept = "zz_kept";

class HitListSearches : public testing::Test, public StartedEngine {
protected:
    struct SavedList {
        SavedList(QString what, CSearchEngine& engine) : what(std::move(what)), hits(engine) {}

        // Names the search in the trace of a failure, both in Take and after the library is
        // deleted.
        QString what;
        QString path;
        CHitsCB hits;
    };

    /// Both libraries hold toluene and tandem spectra of caffeine, so every search has hits in both.
    HitListSearches() {
        const std::string toluene =
            "Name: Toluene\nFormula: C7H8\nCAS#: 108-88-3\nCompound_ID: 7\nSMILES: Cc1ccccc1\n"
            "Num Peaks: 7\n39 110; 51 65; 63 75; 65 120; 91 999; 92 700; 93 50\n\n";
        // Toluene comes first in both libraries, so it is entry 1 in each; the ID and registry
        // searches below count on that.
        for (const char* name : {doomed, kept})
            folder.Build(name, engine::LibraryKind::User, toluene + std::string(tandemLibraryText));
        // Throws because a fatal gtest assertion cannot be used in a constructor.
        if (!engine.Startup(FromPath(folder.Path()), FromPath(folder.Path()), Profile(), {}))
            throw std::runtime_error("the engine did not start again");
        // The structure search needs these indexes, which are made after the libraries have been
        // built and listed.
        UpdateStructureIndexes(engine.Libraries());
        for (const SearchKind kind : allSearchKinds)
            engine.Libraries().SetSearchOrder(engine.Libraries().GetNamesForSearchKind(kind), kind);
    }

    void TearDown() override { EXPECT_THAT(messages.texts, IsEmpty()); }

    static QStringList Cells(const CHitsCB& hits, HitColumn column) {
        QStringList cells;
        for (int row = 0; row < hits.RowCount(); ++row)
            cells << hits.GetCellText(row, column);
        return cells;
    }

    /// A search by number has a note after the library's name.
    static QStringList Libraries(const CHitsCB& hits) {
        // The text up to the first space is taken, so a library with a space in its name would be
        // cut short here.
        QStringList names = Cells(hits, HitColumn::Library);
        for (QString& name : names)
            name = name.section(' ', 0, 0);
        return names;
    }

    /// Every cell, with the replicates and merged members shown.
    static QStringList Table(CHitsCB& hits) {
        // Collapsed groups would hide rows from the comparison. The list is left collapsed
        // afterwards, whatever its state was before.
        hits.Groups().SetAllExpanded(true);
        QStringList columns{hits.GetTitle()};
        for (const HitColumn column : hits.GetColumnList())
            columns << Cells(hits, column).join('|');
        hits.Groups().SetAllExpanded(false);
        return columns;
    }

    void ExpectFileToHold(const QString& path, CHitsCB& hits) {
        CHitsCB read(engine);
        ASSERT_TRUE(read.ReadFile(path));
        EXPECT_EQ(Table(read), Table(hits));
    }

    // WriteFile gets a bare name while the path returned is the work folder plus that name, so
    // WorkFolder() has to end with a separator.
    QString Write(const CHitsCB& hits) const {
        const QString name = hits.MakeFileName();
        hits.WriteFile(name);
        return engine.WorkFolder() + name;
    }

    void ExpectLogToName(const CHitsCB& hits, const QString& compound) const {
        // Removes the log of an earlier search, so that a heading found below was written by this
        // call.
        fs::remove(folder / "hits.txt");
        // WriteLogText has to report false for a search that is not a library search, and then the
        // log is not read.
        ASSERT_EQ(WriteLogText(hits, "hits.txt", {}), hits.Search().IsLibrarySearch());
        if (hits.Search().IsLibrarySearch()) {
            EXPECT_THAT(ReadFile(folder / "hits.txt"), HasSubstr(Sprintf("Hit 1  : <<%s>>", compound).toStdString()));
        }
    }

    // Works on a second list made from the same result, so the list that Take keeps stays
    // ungrouped and in its first order.
    void ExpectToGroupAndSort(const CSearchResult& result) {
        CHitsCB hits(engine);
        hits.SetResults(result);
        const QStringList before = Table(hits);
        const int hitCount = hits.RowCount();
        // Grouping may merge rows but not lose the last one or add any: 5 hits may become 1 to 5
        // rows. Ungrouping must then give back the first table, cell for cell.
        hits.RegroupKeepSelection({.instrumentTypes = 0, .precursorTypes = 0, .active = true}, true);
        EXPECT_THAT(hits.RowCount(), testing::AllOf(testing::Gt(0), testing::Le(hitCount)));
        hits.RegroupKeepSelection({}, false);
        EXPECT_EQ(Table(hits), before);

        QStringList names = Cells(hits, HitColumn::Name);
        names.sort(Qt::CaseInsensitive);
        hits.SortByColumn(HitColumn::Name);
        EXPECT_EQ(Cells(hits, HitColumn::Name), names);
    }

    /// Takes a result whose first hit is to be `compound` through all that a list can do, and keeps it.
    void Take(const QString& what, const std::optional<CSearchResult>& result, const QString& compound) {
        SCOPED_TRACE(what.toStdString());
        ASSERT_TRUE(result);
        // The reference stays valid while later searches add lists, because a deque does not move
        // its elements when it grows at the end.
        SavedList& list = lists.emplace_back(what, engine);
        CHitsCB& hits = list.hits;
        hits.SetResults(*result);
        EXPECT_EQ(hits.GetCellText(0, HitColumn::Name), compound);
        EXPECT_TRUE(Libraries(hits).contains(kept));
        ExpectLogToName(hits, compound);
        ExpectToGroupAndSort(*result);

        list.path = Write(hits);
        ExpectFileToHold(list.path, hits);
    }

    /// The list in memory, its old file and a new one all have the same hits: those of the other libraries.
    void ExpectListsToOutliveALibrary() {
        std::vector<QStringList> remaining;
        // Collected while the library still exists: the names each list must show once the hits of
        // the deleted library are gone.
        for (const SavedList& list : lists)
            remaining.emplace_back(Libraries(list.hits)).removeAll(doomed);
        const int index = engine.Libraries().FindByName(doomed);
        // Only a library that stands before another one shifts the other's index, which is the
        // case to be tested.
        ASSERT_LT(index, engine.Libraries().FindByName(kept));
        ASSERT_TRUE(DeleteLibrary(engine, doomed));

        for (std::size_t i = 0; i < lists.size(); ++i) {
            auto& [what, path, hits] = lists[i];
            SCOPED_TRACE(what.toStdString());
            hits.RemoveLibrary(index);
            EXPECT_EQ(Libraries(hits), remaining[i]);
            // Reads the last hit's spectrum from its library. An index that was not moved down
            // after the deletion would lead to another library, or to none.
            EXPECT_EQ(hits.GetHitSpectrum(hits.RowCount() - 1).value().DisplayName(),
                      Cells(hits, HitColumn::Name).back());
            // The old file was written with hits of both libraries, so reading it must drop those
            // of the deleted one.
            ExpectFileToHold(path, hits);
            ExpectFileToHold(Write(hits), hits);
        }
    }

    std::deque<SavedList> lists;
    SearchSettings& settings = engine.Settings();
};

TEST_F(HitListSearches, AnImportedSpectrumWithEachTypeOfSearch) {
    const auto unknowns = ImportAll(fmt::format("{}\n{}", unknownToluene, unknownTandemCaffeine));
    settings.search.precursorInSpectrum = true;
    for (int code = 0; code <= static_cast<int>(SearchType::TandemHybrid); ++code) {
        const auto type = static_cast<SearchType>(code);
        // Also picks the unknown: false is index 0, toluene, and true is index 1, the tandem
        // spectrum of caffeine.
        const bool tandem = IsAccurate(type);
        settings.search.type = type;
        Take(SearchTypeName(type), SearchLibrary(engine, unknowns.at(tandem)), tandem ? "Caffeine" : "Toluene");
    }
    ExpectListsToOutliveALibrary();
}

TEST_F(HitListSearches, EachOtherSearch) {
    const CSpectrum drawn = Import("Name: Drawn\nSMILES: Cc1ccccc1\nNum Peaks: 1\n91 999\n");
    Take("structure", StructureSimilaritySearch(engine, ReadSpectrum(engine, drawn->locator).value()), "Toluene");

    settings.other.formula = "C7H8";
    Take("formula", SearchByFormulaText(engine), "Toluene");
    settings.other.nominalMass = 92;
    Take("MW", SearchByMw(engine), "Toluene");
    settings.exactMass = {.value = "92.0626", .uncertainty = "5"};
    Take("exact mass", SearchByExactMass(engine), "Toluene");
    // 181.072 is the m/z of protonated theophylline, C7H8N4O2, so this search alone expects that
    // name first.
    settings.precursor = {.valueKind = MassValueKind::Mz, .value = "181.072", .uncertainty = "10"};
    Take("precursor", SearchByPrecursorMz(engine), "Theophylline");
    settings.anyPeaks = {.peaksRequired = 2, .entries = {{{91, 50, 100}}, {{92, 50, 100}}}};
    Take("any peaks", SearchAnyPeaks(engine), "Toluene");
    Take("CAS", SearchByCas(engine, "108-88-3"), "Toluene");
    Take("registry", SearchByRegistryNumber(engine, QString::number(Read(kept, 1)->registryNumber)), "Toluene");
    Take("registry compound", SearchByRegistryCompound(engine, "7"), "Toluene");

    // Restricts the search by ID to one library, whose entry 1 is toluene.
    engine.Libraries().SetSearchOrder({kept}, SearchKind::Id);
    Take("ID", SearchById(engine, "1-3"), "Toluene");
    settings.constraints = {.useInSequentialSearch = true, .nameActive = true, .nameFragment = "caff"};
    Take("sequential", SequentialSearch(engine), "Caffeine");
    ExpectListsToOutliveALibrary();
}

TEST_F(HitListSearches, HitsNameTheOtherDatabasesOfTheirCompound) {
    // One row for the registry number of xylene: a count, then pairs of a database and its number
    // there. Two pairs give the cell "2" and four lines of text.
    folder.Write("dbs.txt", fmt::format("{}\t2 AB\tAlpha\t11\tBeta\t22\n", Read("mainlib", xyleneId)->registryNumber));
    engine::IndexOtherDatabases(folder.Path(), [](const std::string& warning) { ADD_FAILURE() << warning; });
    ASSERT_TRUE(engine.OtherDatabaseList().OpenOtherDatabases(engine.LibraryFolder()));

    CHitsCB hits(engine);
    settings.other.formula = "C8H10";
    hits.SetResults(SearchByFormulaText(engine).value());
    // C8H10 has two hits and one has no databases; the sort puts the filled cell first, so row 0
    // is xylene.
    hits.SortByColumn(HitColumn::Databases);
    EXPECT_THAT(Cells(hits, HitColumn::Databases), testing::ElementsAre("2", ""));
    EXPECT_EQ(hits.GetDatabasesText(0), "Alpha\r\n11\r\nBeta\r\n22\r\n");
}

TEST_F(HitListSearches, HitsTellAboutTheQuery) {
    CHitsCB hits(engine);
    hits.SetResults(SearchLibrary(engine, Import(unknownToluene)).value());
    EXPECT_EQ(EstimateMwFromHits(hits).at(0).weight, 92);

    const auto substructures = GetSubstructureProbabilities(hits);
    ASSERT_FALSE(substructures.empty());
    // Ascending order makes back() the most probable substructure, which must have a value above
    // 0.
    EXPECT_TRUE(std::ranges::is_sorted(substructures, {}, &SubstructureProbability::value));
    EXPECT_GT(substructures.back().value, 0);
}

}  // namespace
}  // namespace zarnms::test
