#include "app/session.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <random>

#include "app/application.h"
#include "base/binary_stream.h"
#include "base/files.h"
#include "common/engine_client/library_maintenance.h"
#include "common/engine_client/spectrum_access.h"
#include "common/engine_client/spectrum_files.h"
#include "display/compare/compare_document.h"
#include "engine/library/library_kind.h"
#include "librarian/libraries/library_operations.h"
#include "search/library/library_search_document.h"
#include "search/other/other_search_document.h"
#include "shell/commands/command_table.h"
#include "shell/commands/options_command_ids.h"
#include "support/failing_calls.h"
#include "support/qt/started_engine.h"

namespace zarnms {
namespace {

/// Every spectrum of a library, in the order of their IDs.
std::vector<SpectrumLocator> SpectraOf(const CSearchEngine& engine, const QString& library) {
    std::vector<SpectrumLocator> spectra;
    for (int id = 1; const auto locator = FindSpectrumById(engine.Libraries(), library, id); ++id)
        spectra.push_back(*locator);
    return spectra;
}

/// Searches the first `count` spectra of the main library in one batch, as the library search window does.
void SearchFirstOfMainLibrary(CZarnmsApp& app, std::size_t count) {
    std::vector<SpectrumLocator> spectra = SpectraOf(app.Engine(), "mainlib");
    spectra.resize(count);
    app.SearchSpectra(spectra, SearchKind::Spectrum);
}

/// Whether the main window was up when each text was told.
class WindowWitness final : public MessageSink {
public:
    explicit WindowWitness(CZarnmsApp& app) : app(app) {}

    void Show(const QString& text, MessageIcon icon) override {
        windowUp.push_back(app.MainWindow()->isVisible());
        ShowThrough(outer, text, icon);
    }
    int Ask(const Question& question) override { return AskThrough(outer, question); }
    void RequestQuit(int exitCode) override { outer->RequestQuit(exitCode); }

