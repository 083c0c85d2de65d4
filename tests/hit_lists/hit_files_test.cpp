#include <QFile>

#include "base/error.h"
#include "base/files.h"
#include "common/engine_client/library_maintenance.h"
#include "engine/library_builder.h"
#include "hit_lists/hit_list_fixture.h"
#include "platform/profile.h"
#include "search/model/hit_list_file.h"
#include "search/model/hit_reports.h"
#include "search/model/search_history.h"
#include "support/qt/started_engine.h"

namespace zarnms::test {
namespace {

using namespace record;
using testing::ElementsAre;

class HitListFiles : public HitListTest {
protected:
    CSearchResult FullResult() const {
        CSearchResult result =
            SpectrumResult({At("tandem", hcd20), At("own", 1), At("mainlib", toluene)}, SearchType::Hybrid);
        result.constraints.emplace();
        result.riSettings = {.useInSearch = true, .window = 33, .slope = 2};
        result.extraColumns = {{84, "Match no RI"}, {85, "RI"}};
        result.scores[0] = {1000, 998, -1, 4, 5, 6, {901.4F, 0}, {1, 2, 3, 4}, {5, 6, 7, 8}, {"C7H8", "", "1"}};
        result.scores[1].probability = 1234;
        result.scores[1].extraValues = {800, 763};
        result.notes = {"note"};
        return result;
    }

