#include "search/model/search_run.h"

#include <QDir>
#include <QFile>
#include <gmock/gmock.h>

#include <csignal>

#include "base/files.h"
#include "common/engine_client/library_maintenance.h"
#include "common/engine_client/other_searches.h"
#include "common/engine_client/spectrum_texts.h"
#include "platform/process_signals.h"
#include "search/model/recorded_hit_list.h"
#include "search/model/search_status.h"
#include "support/full_disk.h"
#include "support/locations.h"
#include "support/qt/started_engine.h"

namespace zarnms {
namespace {

using testing::ElementsAre;

struct SearchRunTest : testing::Test, test::StartedEngine {
    SpectrumLocator Main(int id) const { return Read("mainlib", id)->locator; }

    QStringList Titles() const { return list.History().NumberedTitles(); }
    qsizetype BlocksIn(const char* file) const { return FromCp1252(ReadFile(folder / file)).count("Unknown: "); }

    test::ProgressRecorder progress;
    RecordedHitList list{engine, CSearchHistory::librarySearchFile};
    const std::vector<SpectrumLocator> unknowns{Main(test::benzeneId), {.recordNumber = 999}, Main(test::phenolId)};
};

TEST_F(SearchRunTest, AutomationAnswersEachRunAfreshWhileTheLogGrows) {
    for (int run = 0; run < 2; ++run)
        EXPECT_EQ(RunSearches(list, unknowns, {.automation = true, .logHits = true}), 2);
    EXPECT_EQ(ReadFile(folder / searchReadyFile), "2\r\n");
    EXPECT_EQ(BlocksIn(searchResultFile), 2);
    EXPECT_EQ(BlocksIn(hitLogFile), 4);
    EXPECT_THAT(progress.titles, testing::IsEmpty());
    EXPECT_THAT(Titles(), ElementsAre("1. Phenol", "2. Benzene", "3. Phenol", "4. Benzene"));
}

// The history is written now and then in a batch, which may be ended at any moment, as by a power cut: the files
// that the history on disk names stay until it is written without them, or the next start, which removes the files
// that no history names, would find none of the searches; and those of the searches since are found again.
TEST_F(SearchRunTest, ASearchThatTheHistoryCanNoLongerHoldTakesItsFileAlongOnceTheHistoryIsWritten) {
    const auto files = [this] {
        QStringList names = QDir(engine.WorkFolder()).entryList({"*.HLM"}, QDir::Files);
        names.sort();
        return names;
    };
    const auto named = [](const RecordedHitList& hits) {
        QStringList names = hits.History().FileNames();
        names.sort();
        return names;
    };
    const std::vector<SpectrumLocator> batch(CSearchHistory::maxEntries, Main(test::benzeneId));
    ASSERT_EQ(RunSearches(list, batch, {.automation = true}), std::ssize(batch));
    list.SaveHistory();
    const QStringList written = named(list);
    ASSERT_EQ(written.size(), CSearchHistory::maxEntries);

    ASSERT_EQ(RunSearches(list, {batch.data(), 3}, {.automation = true}), 3);
    // The next start takes the searches that ended since back into the history, which pushes out as many of its
    // oldest, as the history written now does.
    const fs::path history = folder / CSearchHistory::librarySearchFile;
    fs::last_write_time(history, fs::last_write_time(history) - std::chrono::seconds(1));
    EXPECT_EQ(files().size(), CSearchHistory::maxEntries + 3);
    RecordedHitList next(engine, CSearchHistory::librarySearchFile);
    next.TakeBackNewerSearches();
    EXPECT_EQ(named(next), named(list));
    list.SaveHistory();
    EXPECT_EQ(named(list).size(), CSearchHistory::maxEntries);
    EXPECT_EQ(files(), named(list));
}

// A first run that is killed before it ever wrote its history, as in a batch that ends sooner than the history's first
// write, leaves the files of its searches and no history: the next start takes them all back, newest first, as it takes
// back those newer than a history, and leaves the other window's search to that window's history.
TEST_F(SearchRunTest, TheSearchesOfAFirstRunKilledBeforeItWroteItsHistoryComeBack) {
    const std::vector batch{Main(test::benzeneId), Main(test::tolueneId), Main(test::phenolId)};
    ASSERT_EQ(RunSearches(list, batch, {}), 3);
    RecordedHitList other{engine, CSearchHistory::otherSearchFile};
    static_cast<void>(other.Take({.kind = SearchKind::AnyPeaks}));
    // Within one step of the file clock, the order in which the files were made still tells.
    const fs::file_time_type ended = fs::last_write_time(folder / list.History().FileNames().front().toStdString());
    for (const QString& file : list.History().FileNames() + other.History().FileNames())
        fs::last_write_time(folder / file.toStdString(), ended);
    for (const char* history : {CSearchHistory::librarySearchFile, CSearchHistory::otherSearchFile})
        ASSERT_FALSE(fs::exists(folder / history));

    RecordedHitList next{engine, CSearchHistory::librarySearchFile};
    next.TakeBackNewerSearches();
    EXPECT_EQ(next.History().FileNames(), list.History().FileNames());
    EXPECT_THAT(next.History().NumberedTitles(), ElementsAre("1. Phenol", "2. Toluene", "3. Benzene"));
    RecordedHitList nextOther{engine, CSearchHistory::otherSearchFile};
    nextOther.TakeBackNewerSearches();
    EXPECT_EQ(nextOther.History().FileNames(), other.History().FileNames());
}

// Nobody can press Cancel in a batch that another program asked for, which may hold thousands of spectra: a signal
// that asks the program to end stops it after the spectrum at hand, and the ready file counts what was searched. A
// signal that comes while a spectrum is searched, which nothing can cancel unattended, lets that search end, and its
// hits are counted and written like the others, since the ready file is to say truly how far the batch got.
TEST_F(SearchRunTest, AnUnattendedBatchStopsAfterTheSpectrumAtHandWhenTheProgramIsAskedToEnd) {
    QObject owner;
    CatchTerminationSignals(owner, [] {});
    const std::function<void()> askToEnd = [] {
        if (!IsTerminationRequested())
            std::raise(SIGTERM);
    };
    const std::vector<SpectrumLocator> batch(20, Main(test::benzeneId));
    for (const bool whileSearching : {false, true}) {
        SCOPED_TRACE(whileSearching ? "while the spectrum is searched" : "once its hits are in");
        progress.onRepaint = whileSearching ? askToEnd : nullptr;
        const int results =
            RunSearches(list, batch, {.automation = true, .onResult = whileSearching ? [] {} : askToEnd});
        progress.onRepaint = nullptr;
        const bool requested = IsTerminationRequested();
        ForgetTerminationRequest();
        EXPECT_TRUE(requested);
        EXPECT_EQ(results, 1);
        EXPECT_EQ(ReadFile(folder / searchReadyFile), "1\r\n");
        EXPECT_EQ(BlocksIn(searchResultFile), 1);
    }
    EXPECT_THAT(Titles(), ElementsAre("1. Benzene", "2. Benzene"));
}

TEST_F(SearchRunTest, TheReadyFileCountsOnlyBlocksThatWereWrittenAndTheRestAreToldOf) {
    fs::create_directories(folder / searchResultFile / "in the way");
    EXPECT_EQ(RunSearches(list, unknowns, {.automation = true}), 2);
    // It names the places of the spectra whose blocks are missing, which the count alone cannot tell. The second
    // spectrum gives no result, and so no block.
    EXPECT_EQ(ReadFile(folder / searchReadyFile), "0\r\nMissing: 1, 3\r\n");
    EXPECT_FALSE(fs::exists(folder / hitLogFile));
    ASSERT_EQ(messages.texts.size(), 1) << "once for the batch";
    EXPECT_THAT(messages.texts[0].toStdString(), testing::HasSubstr(searchResultFile));
    EXPECT_THAT(messages.texts[0].toStdString(), testing::HasSubstr("Is a directory"));
    messages.texts.clear();
}

TEST_F(SearchRunTest, ALogThatCannotBeWrittenIsReportedOnceForTheBatch) {
    fs::create_directories(folder / hitLogFile / "in the way");
    EXPECT_EQ(RunSearches(list, unknowns, {.logHits = true}), 2);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_THAT(messages.texts[0].toStdString(), testing::HasSubstr("cannot add the hits to"));
    EXPECT_THAT(messages.texts[0].toStdString(), testing::HasSubstr(hitLogFile));
    messages.texts.clear();
}

// The hit would otherwise be dropped without a word, and a list left empty would look like a search that found nothing.
TEST_F(SearchRunTest, HitsWhoseRecordsAreDamagedAreToldOfOnceForTheBatch) {
    engine.Libraries().SetSearchOrder({"userlib"}, SearchKind::Spectrum);
    CSpectrum unknown = Import(test::unknownToluene);
    ASSERT_TRUE(AddSpectrumToLibrary(engine, unknown, "userlib"));
    folder.DamageRecord("userlib", 2);
    const std::vector spectra{unknown->locator, unknown->locator};
    EXPECT_EQ(RunSearches(list, spectra, {}), 2);

    std::vector<QString> names;
    for (int row = 0; row < list.Hits().RowCount(); ++row)
        names.push_back(list.Hits().GetCellText(row, HitColumn::Name));
    EXPECT_THAT(names, testing::Contains("Unknown solvent"));
    EXPECT_THAT(names, testing::Not(testing::Contains("Anisole")));
    EXPECT_THAT(messages.texts, ElementsAre("Error: 2 hits could not be read, and are left out of their lists:\n"
                                            "spectrum 2 of library userlib is damaged"));
    messages.texts.clear();
}

// The batch would otherwise be one search short, with nothing to say which.
TEST_F(SearchRunTest, SpectraWhoseRecordsAreDamagedAreToldOfOnceForTheBatch) {
    engine.Libraries().SetSearchOrder({"mainlib"}, SearchKind::Spectrum);
    const SpectrumLocator anisole = Read("userlib", 2)->locator;
    folder.DamageRecord("userlib", 2);
    const std::vector spectra{anisole, Main(test::benzeneId), anisole};
    EXPECT_EQ(RunSearches(list, spectra, {}), 1);
    EXPECT_THAT(Titles(), ElementsAre("1. Benzene"));
    EXPECT_THAT(messages.texts, ElementsAre("Error: 2 spectra could not be read, and are not searched:\n"
                                            "spectrum 2 of library userlib is damaged"));
    messages.texts.clear();
}

TEST_F(SearchRunTest, CancelKeepsTheEarlierResults) {
    engine.Libraries().SetSearchOrder({"mainlib", "replib", "userlib"}, SearchKind::Spectrum);
    EXPECT_EQ(RunSearches(list, unknowns, {.onResult = [this] { progress.checksBeforeCancel = 0; }}), 1);
    EXPECT_THAT(Titles(), ElementsAre("1. Benzene"));
    EXPECT_EQ(list.Hits().Search().query->name, "Benzene");
    EXPECT_THAT(progress.lines, testing::IsSupersetOf({"Search type: EI Normal",
                                                       "Searching in\"mainlib\" and 2 other libraries", "Benzene"}));
}

// A batch of measured spectra, cancelled at each question in turn: each spectrum searched before the cancel has its
// entry and its file, the cancelled one leaves neither, and the list shows the last one searched.
TEST_F(SearchRunTest, CancelledAtAnyStepTheHistoryNamesEachSearchDoneAndNoOther) {
    SKIP_WITHOUT_REAL_DATA();
    engine.Libraries().SetSearchOrder({"mainlib", "replib"}, SearchKind::Spectrum);
    engine.Libraries().SetSearchOrder({"mainlib", "userlib"}, SearchKind::Structure);
    std::vector<SpectrumLocator> batch;
    for (const CSpectrum& spectrum : ImportAll(ReadFile(test::RealData("import/massbank_five_spectra.msp"))))
        batch.push_back(spectrum->locator);
    ASSERT_EQ(batch.size(), 5);
    const auto files = [this] {
        QStringList names = QDir(engine.WorkFolder()).entryList({"*.HLM"}, QDir::Files);
        names.sort();
        return names;
    };
    int cancels = 0;
    for (const SearchKind kind : {SearchKind::Spectrum, SearchKind::Structure}) {
        for (int checks = 0;; ++checks) {
            SCOPED_TRACE(Sprintf("kind %d, cancelled at %d", kind, checks).toStdString());
            for (const QString& file : files())
                QFile::remove(engine.WorkFolder() + file);
            fs::remove(folder / CSearchHistory::librarySearchFile);
            RecordedHitList fresh{engine, CSearchHistory::librarySearchFile};
            progress.checksBeforeCancel = checks;
            const int results = RunSearches(fresh, batch, {.kind = kind});
            ASSERT_EQ(fresh.History().Entries().size(), results);
            QStringList named = fresh.History().FileNames();
            named.sort();
            EXPECT_EQ(files(), named);
            // Each of these spectra gives a result.
            if (results > 0) {
                EXPECT_TRUE(fresh.History().NumberedTitles().value(0).endsWith(
                    ReadSpectrum(engine, batch[results - 1]).value()->name));
            }
            if (progress.checksBeforeCancel >= 0)
                break;
            ++cancels;
        }
    }
    EXPECT_GE(cancels, 2 * std::ssize(batch));
}

// The bar says how far the batch has got, also where a search has nothing to tell of its own way, as an MS/MS search
// of spectra without a precursor, which ends before it looks at a library.
TEST_F(SearchRunTest, TheBarMovesOnWithEachSpectrumOfABatch) {
    engine.Libraries().SetSearchOrder({"mainlib"}, SearchKind::Spectrum);
    for (const SearchType type : {SearchType::Normal, SearchType::Tandem}) {
        SCOPED_TRACE(static_cast<int>(type));
        engine.Settings().search.type = type;
        progress.positions.clear();
        const std::vector<SpectrumLocator> batch(4, Main(test::benzeneId));
        EXPECT_EQ(RunSearches(list, batch, {}), 4);
        EXPECT_THAT(progress.positions, testing::IsSupersetOf({25, 50, 75}));
    }
}

// As the history and the hit log will name it, Greek letters spelled out.
TEST_F(SearchRunTest, TheProgressNamesTheSpectrumAsTheEngineWritesNames) {
    engine.Libraries().SetSearchOrder({"mainlib"}, SearchKind::Spectrum);
    RunSearches(list, std::vector{Main(test::pineneId)}, {});
    const QString name = ConvertNameByEngine(Read("mainlib", test::pineneId)->name);
    EXPECT_NE(name, Read("mainlib", test::pineneId).DisplayName());
    EXPECT_THAT(progress.lines, testing::Contains(name));
    EXPECT_THAT(Titles(), ElementsAre("1. " + name));
}

TEST_F(SearchRunTest, ALibraryThatGaveHitsCanBeWrittenAndSearchedAgain) {
    engine.Libraries().SetSearchOrder({"userlib"}, SearchKind::Spectrum);
    CSpectrum unknown = Import(test::unknownToluene);
    const std::vector spectra{unknown->locator};
    RunSearches(list, spectra, {});
    ASSERT_EQ(list.Hits().GetCellText(0, HitColumn::Name), "Anisole");
    ASSERT_TRUE(AddSpectrumToLibrary(engine, unknown, "userlib"));
    RunSearches(list, spectra, {});
    EXPECT_EQ(list.Hits().GetCellText(0, HitColumn::Name), "Unknown solvent");
}

TEST_F(SearchRunTest, AStructureSearchPassesOverSpectraWithoutOne) {
    const std::vector spectra{Import(test::unknownToluene)->locator, Main(test::xyleneId)};
    QStringList unsearched;
    EXPECT_EQ(RunSearches(list, spectra,
                          {.kind = SearchKind::Structure,
                           .onNothingToSearch = [&](const QString& name) { unsearched.push_back(name); }}),
              1);
    EXPECT_THAT(Titles(), ElementsAre("1. Structure: p-Xylene"));
    EXPECT_THAT(unsearched, ElementsAre("Unknown solvent"));
}

TEST_F(SearchRunTest, ALibrarySearchPassesOverSpectraWithoutPeaksUnlessItLooksForTheirKey) {
    const std::vector spectra{Import("Name: Peakless\nMW: 92\nNum Peaks: 0\n")->locator};
    QStringList unsearched;
    const SearchRun run{.onNothingToSearch = [&](const QString& name) { unsearched.push_back(name); }};
    EXPECT_EQ(RunSearches(list, spectra, run), 0);
    EXPECT_THAT(unsearched, ElementsAre("Peakless"));

    unsearched.clear();
    engine.Settings().search.presearch = PresearchMode::ByInchiKey;
    RunSearches(list, spectra, run);
    EXPECT_THAT(unsearched, testing::IsEmpty());
}

// A spectrum deleted from its library since it was listed, as one of a library moved meanwhile, cannot be read: the
// run counts it for the window to tell, where "No hits found." stood as the verdict of a search that never ran and a
// batch passed over it without a word.
TEST_F(SearchRunTest, CountsTheSpectraThatAreGoneFromTheirLibraries) {
    const CSpectrum deleted = Read("userlib", 1);
    ASSERT_TRUE(DeleteSpectrumFromLibrary(engine, deleted));
    int gone = 0;
    const SearchRun run{.onGone = [&gone] { ++gone; }};
    EXPECT_EQ(RunSearches(list, unknowns, run), 2);
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(RunSearches(list, std::vector{deleted->locator}, run), 0);
    EXPECT_EQ(gone, 2);
    EXPECT_THAT(messages.texts, testing::IsEmpty()) << "the window tells, once for the batch";

    using testing::StartsWith;
    EXPECT_THAT(NoResultText(SearchKind::Spectrum, {}, 1, 1).toStdString(),
                StartsWith("No hits found.\nThe spectrum could not be read, so it was not searched. A spectrum that "
                           "cannot be read has been deleted from its library, or its library has been moved"));
    EXPECT_THAT(NoResultText(SearchKind::Spectrum, {"Peakless"}, 3, 2).toStdString(),
                StartsWith("No hits found.\n2 of the 3 spectra could not be read, and were not searched."));
    EXPECT_THAT(GoneSpectraText(1, 3).toStdString(), StartsWith("1 of the 3 spectra could not be read, and was not"));
    EXPECT_THAT(GoneSpectraText(2, 2).toStdString(), StartsWith("None of the 2 spectra could be read, so none was"));
}

// "No hits found." alone would read as the verdict of a search that never ran.
TEST(NoResultText, SaysWhichSpectraHadNothingToSearchFor) {
    const struct {
        SearchKind kind;
        QStringList unsearched;
        int spectra;
        const char* start;
    } cases[] = {
        {SearchKind::Structure, {}, 2, "No hits found."},
        {SearchKind::Structure,
         {"Unknown solvent"},
         1,
         "No hits found.\n\"Unknown solvent\" has no structure, so it was not searched: a structure similarity search"},
        {SearchKind::Structure, {"a", "b"}, 2, "No hits found.\nNone of the 2 spectra has a structure, so none was"},
        {SearchKind::Structure, {"a"}, 3, "No hits found.\n1 of the 3 spectra has no structure, and was not"},
        {SearchKind::Structure, {"a", "b"}, 3, "No hits found.\n2 of the 3 spectra have no structure, and were not"},
        {SearchKind::Spectrum,
         {"Peakless"},
         1,
         "No hits found.\n\"Peakless\" has no peaks, so it was not searched: a library search compares"},
    };
    for (const auto& [kind, unsearched, spectra, start] : cases)
        EXPECT_THAT(NoResultText(kind, unsearched, spectra).toStdString(), testing::StartsWith(start)) << start;
    EXPECT_EQ(NoResultText(SearchKind::Spectrum, {}, 1), "No hits found.");
}

// The spectrum being searched must not give way to its library, nor the first line stand empty.
TEST_F(SearchRunTest, ProgressWindowsFillTheirLinesFromTheTop) {
    using testing::StartsWith;
    const auto shown = [this] {
        std::vector<std::string> lines;
        for (const QString& line : progress.shown)
            lines.push_back(line.toStdString());
        return lines;
    };
    engine.Libraries().SetSearchOrder({"mainlib"}, SearchKind::Structure);
    RunSearches(list, std::vector{Main(test::xyleneId)}, {.kind = SearchKind::Structure});
    EXPECT_THAT(shown(), ElementsAre("Search type: Structure similarity", "mainlib", "p-Xylene", ""));

    engine.Libraries().SetSearchOrder({"userlib"}, SearchKind::Sequential);
    ASSERT_TRUE(SequentialSearch(engine));
    EXPECT_THAT(shown(), ElementsAre("Processing library: userlib", StartsWith("Hits accepted: "),
                                     StartsWith("Progress: "), ""));
}

TEST_F(SearchRunTest, TheTitleIsThatOfTheListHeldAlsoWhenAFileFails) {
    RunSearches(list, unknowns, {});
    const QString older = engine.WorkFolder() + list.History().Entries()[1].fileName;
    QFile::remove(older);
    EXPECT_FALSE(list.Reopen(1, false));
    EXPECT_EQ(list.Title(), "Phenol");
    EXPECT_EQ(list.ShownEntry(), 0);

    WriteFileAtomically(ToPath(older), "damaged");
    EXPECT_FALSE(list.Reopen(1, false));
    EXPECT_EQ(list.Title(), "");
    EXPECT_EQ(list.ShownEntry(), -1);
}

TEST_F(SearchRunTest, AHitListOrHistoryThatCannotBeWrittenIsReported) {
    RunSearches(list, std::span(unknowns).first(1), {});
    {
        const test::FullDisk full(16);
        RunSearches(list, std::span(unknowns).last(1), {});
        EXPECT_THAT([this] { list.SaveHistory(); },
                    testing::ThrowsMessage<Error>(testing::HasSubstr("Library.his: File too large")));
    }
    EXPECT_EQ(list.Hits().GetCellText(0, HitColumn::Name), "Phenol");
    EXPECT_THAT(Titles(), ElementsAre("1. Benzene"));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_THAT(messages.texts[0].toStdString(),
                testing::AllOf(testing::HasSubstr("Phenol are shown, but cannot be kept in the history"),
                               testing::HasSubstr(".HLM: File too large")));
    messages.texts.clear();
}

// A batch on a full disk would otherwise ask the user to close a message for each of its spectra.
TEST_F(SearchRunTest, HitListsThatCannotBeKeptAreToldOnceForABatch) {
    const SpectrumLocator both[] = {Main(test::benzeneId), Main(test::phenolId)};
    {
        const test::FullDisk full(16);
        EXPECT_EQ(RunSearches(list, both, {}), 2);
    }
    EXPECT_EQ(list.Hits().GetCellText(0, HitColumn::Name), "Phenol");
    ASSERT_EQ(messages.texts.size(), 1) << messages.texts.join('\n').toStdString();
    EXPECT_THAT(messages.texts[0].toStdString(), testing::HasSubstr("Benzene are shown, but cannot be kept"));
    messages.texts.clear();
}

TEST_F(SearchRunTest, TheStatusTellsTheNextSearchFromTheOneShown) {
    CSearchOptions& options = engine.Settings().search;
    options.type = SearchType::NeutralLoss;
    options.scoring = Ranking::Partial;
    RunSearches(list, unknowns, {});
    options.type = SearchType::Quick;
    engine.Settings().ri.useInSearch = true;
    EXPECT_THAT(DescribeSearchStatus(engine.Settings(), list.Hits().Search()),
                ElementsAre("Type of Search: EI Quick(RI)", "Displayed: EI Neutral Loss", "PSS ", "94", ""));
}

}  // namespace
}  // namespace zarnms