    std::vector<bool> windowUp;

private:
    CZarnmsApp& app;
    MessageSink* outer = ScopedMessageSink::Current();
    ScopedMessageSink installed{*this};
};

// The Spec List's spectra are read together when the session is saved, and each record must be what that spectrum
// reads alone, so that a session of this version is the one it always was.
TEST(Session, KeepsTheSpecListAsEachSpectrumReadsAloneAndBringsItBack) {
    test::MessageRecorder messages;
    const test::SampleLibraries work;
    CZarnmsApp app(Folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")});
    ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString();
    CSearchEngine& engine = app.Engine();

    std::vector<SpectrumLocator> listed;
    for (const QString library : {"mainlib", "replib", "userlib"})
        std::ranges::copy(SpectraOf(engine, library), std::back_inserter(listed));
    const QString file = FromPath(work.Write("unknowns.msp", std::string(test::unknownToluene)));
    for (const ImportItem& item : ScanSpectrumFile(file))
        listed.push_back(ImportFileSpectrum(engine.HeldSpectra(), file, item.id.recordNumber).value()->locator);
    app.SpecList().AddToSpecList(listed, false);
    ASSERT_EQ(app.SpecList()->GetCount(), std::ssize(listed));
    work.DamageRecord("userlib", 2);

    std::vector<CSpectrum> alone;
    for (int row = 0; row < app.SpecList()->GetCount(); ++row) {
        if (auto spectrum = ReadSpectrum(engine, app.SpecList()->GetAt(row).locator, {.molecule = false}))
            alone.push_back(std::move(*spectrum));
    }
    ASSERT_EQ(alone.size(), listed.size() - 1);
    BinaryWriter records;
    records.WriteList(alone, [](BinaryWriter& writer, const CSpectrum& spectrum) { spectrum->Write(writer); });

    messages.texts.clear();
    SaveSession(app);
    const std::string session = ReadFile(work.Path() / "ZARNMS.SPL");
    // After the number that marks a session.
    EXPECT_EQ(session.substr(sizeof(std::int32_t), records.Bytes().size()), records.Bytes());
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts.value(0).contains("1 spectrum of the Spec List could not be read"))
        << messages.texts.join('\n').toStdString();

    app.SpecList().Clear();
    RestoreSession(app);
    EXPECT_EQ(app.SpecList()->GetCount(), std::ssize(alone));
}

// The session written during the run keeps the records of the spectra listed before, and writes them on a thread of
// its own: it must be the file that a whole save writes, after each kind of change to the list and to the libraries.
TEST(Session, WrittenDuringTheRunFromTheRecordsKeptIsTheOneAWholeSaveWrites) {
    test::MessageRecorder messages;
    const test::SampleLibraries work;
    const Folders folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")};
    {
        CZarnmsApp app(folders);
        ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString();
        CSearchEngine& engine = app.Engine();
        const auto spectraOf = [&](const QString& library) { return SpectraOf(engine, library); };
        const QString file = FromPath(work.Write("unknowns.msp", std::string(test::unknownToluene)));
        const int record = ScanSpectrumFile(file).at(0).id.recordNumber;
        const SpectrumLocator imported = ImportFileSpectrum(engine.HeldSpectra(), file, record).value()->locator;
        const std::vector<SpectrumLocator> userSpectra = spectraOf("userlib");

        const std::pair<const char*, std::function<void()>> changes[] = {
            {"listed", [&] { app.SpecList().AddToSpecList(spectraOf("mainlib"), false); }},
            {"more listed", [&] { app.SpecList().AddToSpecList(spectraOf("replib"), false); }},
            {"imported",
             [&] {
                 app.SpecList().AddToSpecList({&imported, 1}, false);
             }},
            {"replaced", [&] { app.SpecList().Replace(0, *ReadSpectrum(engine, userSpectra.at(0))); }},
            {"edited in its library",
             [&] {
                 CSpectrum edited = *ReadSpectrum(engine, userSpectra.at(0));
                 edited.MakeUnique().name = "Renamed";
                 EXPECT_TRUE(OverwriteLibrarySpectrum(engine, edited));
                 EXPECT_TRUE(edited->locator.IsSameSpectrum(userSpectra.at(0)));
                 app.SpecList().Replace(0, edited);
             }},
            {"removed",
             [&] {
                 app.SpecList().RemoveFromSpecList(std::vector{1, 3});
             }},
            {"compared", [&] { app.SendToCompare({userSpectra.at(1)}, nullptr); }},
            {"library gone", [&] { RemoveLibrary(app, "userlib"); }},
        };
        for (const auto& [change, make] : changes) {
            make();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !app.SessionChangePending(); }, 10'000)) << change;
            const std::string written = ReadFile(work / "ZARNMS.SPL");
            SaveSession(app);
            EXPECT_TRUE(written == ReadFile(work / "ZARNMS.SPL")) << change;
        }
        EXPECT_EQ(messages.texts.filter("Error"), QStringList());
    }

    // The next run keeps the records of the library spectra that it restored, as they read now.
    CZarnmsApp next(folders);
    ASSERT_TRUE(next.InitInstance({})) << messages.texts.join('\n').toStdString();
    ASSERT_GT(next.SpecList()->GetCount(), 2);
    next.SpecList().RemoveFromSpecList(std::vector{0});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !next.SessionChangePending(); }, 10'000));
    const std::string written = ReadFile(work / "ZARNMS.SPL");
    SaveSession(next);
    EXPECT_TRUE(written == ReadFile(work / "ZARNMS.SPL"));
}