    QString Written() {
        const QString name = hits.MakeFileName();
        hits.WriteFile(name);
        return engine.WorkFolder() + name;
    }
};

TEST_F(HitListFiles, LibrarySearchComesBackEqual) {
    hits.SetResults(FullResult());
    CHitsCB read(engine);
    ASSERT_TRUE(read.ReadFile(Written()));

    EXPECT_EQ(read.Groups().Hits(), hits.Groups().Hits());
    EXPECT_EQ(read.GetTitle(), hits.GetTitle());
    EXPECT_EQ(read.GetLibrariesText(), hits.GetLibrariesText());
    const SearchDescription& search = read.Search();
    EXPECT_EQ(search.riSettings, hits.Search().riSettings);
    EXPECT_EQ(search.extraColumns, hits.Search().extraColumns);
    EXPECT_EQ(search.query->peaks, hits.Search().query->peaks);
    EXPECT_EQ(search.query->locator.libraryIndex, static_cast<int>(HeldSource::History));
    EXPECT_FALSE(ReadSpectrum(engine, search.query->locator).value()->molecule->IsEmpty());
}

// The query of a library names that library's spectrum again, also after a library before it has gone. One whose
// structure only the program held comes back with it, and the program holds it, as it does one that it held before:
// the number of a held spectrum means nothing once the run that wrote the file has ended.
TEST_F(HitListFiles, AQueryOfALibraryStaysThatLibrarysSpectrum) {
    CSpectrum typed(CSpectrumData{.name = "typed", .peaks = {{91, 999}}});
    engine.HeldSpectra().Add(typed, HeldSource::Edited);
    const auto readBack = [this](const CSpectrum& query) {
        CSearchResult result = SpectrumResult({At("mainlib", toluene)});
        result.query = query;
        hits.SetResults(result);
        CHitsCB read(engine);
        EXPECT_TRUE(read.ReadFile(Written()));
        return read.Search().query;
    };
    for (const CSpectrum& query : {Spectrum("own", 1), typed}) {
        const CSpectrum read = readBack(query);
        EXPECT_EQ(engine.Libraries().GetSourceName(read->locator), "History") << query->name.toStdString();
        EXPECT_NE(read->locator, query->locator);
        EXPECT_EQ(read->peaks, query->peaks);
    }

    const CSpectrum tandem = Spectrum("tandem", hcd20);
    EXPECT_EQ(readBack(tandem)->locator, tandem->locator);
    const QString before = Written();
    const int removed = engine.Libraries().FindByName("own");
    ASSERT_LT(removed, engine.Libraries().FindByName("tandem"));
    ASSERT_TRUE(DeleteLibrary(engine, "own"));
    hits.RemoveLibrary(removed);
    for (const QString& path : {before, Written()}) {
        ASSERT_TRUE(hits.ReadFile(path));
        EXPECT_EQ(hits.Search().query->locator, At("tandem", hcd20));
    }
}

TEST_F(HitListFiles, OtherSearchesKeepTheirInput) {
    CSearchResult result{.anyPeaksOptions = CAnyPeaksOptions{.peaksRequired = 1, .entries = {{{91, 50, 100}}}},
                         .exactMassOptions = CExactMassOptions{.value = "92.0626"},
                         .inLibraryCount = 77,
                         .hits = {At("mainlib", toluene)}};
    const auto readBack = [&](SearchKind kind) {
        result.kind = kind;
        hits.SetResults(result);
        CHitsCB read(engine);
        EXPECT_TRUE(read.ReadFile(Written()));
        EXPECT_EQ(read.Groups().Hits(), hits.Groups().Hits());
        return read.Search();
    };
    EXPECT_EQ(readBack(SearchKind::AnyPeaks).anyPeaksOptions, result.anyPeaksOptions);
    EXPECT_EQ(readBack(SearchKind::ExactMass).exactMassOptions, result.exactMassOptions);
    EXPECT_EQ(readBack(SearchKind::Sequential).inLibraryCount, 77);
}

TEST_F(HitListFiles, OutliveALibrary) {
    hits.SetResults(FullResult());
    const QString before = Written();
    const int removed = engine.Libraries().FindByName("own");
    ASSERT_TRUE(DeleteLibrary(engine, "own"));
    hits.RemoveLibrary(removed);

    for (const QString& path : {before, Written()}) {
        ASSERT_TRUE(hits.ReadFile(path));
        EXPECT_EQ(Column(HitColumn::Library), "tandem|mainlib");
        EXPECT_EQ(Column(HitColumn::Name), "Caffeine|Toluene");
    }
}

// The libraries named above a list's histogram are those that its search looked in, as they were; one that has been
// deleted since, or made anew, is said to be, lest it be taken for a library whose spectra the list still holds.
TEST_F(HitListFiles, NameTheLibrariesSearchedAndWhichOfThemHaveGoneSince) {
    engine.Libraries().SetSearchOrder({"own", "mainlib"}, SearchKind::Spectrum);
    hits.SetResults(FullResult());
    const QString path = Written();
    const QString total = hits.GetLibrariesText().section(';', 2);
    const auto searched = [this] { return hits.GetLibrariesText().section(';', 0, 1); };
    EXPECT_EQ(searched(), "own; mainlib");

    const int removed = engine.Libraries().FindByName("own");
    ASSERT_TRUE(DeleteLibrary(engine, "own"));
    hits.RemoveLibrary(removed);
    EXPECT_EQ(searched(), "own (deleted since); mainlib");
    ASSERT_TRUE(CreateLibrary(engine, "own"));
    EXPECT_EQ(searched(), "own (made anew since); mainlib");
    ASSERT_TRUE(hits.ReadFile(path, true));
    EXPECT_EQ(searched(), "own (made anew since); mainlib");
    EXPECT_EQ(hits.GetLibrariesText().section(';', 2), total) << "the count is of the search";
}

// A library renamed between two runs, its folder moved to another name, is the same library: a list read back in the
// next run keeps its hits under the new name, where they were dropped as of a library deleted since. A
// library made anew under the old name beside it does not take them, nor do two copies of the library, of which the
// list cannot tell which it meant.
TEST_F(HitListFiles, FollowALibraryRenamedBetweenRuns) {
    engine.Libraries().SetSearchOrder({"own", "mainlib"}, SearchKind::Spectrum);
    hits.SetResults(FullResult());
    const QString path = Written();
    const auto readInNextRun = [&] {
        CSearchEngine next;
        EXPECT_TRUE(next.Startup(FromPath(folder.Path()), FromPath(folder.Path()), Profile(), {}));
        CHitsCB read(next);
        EXPECT_TRUE(read.ReadFile(path));
        QStringList found{read.GetLibrariesText().section(';', 0, 1)};
        for (const HitRecord& hit : read.Groups().Hits())
            found += next.Libraries().GetSourceName(hit.locator) + ": " +
                     ReadSpectrum(next, hit.locator, {.molecule = false}).value().DisplayName();
        return found;
    };
    std::filesystem::rename(folder / "own", folder / "ours");
    EXPECT_THAT(readInNextRun(),
                ElementsAre("own (now ours); mainlib", "tandem: Caffeine", "ours: β unknown", "mainlib: Toluene"));

    engine::BuildLibrary(folder / "own", engine::LibraryKind::User,
                         std::array{folder.Write("new.msp", "Name: Another\nNum Peaks: 1\n41 999\n\n")});
    EXPECT_THAT(readInNextRun(),
                ElementsAre("own (now ours); mainlib", "tandem: Caffeine", "ours: β unknown", "mainlib: Toluene"));

    std::filesystem::copy(folder / "ours", folder / "copy", std::filesystem::copy_options::recursive);
    EXPECT_THAT(readInNextRun(), ElementsAre("own (made anew since); mainlib", "tandem: Caffeine", "mainlib: Toluene"));
}

// A list read back after some of its hits were deleted, or their library, says so: emptied, it would otherwise claim
// that its search found nothing.
TEST_F(HitListFiles, ReadBackSayWhetherHitsWereDeletedSince) {
    hits.SetResults(FullResult());
    const QString path = Written();
    ASSERT_TRUE(hits.ReadFile(path));
    EXPECT_FALSE(hits.HitsOfDeletedSpectraLeftOut());
    ASSERT_TRUE(DeleteSpectrumFromLibrary(engine, Spectrum("own", 1)));
    ASSERT_TRUE(hits.ReadFile(path));
    EXPECT_EQ(Column(HitColumn::Name), "Caffeine|Toluene");
    EXPECT_TRUE(hits.HitsOfDeletedSpectraLeftOut());
    ASSERT_TRUE(DeleteLibrary(engine, "tandem"));
    ASSERT_TRUE(hits.ReadFile(path));
    EXPECT_EQ(Column(HitColumn::Name), "Toluene");
    EXPECT_TRUE(hits.HitsOfDeletedSpectraLeftOut());
}

// The numbers of a library that has been deleted and made anew name other spectra: the hits of the old one are left out
// of a list read back, and said to be, the query is held as it was saved, and the rest stays. A file written before
// the libraries' identities were kept is read as it always was.
TEST_F(HitListFiles, LeaveOutTheHitsOfALibraryMadeAnewSince) {
    hits.SetResults(FullResult());
    const QString path = Written();
    const std::string bytes = zarnms::ReadFile(ToPath(path));
    const std::size_t identitiesSize = 2 * sizeof(std::int32_t) + hits.Search().libraries.Entries().size() * 8;
    const QString before = FromPath(folder.Write("before.HLM", bytes.substr(0, bytes.size() - identitiesSize)));
    const CSpectrum saved = Spectrum("own", 1);

    const int removed = engine.Libraries().FindByName("own");
    ASSERT_TRUE(DeleteLibrary(engine, "own"));
    hits.RemoveLibrary(removed);
    ASSERT_TRUE(CreateLibrary(engine, "own"));
    CSpectrum other = Spectrum("mainlib", benzene);
    ASSERT_TRUE(AddSpectrumToLibrary(engine, other, "own"));
    ASSERT_EQ(other->locator, At("own", 1));
    messages.texts.clear();

    for (const bool quiet : {false, true}) {
        ASSERT_TRUE(hits.ReadFile(path, quiet));
        EXPECT_EQ(Column(HitColumn::Library), "tandem|mainlib") << quiet;
        EXPECT_EQ(Column(HitColumn::Name), "Caffeine|Toluene") << quiet;
        EXPECT_EQ(hits.Search().query->name, saved->name);
        EXPECT_TRUE(hits.Search().query->locator.IsHeld());
        // So that a list left empty says why, rather than that nothing was found.
        EXPECT_TRUE(hits.HitsOfReplacedLibrariesLeftOut());
        EXPECT_EQ(messages.texts, quiet ? QStringList()
                                        : QStringList{"1 hit of library \"own\" is left out of the list.\nSince the "
                                                      "search, the library has been deleted and made anew, or "
                                                      "replaced by another, and its numbers name other spectra."});
        messages.texts.clear();
    }
    ASSERT_TRUE(hits.ReadFile(before));
    EXPECT_EQ(hits.RowCount(), 3);
    EXPECT_FALSE(hits.HitsOfReplacedLibrariesLeftOut());
    EXPECT_EQ(messages.texts, QStringList());
}

// A history that has lost its lines names its searches again from their files: read only as far as the unknown, which
// is not held for it, unlike a list opened from the history.
TEST_F(HitListFiles, TellTheirSearchAndUnknownWithoutHoldingIt) {
    CSearchResult result = SpectrumResult({At("mainlib", toluene)});
    result.query = CSpectrum(CSpectrumData{.name = "typed", .peaks = {{91, 999}}});
    engine.HeldSpectra().Add(result.query, HeldSource::Edited);
    hits.SetResults(result);
    const std::string bytes = zarnms::ReadFile(ToPath(Written()));
    const std::size_t held = engine.HeldSpectra().Count();
    const auto summary = PeekHitListFile(bytes);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->kind, SearchKind::Spectrum);
    EXPECT_EQ(summary->queryName, "typed");
    EXPECT_EQ(engine.HeldSpectra().Count(), held);