// A library deleted between two runs and made anew under its name holds other spectra under the numbers that the
// session saved: the spectra of the Spec List and the Compare window come back as they were saved, held by the
// program, and the user is told once, over the main window, how many and of which library.
TEST(Session, SpectraOfALibraryMadeAnewSinceComeBackAsTheyWereSaved) {
    test::MessageRecorder messages;
    const test::SampleLibraries work;
    const Folders folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")};
    const auto names = [](CZarnmsApp& app, const std::vector<SpectrumLocator>& locators) {
        QStringList read;
        for (const SpectrumLocator& locator : locators)
            read += ReadSpectrum(app.Engine(), locator).value()->name;
        return read;
    };
    const auto listed = [](const CZarnmsApp& app) {
        std::vector<SpectrumLocator> locators;
        for (int row = 0; row < app.SpecList()->GetCount(); ++row)
            locators.push_back(app.SpecList()->GetAt(row).locator);
        return locators;
    };
    const auto compared = [](CZarnmsApp& app) {
        std::vector<SpectrumLocator> locators;
        for (const CSpectrum& spectrum : app.Document<CCompareDoc>().Spectra())
            locators.push_back(spectrum->locator);
        return locators;
    };
    QStringList savedList;
    QStringList savedCompared;
    {
        CZarnmsApp app(folders);
        ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString();
        std::vector<SpectrumLocator> spectra = SpectraOf(app.Engine(), "userlib");
        spectra.push_back(SpectraOf(app.Engine(), "mainlib").at(0));
        app.SpecList().AddToSpecList(spectra, false);
        app.SendToCompare({spectra.at(1), spectra.at(2)}, nullptr);
        savedList = names(app, listed(app));
        savedCompared = names(app, compared(app));
        ASSERT_EQ(savedList, QStringList({"Acetone", "Anisole", "Benzene"}));
        ASSERT_EQ(savedCompared, QStringList({"Anisole", "Benzene"}));
        SaveSession(app);
    }
    fs::remove_all(work / "userlib");
    work.Build("userlib", engine::LibraryKind::User, test::mainLibraryText);
    messages.texts.clear();

    CZarnmsApp next(folders);
    WindowWitness witness(next);
    ASSERT_TRUE(next.InitInstance({})) << messages.texts.join('\n').toStdString();
    // Told over the main window, where the Spec List can be seen, not before it.
    EXPECT_EQ(witness.windowUp, std::vector{true});
    EXPECT_EQ(names(next, listed(next)), savedList);
    EXPECT_EQ(names(next, compared(next)), savedCompared);
    const auto sources = [&](const std::vector<SpectrumLocator>& locators) {
        QStringList named;
        for (const SpectrumLocator& locator : locators)
            named += next.Engine().Libraries().GetSourceName(locator);
        return named;
    };
    EXPECT_EQ(sources(listed(next)), QStringList({"Spec. List", "Spec. List", "mainlib"}));
    EXPECT_EQ(sources(compared(next)), QStringList({"History", "mainlib"}));
    EXPECT_EQ(messages.texts,
              QStringList{"2 spectra of the Spec List from library \"userlib\"\n"
                          "1 spectrum of the Compare window from library \"userlib\"\n"
                          "Since the session was saved, the library has been deleted and made anew, or replaced by "
                          "another, and its numbers name other spectra.\n"
                          "The spectra are kept as they were saved, as spectra of the program's own and no longer "
                          "the library's."});
}

// The program replaces a history whole, so one that is damaged was damaged by the disk, and names fewer searches than
// the work folder holds: none of their hit lists is removed at the start, and those of its window come back into its
// history, newest first, under the names of their unknowns. A whole history goes on removing what it does not name.
TEST(Session, ADamagedHistoryKeepsTheHitListsItNoLongerNamesAndListsThemAgain) {
    test::MessageRecorder messages;
    const test::SampleLibraries work;
    const Folders folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")};
    std::vector<HistoryEntry> searched;
    QString otherSearch;
    {
        CZarnmsApp app(folders);
        ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString();
        SearchFirstOfMainLibrary(app, 4);
        app.Document<CSeekerETC_Doc>().TakeResult({.kind = SearchKind::AnyPeaks, .title = "Any Peaks Search"});
        searched = app.Document<CSeekerUU_Doc>().History().Entries();
        otherSearch = app.Document<CSeekerETC_Doc>().History().FileNames().value(0);
        SaveSession(app);
    }
    ASSERT_EQ(searched.size(), 4);
    ASSERT_FALSE(otherSearch.isEmpty());
    // Each file was written when its search ended, which a batch of searches does within a second.
    const auto now = fs::file_time_type::clock::now();
    for (std::size_t age = 0; age < searched.size(); ++age)
        fs::last_write_time(work / ToPath(searched[age].fileName), now - std::chrono::minutes(age));
    fs::last_write_time(work / ToPath(otherSearch), now - std::chrono::hours(1));
    const std::string whole = ReadFile(work / "Library.his");
    const std::string otherWhole = ReadFile(work / "Other.his");
    const auto lineEnd = [&whole](int line) {
        std::size_t end = 0;
        for (int nth = 0; nth < line; ++nth)
            end = whole.find('\n', end) + 1;
        return whole.substr(0, end);
    };
    std::string noise(whole.size(), '\0');
    std::ranges::generate(noise, [random = std::mt19937()]() mutable { return static_cast<char>(random()); });
    // Nothing is lost, so it is a warning.
    const auto told = [&work](const char* history, int recovered) {
        return Sprintf(
            "Warning:cannot read history file: %s.\nThe hit lists of the work folder are kept, and %d "
            "searches that it no longer named are listed in the history again.",
            FromPath(work / history), recovered);
    };

    struct Case {
        const char* what;
        std::optional<std::string> history;
        int recovered;
        bool otherDamaged = false;
    };
    // A history that cannot be read is no history without searches; a folder in its place cannot be read, nor
    // replaced by the history recovered.
    const Case cases[] = {{"whole", whole, -1},
                          {"random bytes", noise, 4},
                          {"only its first line", lineEnd(1), 4},
                          {"cut after two entries", lineEnd(3), 2},
                          {"both histories random bytes", noise, 4, true},
                          {"a folder", std::nullopt, 4}};
    for (const Case& given : cases) {
        SCOPED_TRACE(given.what);
        fs::remove_all(work / "Library.his");
        if (given.history)
            work.Write("Library.his", *given.history);
        else
            fs::create_directories(work / "Library.his" / "in the way");
        work.Write("Other.his", given.otherDamaged ? noise : otherWhole);
        // Neither history names these: a search of the other window, and a file that tells no search.
        work.Write("00000001.HLM", ReadFile(work / ToPath(otherSearch)));
        // Written before its history, which would take it back otherwise, as a search that ended after it.
        fs::last_write_time(work / "00000001.HLM", now - std::chrono::minutes(30));
        work.Write("00000002.HLM", "neither");
        const QStringList otherSearches =
            given.otherDamaged ? QStringList{"00000001.HLM", otherSearch} : QStringList{otherSearch};
        messages.texts.clear();
        {
            CZarnmsApp app(folders);
            ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString();
            EXPECT_EQ(app.Document<CSeekerUU_Doc>().History().Entries(), searched);
            EXPECT_EQ(app.Document<CSeekerETC_Doc>().History().FileNames(), otherSearches);
            EXPECT_EQ(app.Document<CSeekerETC_Doc>().History().NumberedTitles().value(0), "1. Any Peaks Search");
            for (const HistoryEntry& entry : searched)
                EXPECT_TRUE(fs::exists(work / ToPath(entry.fileName))) << entry.fileName.toStdString();
            EXPECT_EQ(fs::exists(work / "00000001.HLM"), given.otherDamaged);
            const bool damaged = given.recovered >= 0;
            EXPECT_EQ(fs::exists(work / "00000002.HLM"), damaged);
            QStringList expected;
            if (damaged)
                expected += told("Library.his", given.recovered);
            if (!given.history)
                expected.back() +=
                    "\nThe history cannot be written again, so the next start finds it as this one did "
                    "until a search or the close writes it:";
            if (given.otherDamaged)
                expected += told("Other.his", 2);
            ASSERT_EQ(messages.texts.size(), expected.size()) << messages.texts.join('\n').toStdString();
            for (qsizetype message = 0; message < expected.size(); ++message)
                EXPECT_TRUE(messages.texts[message].startsWith(expected[message]))
                    << messages.texts[message].toStdString();
            // Written as recovered, so that a kill now does not find it damaged again at the next start.
            for (const char* file : {"Library.his", "Other.his"}) {
                if (!given.history && file == std::string_view("Library.his"))
                    continue;
                CSearchHistory written;
                written.Load(folders.work, file);
                EXPECT_EQ(written.DamagedFile(), QString()) << file;
            }
            if (!given.history)
                fs::remove_all(work / "Library.his");
            SaveSession(app);
        }
        CSearchHistory saved;
        saved.Load(folders.work, CSearchHistory::librarySearchFile);
        EXPECT_EQ(saved.Entries(), searched);
        EXPECT_EQ(saved.DamagedFile(), QString());
    }
}