    hits.SetResults({.kind = SearchKind::AnyPeaks, .title = "Any Peaks Search"});
    EXPECT_EQ(PeekHitListFile(zarnms::ReadFile(ToPath(Written()))).value().queryName, QString());
    // Cut before the unknown ends, it tells nothing.
    for (std::size_t position = 0; position < bytes.size() / 2; ++position)
        EXPECT_FALSE(PeekHitListFile(bytes.substr(0, position)).has_value()) << position;
}

TEST_F(HitListFiles, FailuresAreReported) {
    hits.SetResults(FullResult());
    EXPECT_THAT([&] { hits.WriteFile("absent/1.HLM"); },
                testing::ThrowsMessage<zarnms::Error>(testing::HasSubstr("absent/1.HLM: No such file or directory")));
    const std::string bytes = zarnms::ReadFile(ToPath(Written()));

    EXPECT_FALSE(hits.ReadFile("absent.HLM", true));
    EXPECT_EQ(hits.RowCount(), 3);
    const QString cut = FromPath(folder.Write("cut.HLM", bytes.substr(0, bytes.size() - 1)));
    EXPECT_FALSE(hits.ReadFile(cut, true));
    EXPECT_FALSE(hits.ReadFile(cut));
    EXPECT_EQ(hits.Search().kind, SearchKind::None);
    EXPECT_THAT(messages.texts, ElementsAre("Error: cannot read history file: absent.HLM.",
                                            "Error: file " + cut + " is not valid hit list file."));
}

// A list brought back from the history reads its hits again, and would otherwise come back shorter without a word.
TEST_F(HitListFiles, AHitWhoseRecordIsDamagedSinceIsToldOfWhenTheListIsReadBack) {
    hits.SetResults(FullResult());
    const QString path = Written();
    DamageRecord(folder / "mainlib", toluene);
    for (const bool quiet : {false, true}) {
        ASSERT_TRUE(hits.ReadFile(path, quiet));
        EXPECT_EQ(Column(HitColumn::Library), "tandem|own") << quiet;
        EXPECT_EQ(messages.texts, quiet ? QStringList()
                                        : QStringList{"Error: 1 hit could not be read, and is left out of its list:\n"
                                                      "spectrum 1 of library mainlib is damaged"});
        messages.texts.clear();
    }
}

TEST_F(HitListFiles, DamageAnywhereIsSurvived) {
    CSearchResult result = FullResult();
    result.query = Spectrum("mainlib", pinene);
    hits.SetResults(result);
    const std::string bytes = zarnms::ReadFile(ToPath(Written()));
    // Where a file written before the identities of the libraries ended.
    const std::size_t identities = bytes.size() - 2 * sizeof(std::int32_t) - hits.Search().libraries.Count() * 8;
    for (std::size_t position = 0; position < bytes.size(); ++position) {
        ASSERT_EQ(DecodeHitListFile(engine, bytes.substr(0, position)).has_value(), position == identities) << position;

        std::string damaged = bytes;
        damaged[position] = '\xFF';
        if (hits.ReadFile(FromPath(folder.Write("damaged.HLM", damaged)), true)) {
            EXPECT_FALSE(hits.GetTitle().isEmpty());
            for (const HitColumn column : hits.GetColumnList()) {
                hits.SortByColumn(column);
                Column(column);
            }
        }
    }
}

TEST_F(HitListFiles, TellWhereASelectedHitWillBeAlthoughTheyKeepNoSortAndNoOpenedGroup) {
    for (const bool allExpanded : {false, true}) {
        hits.SetResults(SpectrumResult({At("mainlib", benzene), At("mainlib", toluene), At("mainlib", pinene)}));
        CHitsCB read(engine);
        ASSERT_TRUE(read.ReadFile(Written()));
        read.RegroupKeepSelection({}, false);
        read.Groups().SetAllExpanded(allExpanded);

        hits.SortByColumn(HitColumn::Match);
        hits.SortByColumn(HitColumn::Match);
        ASSERT_EQ(Column(HitColumn::Match), "700|800|900");
        // The toluene group, with its two replicates.
        hits.Groups().SetExpanded(1, true);
        for (int row = 0; row < hits.RowCount(); ++row) {
            const HitRow& now = hits.Groups().Row(row);
            const int restored = hits.Groups().RowInSearchOrder(row, allExpanded);
            ASSERT_TRUE(read.Groups().HasRow(restored)) << row;
            const HitRow& then = read.Groups().Row(restored);
            EXPECT_EQ(then.group->hit.locator, now.group->hit.locator) << row;
            if (allExpanded) {
                EXPECT_EQ(then.locator, now.locator) << row;
            }
        }
        EXPECT_EQ(hits.Groups().RowInSearchOrder(hits.RowCount(), allExpanded), -1);
    }
}

// Each opening of a history entry reads its file again: its query, with a structure that came along or without, is
// held once for as long as the program still holds it, not under a new ID number each time.
TEST_F(HitListFiles, AQueryHeldFromAFileIsHeldOnceForAllItsReadings) {
    CSpectrum typed(CSpectrumData{.name = "typed", .peaks = {{91, 999}}});
    engine.HeldSpectra().Add(typed, HeldSource::Edited);
    for (const CSpectrum& query : {Spectrum("own", 1), typed}) {
        SCOPED_TRACE(query->name.toStdString());
        CSearchResult result = SpectrumResult({At("mainlib", toluene)});
        result.query = query;
        hits.SetResults(result);
        const QString file = Written();
        CHitsCB read(engine);
        ASSERT_TRUE(read.ReadFile(file));
        const CSpectrum first = read.Search().query;
        const std::size_t held = engine.HeldSpectra().Count();
        for (int again = 0; again < 2; ++again) {
            ASSERT_TRUE(read.ReadFile(file));
            EXPECT_EQ(read.Search().query->locator, first->locator);
            EXPECT_EQ(read.Search().query->idNumber, first->idNumber);
            EXPECT_EQ(read.Search().query->structureLocator, first->structureLocator);
        }
        EXPECT_EQ(engine.HeldSpectra().Count(), held);

        // Once nothing uses it, the program lets it go, and the next reading holds it anew.
        engine.HeldSpectra().Purge({});
        ASSERT_TRUE(read.ReadFile(file));
        EXPECT_NE(read.Search().query->locator, first->locator);
        EXPECT_EQ(read.Search().query->peaks, query->peaks);
        EXPECT_EQ(engine.Libraries().GetSourceName(read.Search().query->locator), "History");
    }
}

TEST_F(HitListFiles, LiveAsLongAsAHistoryNamesThem) {
    hits.SetResults(FullResult());
    const QString& work = engine.WorkFolder();
    CSearchHistory history;
    for (const char* title : {"gone", "two\nlines", "à b c"}) {
        history.Add(Written().mid(work.size()), title);
    }
    const QString unnamed = Written();
    history.Save(work, "Library.his");
    DeleteHitListFiles(work, history.FileNames().first(2));
    EXPECT_FALSE(QFile::exists(unnamed));

    CSearchHistory loaded;
    loaded.Load(work, "Library.his");
    loaded.Load(work, "Absent.his");
    EXPECT_THAT(loaded.NumberedTitles(), ElementsAre("1. .alpha. b c", "2. two lines"));
}

// A batch writes its history at most every few hundred milliseconds, so a program killed in one leaves the files of
// its last searches named by no history: those newer than the history come back into it, newest first, and push out
// its oldest entries as the program would have done. What is older, cannot be read or is of the other window stays out.
TEST_F(HitListFiles, SearchesEndedAfterTheHistoryWasWrittenComeBackIntoIt) {
    const QString& work = engine.WorkFolder();
    const auto written = [this, &work] { return Written().mid(work.size()); };
    const auto age = [&work](const QString& name, std::chrono::minutes minutes) {
        fs::last_write_time(ToPath(work + name), fs::file_time_type::clock::now() - minutes);
    };
    using std::chrono::minutes;
    hits.SetResults(FullResult());
    CSearchHistory history;
    constexpr int kept = CSearchHistory::maxEntries - 2;
    for (int entry = 0; entry < kept; ++entry) {
        const QString name = written();
        history.Add(name, "kept");
        age(name, minutes(200 - entry));
    }
    const QString older = written();
    age(older, minutes(50));
    history.Save(work, "Library.his");
    age("Library.his", minutes(30));
    std::vector<QString> newer;
    for (const int minutesAgo : {3, 1, 2}) {
        newer.push_back(written());
        age(newer.back(), minutes(minutesAgo));
    }
    // The clock of the file times moves in steps of milliseconds, and a batch may end a search within the same one.
    const QString sameTime = written();
    fs::last_write_time(ToPath(work + sameTime), fs::last_write_time(ToPath(work + "Library.his")));
    const QString unknown = hits.Search().query->name;
    hits.SetResults({.kind = SearchKind::AnyPeaks});
    const QString otherKind = written();
    const QString unreadable = MakeHitListFileName(work);
    ASSERT_TRUE(QFile(work + unreadable).open(QIODevice::WriteOnly));

    CSearchHistory loaded;
    loaded.Load(work, "Library.his");
    loaded.TakeBackNewer(work, "Library.his");
    EXPECT_EQ(loaded.DamagedFile(), "");
    EXPECT_TRUE(loaded.SparedFiles().isEmpty());
    ASSERT_EQ(loaded.Entries().size(), CSearchHistory::maxEntries);
    const QStringList names = loaded.FileNames();
    EXPECT_EQ(names.mid(0, 4), QStringList({newer[1], newer[2], newer[0], sameTime}));
    EXPECT_EQ(loaded.Entries()[0].title, unknown);
    // The oldest entries make room, as they would have had the history been written after the last search.
    EXPECT_EQ(names.mid(4), history.FileNames().mid(0, kept - 2));
    for (const QString& out : {older, otherKind, unreadable})
        EXPECT_FALSE(names.contains(out)) << out.toStdString();
}

TEST(SearchHistory, IsKnownAsDamagedWhenCutAtTheEndOfAnyLine) {
    const TempFolder folder;
    const QString work = FromPath(folder / "work");
    CSearchHistory history;
    for (const char* name : {"1.HLM", "2.HLM"}) {
        folder.Write("work/" + std::string(name), "");
        history.Add(name, QString("title of ") + name);
    }
    history.Save(work, "Library.his");
    const std::string whole = zarnms::ReadFile(folder / "work/Library.his");
    const auto load = [&](const std::string& text) {
        folder.Write("work/Library.his", text);
        CSearchHistory loaded;
        loaded.Load(work, "Library.his");
        return loaded;
    };
    EXPECT_EQ(load(whole).Entries(), history.Entries());
    EXPECT_EQ(load(whole).DamagedFile(), "");
    for (std::size_t end = whole.find('\n'); end + 1 < whole.size(); end = whole.find('\n', end + 1))
        EXPECT_NE(load(whole.substr(0, end + 1)).DamagedFile(), "") << end;

    // Files without the marks are read as they stand.
    for (const char* text : {"2.HLM title of 2.HLM\r\n", "2.HLM title of 2.HLM"}) {
        EXPECT_EQ(load(text).DamagedFile(), "") << text;
        EXPECT_THAT(load(text).NumberedTitles(), ElementsAre("1. title of 2.HLM")) << text;
    }
}

// The disk may leave a history empty or cut within its first line, and earlier versions wrote an empty history as an
// empty file: where searches of its kind are left, they are listed again rather than removed at the start as named
// by no history. A history that the user cleared is whole, and names none of the files it leaves.
TEST_F(HitListFiles, AnEmptiedHistoryListsTheSearchesOfItsKindAgain) {
    const QString& work = engine.WorkFolder();
    hits.SetResults(FullResult());
    const QString search = Written().mid(work.size());
    CSearchHistory history;
    history.Add(search, "kept");
    history.Save(work, "Library.his");
    const std::string whole = zarnms::ReadFile(ToPath(work) / "Library.his");
    const auto load = [&work](const char* file, std::string_view text) {
        WriteFileAtomically(ToPath(work) / file, text);
        CSearchHistory loaded;
        loaded.Load(work, file);
        return loaded;
    };
    for (const std::size_t size : {0, 1, 5}) {
        const CSearchHistory loaded = load("Library.his", whole.substr(0, size));
        EXPECT_EQ(loaded.DamagedFile(), FromPath(ToPath(work) / "Library.his")) << size;
        EXPECT_EQ(loaded.FileNames(), QStringList{search}) << size;
        EXPECT_EQ(loaded.RecoveredCount(), 1) << size;
    }
    // The other window's history keeps none of this window's searches.
    const CSearchHistory other = load("Other.his", "");
    EXPECT_EQ(other.DamagedFile(), "");
    EXPECT_TRUE(other.Entries().empty());
    EXPECT_TRUE(other.SparedFiles().isEmpty());

    history.Clear();
    history.Save(work, "Library.his");
    CSearchHistory cleared;
    cleared.Load(work, "Library.his");
    EXPECT_EQ(cleared.DamagedFile(), "");
    EXPECT_TRUE(cleared.Entries().empty());
    EXPECT_TRUE(cleared.SparedFiles().isEmpty());
}

TEST(SearchHistory, KeepsAHundredEntriesOfItsOwnFolder) {
    const TempFolder folder;
    folder.Write("work/1.HLM", "");
    folder.Write("outside.HLM", "");
    std::string text = "\r\n no name\r\n../outside.HLM x\r\n";
    for (int line = 1; line <= 150; ++line) {
        text += fmt::format("1.HLM title {}\n", line);
    }
    folder.Write("work/Other.his", text);

    CSearchHistory history;
    history.Load(FromPath(folder / "work"), "Other.his");
    history.Add("2.HLM", "newest");
    ASSERT_EQ(history.Entries().size(), 100U);
    EXPECT_EQ(history.Entries()[1].title, "title 1");
    EXPECT_EQ(history.Entries().back().title, "title 99");
}

TEST_F(HitListFiles, LogHasALineForEachOfTheFirstHits) {
    hits.SetResults(FullResult());
    ASSERT_TRUE(WriteLogText(hits, "ZARNLOG.TXT", {.namesThroughEngine = true, .withRi = true}));
    hits.SetResults(SpectrumResult({}));
    ASSERT_TRUE(WriteLogText(hits, "ZARNLOG.TXT", {.namesThroughEngine = true}));

    const std::string unknown = fmt::format("Unknown: {:60}", ".beta. unknown");
    EXPECT_EQ(zarnms::ReadFile(folder / "ZARNLOG.TXT"),
              unknown +
                  "Compound in Library Factor = N/A\r\n"
                  "Hit 1  : <<Caffeine>>;<<C8H10N4O2>>; MF: 999; RMF: 998; Prob: -1.00; CAS:58-08-2; Mw: 194; "
                  "Lib: <<tandem>>; Id: 2; MF_no_RI: 901; RI: 0.\r\n"
                  "Hit 2  : <<.beta. unknown>>;<<C7H8>>; MF: 800; RMF: 810; Prob: 12.34; CAS:108-88-3; Mw: 92; "
                  "Lib: <<own>>; Id: 1; MF_no_RI: 800; RI:763.\r\n" +
                  unknown + " *No Hits found*\r\n");

    hits.SetResults(TandemResult());
    EXPECT_FALSE(FormatLogText(hits, {}));
}

// A structure search works out no in-library factor, and a 0 would say that the compound is surely not in a library.
TEST_F(HitListFiles, AStructureSearchLogsNoInLibraryFactor) {
    CSearchResult result = SpectrumResult({At("mainlib", toluene)});
    result.kind = SearchKind::Structure;
    result.inLibraryCount = 0;
    hits.SetResults(result);
    const std::string text = FormatLogText(hits, {}).value().toStdString();
    EXPECT_THAT(text, testing::HasSubstr("Compound in Library Factor = N/A\nHit 1  : <<Toluene>>;<<C7H8>>; DP: 900;"));
}

// The result file is read by the program that asked for the search, which knows the names in the form that its
// libraries store them; a Greek letter shown as such would reach it as a question mark.
TEST_F(HitListFiles, TheResultFileNamesTheUnknownAsItNamesTheHits) {
    hits.SetResults(SpectrumResult({At("own", 1)}));
    ASSERT_TRUE(WriteLogText(hits, "SRCRESLT.TXT", {}));
    const std::string text = zarnms::ReadFile(folder / "SRCRESLT.TXT");
    EXPECT_THAT(text, testing::StartsWith(fmt::format("Unknown: {:60}Compound", "\xE1 unknown")));
    EXPECT_THAT(text, testing::HasSubstr("Hit 1  : <<\xE1 unknown>>;"));
}

TEST_F(HitListFiles, ReportHeadingsDependOnTheSearchType) {
    using enum SearchType;
    // Only the EI Quick and Normal searches give an in-library factor.
    const struct {
        SearchType type;
        QString scores;
        QString unknown;
    } cases[] = {{Normal, "C7H8; MF: 800; RMF: 810; Prob 12.3%;", "Unknown; InLib=123"},
                 {Hybrid, "C7H8; MF: 800; RMF: 810", "Unknown"},
                 {TandemInEi, "C7H8; MF: 800; RMF: 810; Prob 12.3%;", "Unknown"},
                 {Tandem, "C7H8; Score: 800; DP: 810; Prob 12.3%;", "Unknown"}};
    for (const auto& [type, scores, unknown] : cases) {
        CSearchResult result = FullResult();
        result.options->type = type;
        hits.SetResults(result);

        const auto items = CollectReportItems(hits, std::vector{1}, true);
        ASSERT_EQ(items.size(), 2U);
        // Its second line names the unknown.
        EXPECT_EQ(items[0].heading, unknown + '\n' + hits.Search().query.DisplayName());
        EXPECT_EQ(items[1].heading, "Hit 2 : β unknown\n" + scores + " CAS: 108-88-3; Lib: own; ID: 1.");
    }
}

TEST_F(HitListFiles, CasNumbersBeyondTheSignedRangeStayCasNumbers) {
    // Numbers of recent registrations, such as 2410540-47-3, do not fit a signed 32-bit number.
    constexpr std::uint32_t recentCas = 2410540473;
    std::vector<SpectrumLocator> stored;
    for (const char* name : {"first name", "second name"}) {
        CSpectrum spectrum = Spectrum("own", 1);
        spectrum.MakeUnique().casNumber = recentCas;
        spectrum.MakeUnique().name = name;
        ASSERT_TRUE(AddSpectrumToLibrary(engine, spectrum, "own"));
        stored.push_back(spectrum->locator);
    }
    hits.SetResults({.kind = SearchKind::Name, .hits = stored});
    ASSERT_EQ(hits.Groups().ShownCount(), 2);

    // One compound under two names.
    EXPECT_NE(hits.Groups().Shown(0).Scores().compoundSet, 0);
    EXPECT_EQ(hits.Groups().Shown(0).Scores().compoundSet, hits.Groups().Shown(1).Scores().compoundSet);
    const auto items = CollectReportItems(hits, std::vector{0}, false);
    ASSERT_EQ(items.size(), 1U);
    EXPECT_EQ(items[0].heading, "Hit 1 : first name\n CAS: 2410540-47-3; Lib: own; ID: 2.");
}

// The fragments of a chosen ion hold no molecular ion to be read among them: the hits' compounds tell the weight.
TEST_F(HitListFiles, ATandemQueryWeighsWhatItsHitsWeigh) {
    CSearchResult result = SpectrumResult(
        {At("tandem", record::hcd20), At("tandem", record::hcd60), At("mainlib", record::toluene)}, SearchType::Tandem);
    result.query = Spectrum("tandem", record::hcd35);
    hits.SetResults(result);
    const std::vector<WeightCandidate> weights = EstimateMwFromHits(hits);
    ASSERT_EQ(weights.size(), 2);
    EXPECT_EQ(weights[0].weight, 194);
    EXPECT_EQ(weights[1].weight, 92);
    EXPECT_GT(weights[0].probability, 800);
    EXPECT_LE(weights[0].probability, 990);
}

}  // namespace
}  // namespace zarnms::test