// A batch writes its history now and then, so a kill leaves the hit lists of its last searches newer than the history:
// the next start lists them again, newest first, but not in a history that is to be cleared on exit, whose searches
// the user does not keep beyond the run.
TEST(Session, TheSearchesOfABatchAfterItsLastHistoryComeBackUnlessTheHistoryIsClearedOnExit) {
    test::MessageRecorder messages;
    for (const bool clearedOnExit : {false, true}) {
        SCOPED_TRACE(clearedOnExit);
        const test::SampleLibraries work;
        const Folders folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")};
        QStringList searched;
        {
            CZarnmsApp app(folders);
            ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString();
            SearchFirstOfMainLibrary(app, 3);
            searched = app.Document<CSeekerUU_Doc>().History().FileNames();
            CLibrarySearchLayout layout = app.Document<CSeekerUU_Doc>().Layout();
            layout.hitList.clearHistory = clearedOnExit;
            layout.Write(app.UserProfile());
            app.UserProfile().Save(app.ProfilePath());
        }
        ASSERT_EQ(searched.size(), 3);
        // Killed after the history named the oldest alone.
        CSearchHistory written;
        written.Load(folders.work, CSearchHistory::librarySearchFile);
        written.Clear();
        written.Add(searched.back(), "oldest");
        written.Save(folders.work, CSearchHistory::librarySearchFile);
        const auto now = fs::file_time_type::clock::now();
        fs::last_write_time(work / CSearchHistory::librarySearchFile, now - std::chrono::minutes(10));
        for (qsizetype age = 0; age < searched.size(); ++age)
            fs::last_write_time(work / ToPath(searched[age]), now - std::chrono::minutes(age + (age == 2 ? 20 : 1)));

        CZarnmsApp next(folders);
        ASSERT_TRUE(next.InitInstance({})) << messages.texts.join('\n').toStdString();
        EXPECT_EQ(next.Document<CSeekerUU_Doc>().History().FileNames(), clearedOnExit ? searched.mid(2) : searched);
        for (qsizetype entry = 0; entry < 2; ++entry)
            EXPECT_EQ(fs::exists(work / ToPath(searched[entry])), !clearedOnExit) << entry;
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
    }
}

// What a damaged or unreadable session still holds is lost once the next save replaces it, so it is set aside first.
TEST(Session, OneThatCannotBeReadBackIsKeptAsideFromTheNextSave) {
    test::MessageRecorder messages;
    const test::SampleLibraries work;
    CZarnmsApp app(Folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")});
    ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString();
    std::vector<SpectrumLocator> listed;
    for (int id = 1; const auto locator = FindSpectrumById(app.Engine().Libraries(), "mainlib", id); ++id)
        listed.push_back(*locator);
    app.SpecList().AddToSpecList(listed, false);
    SaveSession(app);
    const fs::path path = work / "ZARNMS.SPL";
    const std::string cut = ReadFile(path).substr(0, ReadFile(path).size() / 2);

    // Each damage is kept under a name of its own, lest the second take what the first still held.
    struct Case {
        const char* what;
        std::function<void()> damage;
        const char* keptAs;
        std::optional<std::string> keptBytes;
    };
    const Case cases[] = {
        {"cut short", [&] { work.Write("ZARNMS.SPL", cut); }, "ZARNMS.SPL.damaged", cut},
        {"a folder",
         [&] {
             fs::remove(path);
             fs::create_directory(path);
         },
         "ZARNMS.SPL.damaged.2", std::nullopt},
        {"cut again", [&] { work.Write("ZARNMS.SPL", "again"); }, "ZARNMS.SPL.damaged.3", "again"},
    };
    for (const Case& given : cases) {
        SCOPED_TRACE(given.what);
        given.damage();
        messages.texts.clear();
        app.SpecList().Clear();
        RestoreSession(app);
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(messages.texts[0].contains(Sprintf("kept as %s.", given.keptAs)))
            << messages.texts[0].toStdString();
        if (given.keptBytes)
            EXPECT_TRUE(TryReadFile(work / given.keptAs) == given.keptBytes);
        else
            EXPECT_TRUE(fs::is_directory(work / given.keptAs));

        SaveSession(app);
        EXPECT_TRUE(fs::is_regular_file(path));
    }
    EXPECT_EQ(TryReadFile(work / "ZARNMS.SPL.damaged"), cut);

    // So is the copy of the structures, an SDF file that the user may still rescue structures from.
    for (const char* kept : {"$zarnms$.sdf.damaged", "$zarnms$.sdf.damaged.2"}) {
        work.Write("$zarnms$.sdf", kept);
        messages.texts.clear();
        RestoreSession(app);
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_THAT(
            messages.texts[0].toStdString(),
            testing::AllOf(
                testing::HasSubstr(Sprintf("may have lost their structures.\nIt is kept as %s.", kept).toStdString()),
                testing::HasSubstr("Import them again")));
        SaveSession(app);
        EXPECT_EQ(TryReadFile(work / kept), kept);
    }
}

// A run that is killed, or loses its power, saves nothing at its end: what it gathered reaches the disk as it comes.
TEST(Session, IsWrittenSoonAfterEachChangeSoThatTheNextStartAfterAKillHasIt) {
    test::MessageRecorder messages;
    const test::SampleLibraries work;
    const Folders folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")};
    std::vector<SpectrumLocator> listed;
    {
        CZarnmsApp app(folders);
        ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString();
        EXPECT_FALSE(app.SessionChangePending());
        for (int id = 1; const auto locator = FindSpectrumById(app.Engine().Libraries(), "mainlib", id); ++id)
            listed.push_back(*locator);
        const QString file = FromPath(work.Write("unknowns.msp", std::string(test::unknownToluene)));
        const int record = ScanSpectrumFile(file).at(0).id.recordNumber;
        listed.push_back(ImportFileSpectrum(app.Engine().HeldSpectra(), file, record).value()->locator);
        app.SpecList().AddToSpecList(listed, false);
        app.SendToCompare({listed.front(), listed.back()}, nullptr);

        // A change is not written at once, so that those of an import or a paste are written together.
        EXPECT_TRUE(app.SessionChangePending());
        EXPECT_FALSE(fs::exists(work / "ZARNMS.SPL"));
        {
            // Nor while a command is under way.
            const SharedState::Busy busy(app);
            QTest::qWait(2 * static_cast<int>(SessionKeeper::pause.count()));
            EXPECT_FALSE(fs::exists(work / "ZARNMS.SPL"));
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !app.SessionChangePending(); }, 10'000));
        EXPECT_TRUE(fs::exists(work / "ZARNMS.SPL"));
        // Nothing is saved when the application goes without its main window being closed.
    }
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();

    CZarnmsApp next(folders);
    ASSERT_TRUE(next.InitInstance({})) << messages.texts.join('\n').toStdString();
    ASSERT_EQ(next.SpecList()->GetCount(), std::ssize(listed));
    // The spectrum that only the program held, too.
    EXPECT_EQ(next.SpecList()->GetAt(next.SpecList()->GetCount() - 1).name, "Unknown solvent");
    EXPECT_EQ(next.Document<CCompareDoc>().Count(), 2);
    EXPECT_FALSE(next.SessionChangePending());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
}

// The options set in a run reach the profile as the commands that set them end, not only when the program closes.
TEST(Session, OptionsAreWrittenSoonAfterTheCommandThatSetThemSoThatAKillKeepsThem) {
    test::MessageRecorder messages;
    const test::SampleLibraries work;
    const Folders folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")};
    bool matchRings = false;
    {
        CZarnmsApp app(folders);
        ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString();
        EXPECT_FALSE(app.SettingsChangePending());
        matchRings = !app.Engine().Settings().search.matchRings;
        app.Table().Action(cmd::matchRings)->trigger();
        ASSERT_EQ(app.Engine().Settings().search.matchRings, matchRings);
        EXPECT_TRUE(app.SettingsChangePending());
        {
            // Never while a command or a dialog is under way.
            const SharedState::Busy busy(app);
            QTest::qWait(2 * static_cast<int>(ProfileKeeper::pause.count()));
            EXPECT_FALSE(fs::exists(app.ProfilePath()));
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !app.SettingsChangePending(); }, 10'000));
        EXPECT_TRUE(fs::exists(app.ProfilePath()));

        // A profile that cannot be written is tried again at the next command without a word; the close tells.
        fs::remove(app.ProfilePath());
        fs::create_directories(app.ProfilePath() / "in the way");
        app.Table().Action(cmd::matchRings)->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !app.SettingsChangePending(); }, 10'000));
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
        fs::remove_all(app.ProfilePath());
        app.Table().Action(cmd::matchRings)->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !app.SettingsChangePending(); }, 10'000));
        // Nothing is saved when the application goes without its main window being closed.
    }
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();

    CZarnmsApp next(folders);
    ASSERT_TRUE(next.InitInstance({})) << messages.texts.join('\n').toStdString();
    EXPECT_EQ(next.Engine().Settings().search.matchRings, matchRings);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
}

// A disk that fails the sync of the folder once the session has taken its place: the session is there all the same, and
// so must the copy of the structures be that it names by position. Left waiting, the copy would be replaced by the next
// save's, and a kill before that save's session took its place would leave a session without its copy.
TEST(Session, InPlaceButUnsyncedHasTheCopyOfItsStructuresInPlaceToo) {
    test::MessageRecorder messages;
    const test::SampleLibraries work;
    CZarnmsApp app(Folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")});
    ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString();
    app.SpecList().AddToSpecList(SpectraOf(app.Engine(), "mainlib"), false);
    const int listed = app.SpecList()->GetCount();
    int saves = 0;
    // The structures differ at each save, as they do when spectra are imported between two saves. Gives the error.
    const auto saveFailingAt = [&](test::SystemCall call, int nth) -> std::string {
        work.Write("ustruc32.dbt", "the structures of save " + std::to_string(++saves));
        try {
            const test::FailingCall failing(call, EIO, nth, 1);
            SaveSession(app);
        } catch (const Error& error) {
            return error.what();
        }
        return {};
    };
    // The first call of that kind, of those of a save, that fails it as `said` says.
    const auto callThatFails = [&](test::SystemCall call, const std::string& said) {
        for (int nth = 1; nth < 30; ++nth) {
            if (saveFailingAt(call, nth).starts_with(said))
                return nth;
        }
        return 0;
    };
    const std::string renameFailure = "cannot write " + (work / "ZARNMS.SPL").string();
    const int sessionRename = callThatFails(test::SystemCall::Rename, renameFailure);
    ASSERT_GT(sessionRename, 0);

    ASSERT_GT(callThatFails(test::SystemCall::Sync, (work / "ZARNMS.SPL").string() + " is saved, but may not survive"),
              0);
    // As a kill would, between the new copy and the session that names it.
    ASSERT_EQ(saveFailingAt(test::SystemCall::Rename, sessionRename).substr(0, renameFailure.size()), renameFailure);

    messages.texts.clear();
    app.SpecList().Clear();
    RestoreSession(app);
    EXPECT_EQ(messages.texts, QStringList());
    EXPECT_EQ(app.SpecList()->GetCount(), listed);
}

// Both histories and the session that cannot be written: the user is told of each.
TEST(Session, ThatCannotBeSavedWithHistoriesThatCannotEitherTellsOfEach) {
    test::MessageRecorder messages;
    const test::SampleLibraries work;
    CZarnmsApp app(Folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")});
    ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString();
    for (const char* file : {"Library.his", "Other.his", "ZARNMS.SPL"}) {
        fs::remove_all(work / file);
        fs::create_directories(work / file / "in the way");
    }
    try {
        SaveSession(app);
        ADD_FAILURE() << "saved";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), testing::AllOf(testing::HasSubstr("Library.his"), testing::HasSubstr("Other.his"),
                                                 testing::HasSubstr("ZARNMS.SPL")));
    }
}

// A folder that cannot be synced fails the sync of each history and of the session, all of which are in place: told
// together as such, not as an error, so that the close warns rather than offers to keep the program open.
TEST(Session, WithHistoriesInPlaceButUnsyncedIsToldAsUnsynced) {
    test::MessageRecorder messages;
    const test::SampleLibraries work;
    CZarnmsApp app(Folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")});
    ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString();
    try {
        const test::FailingCall failing(test::SystemCall::SyncFolder, EIO);
        SaveSession(app);
        ADD_FAILURE() << "synced";
    } catch (const UnsyncedSave& error) {
        EXPECT_THAT(error.what(),
                    testing::AllOf(testing::HasSubstr("Library.his is saved"), testing::HasSubstr("Other.his is saved"),
                                   testing::HasSubstr("ZARNMS.SPL is saved")));
    } catch (const Error& error) {
        ADD_FAILURE() << error.what();
    }
}

// The session is written on a thread of its own while the user goes on working: changes that come while one is
// written, to the Spec List, to the records kept of it and to the comparison list, wait for it and are written next.
// Under the thread sanitizer this shows what the writer and the window share without order.
TEST(Session, ChangesThatComeWhileOneIsWrittenAreWrittenNext) {
    test::MessageRecorder messages;
    const test::SampleLibraries work;
    const Folders folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")};
    std::vector<SpectrumLocator> library;
    int listed = 0;
    {
        CZarnmsApp app(folders);
        ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString();
        library = SpectraOf(app.Engine(), "mainlib");
        ASSERT_GE(library.size(), 3);
        // For a few pauses of the writer, a change every few milliseconds, so that many land while a session is
        // being written.
        const QDeadlineTimer changing(3 * SessionKeeper::pause);
        for (std::size_t step = 0; !changing.hasExpired(); ++step) {
            const SpectrumLocator& spectrum = library[step % library.size()];
            if (step % 3 == 2)
                app.SpecList().RemoveFromSpecList(std::vector{0});
            else
                app.SpecList().AddToSpecList({&spectrum, 1}, false);
            if (step % 5 == 0)
                app.SendToCompare({spectrum}, nullptr);
            if (step % 7 == 0)
                app.SpecList().Replace(0, *ReadSpectrum(app.Engine(), spectrum));
            QTest::qWait(5);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !app.SessionChangePending(); }, 10'000));
        listed = app.SpecList()->GetCount();
        const std::string written = ReadFile(work / "ZARNMS.SPL");
        SaveSession(app);
        EXPECT_TRUE(written == ReadFile(work / "ZARNMS.SPL"));
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
    }

    CZarnmsApp next(folders);
    ASSERT_TRUE(next.InitInstance({})) << messages.texts.join('\n').toStdString();
    EXPECT_EQ(next.SpecList()->GetCount(), listed);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
}

// A box each second would keep the user from working; the next change tries again.
TEST(Session, ThatCannotBeWrittenDuringTheRunIsTriedAgainWithoutAWord) {
    test::MessageRecorder messages;
    const test::SampleLibraries work;
    CZarnmsApp app(Folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")});
    ASSERT_TRUE(app.InitInstance({})) << messages.texts.join('\n').toStdString();
    const auto add = [&](int id) {
        const SpectrumLocator spectrum = FindSpectrumById(app.Engine().Libraries(), "mainlib", id).value();
        app.SpecList().AddToSpecList({&spectrum, 1}, false);
        return QTest::qWaitFor([&] { return !app.SessionChangePending(); }, 10'000);
    };
    fs::create_directories(work / "ZARNMS.SPL" / "in the way");
    EXPECT_TRUE(add(1));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();

    fs::remove_all(work / "ZARNMS.SPL");
    EXPECT_TRUE(add(2));
    EXPECT_TRUE(fs::is_regular_file(work / "ZARNMS.SPL"));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
}

}  // namespace
}  // namespace zarnms
