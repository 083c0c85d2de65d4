#include "common/engine_client/library_maintenance.h"

#include <map>
#include <set>

#include "base/files.h"
#include "common/engine_client/index_maintenance.h"
#include "common/engine_client/spectrum_texts.h"
#include "common/engine_client/structure_access.h"
#include "common/engine_client/structure_queries.h"
#include "engine/api/engine_op.h"
#include "engine_test.h"
#include "support/full_disk.h"
#include "support/locations.h"

namespace zarnms::test {
namespace {

using LibraryMaintenanceTest = EngineTest;
namespace fs = std::filesystem;

TEST_F(LibraryMaintenanceTest, ALibraryFromCreationToDeletion) {
    ASSERT_TRUE(CreateLibrary(engine, "Own"));
    EXPECT_TRUE(CreateLibrary(engine, "OWN"));
    for (const CSpectrum& original : {Read("mainlib", tolueneId), Read("zarn_msms", 1)}) {
        CSpectrum stored = original;
        ASSERT_TRUE(AddSpectrumToLibrary(engine, stored, "own"));
        EXPECT_EQ(engine.Libraries().GetSourceName(stored->locator), "own");
        EXPECT_EQ(stored->peaks, original->peaks);
        EXPECT_EQ(stored->annotatedPeaks, original->annotatedPeaks);
        EXPECT_EQ(stored->synonyms, original->synonyms);
        EXPECT_EQ(stored->retentionIndexes, original->retentionIndexes);
        EXPECT_EQ(FormulaFromMolecule(stored->molecule).formula, original->formula);
    }
    ASSERT_TRUE(DeleteSpectrumFromLibrary(engine, Read("own", 1)));
    EXPECT_THAT(events, ElementsAre("library Own", "added 1", "added 2", "removed 1"));
    const LibraryStatistics statistics = GetLibraryStatistics(engine.Libraries(), engine.Libraries().FindByName("own"));
    EXPECT_THAT((std::array{statistics.count, statistics.firstId, statistics.lastId}), ElementsAre(1, 2, 2));
    ReportLibraryAddition(engine.Libraries(), "own", 2);
    EXPECT_THAT(TakeMessages(),
                ElementsAre("2 spectra were added to the library \"own\".\n Total number of spectra 1."));

    ASSERT_TRUE(DeleteLibrary(engine, "userlib"));
    EXPECT_FALSE(fs::exists(folder / "userlib"));
    EXPECT_EQ(Read("own", 2)->name, "Caffeine");
}

// What saved work names a library's spectra with, beside the name: each library has its own, kept across its
// opening, and one deleted and made anew under the same name has another.
TEST_F(LibraryMaintenanceTest, EachLibraryHasAnIdentityThatOneMadeAnewUnderItsNameDoesNotShare) {
    const auto identities = [&] {
        std::map<QString, std::int64_t> named;
        for (const LibraryEntry& library : engine.Libraries().Entries())
            named[library.name] = library.identity;
        return named;
    };
    ASSERT_TRUE(CreateLibrary(engine, "own"));
    const auto before = identities();
    std::set<std::int64_t> distinct;
    for (const auto& [name, identity] : before) {
        EXPECT_NE(identity, 0) << name.toStdString();
        distinct.insert(identity);
    }
    EXPECT_EQ(distinct.size(), before.size());

    ASSERT_TRUE(DeleteLibrary(engine, "own"));
    ASSERT_TRUE(CreateLibrary(engine, "own"));
    auto after = identities();
    EXPECT_NE(after.at("own"), before.at("own"));
    after.at("own") = before.at("own");
    EXPECT_EQ(after, before);
}

TEST_F(LibraryMaintenanceTest, ACopyIsStoredWholeThoughNotReadBackWhole) {
    ASSERT_TRUE(CreateLibrary(engine, "own"));
    const CSpectrum original = Read("mainlib", tolueneId);
    ASSERT_TRUE(AddSpectrumCopyToLibrary(engine, original, "own"));
    const CSpectrum stored = Read("own", 1);
    EXPECT_EQ(stored->peaks, original->peaks);
    EXPECT_EQ(stored->synonyms, original->synonyms);
    EXPECT_EQ(FormulaFromMolecule(stored->molecule).formula, original->formula);
    EXPECT_THAT(events, ElementsAre("library own", "added 1"));
}

TEST_F(LibraryMaintenanceTest, ALongFormulaAndCommentSurviveImportStoringAndExport) {
    const QString formula = "C100H200Br10Cl10F10N10O10P10";
    const QString comment(5000, u'c');
    CSpectrum spectrum = Import(
        Sprintf("Name: Long\nFormula: %s\nComments: %s\nNum Peaks: 1\n50 999\n", formula, comment).toStdString());
    ASSERT_TRUE(AddSpectrumToLibrary(engine, spectrum, "userlib"));
    spectrum = ReadSpectrum(engine, spectrum->locator, {.forStoring = true}).value();
    ASSERT_TRUE(OverwriteLibrarySpectrum(engine, spectrum));
    ASSERT_TRUE(ExportSpectrum(engine.Libraries(), spectrum, true, PathOf("long.msp"), ExportType::Text));

    const CSpectrum exported = Import(ReadFile(folder / "long.msp"));
    EXPECT_EQ(exported->formula, formula);
    EXPECT_EQ(exported->comment, comment);
}

TEST_F(LibraryMaintenanceTest, WhatCannotBeReadWholeIsNotDroppedSilently) {
    std::string text = "Name: Wordy\nComments: " + std::string(40000, 'c') + '\n';
    for (int i = 0; i < 500; ++i)
        text += fmt::format("Synon: Another name, number {}\n", i);
    text += "Num Peaks: 1\n50 999\n";
    const auto namesTheParts = Mentions("\"Wordy\" are too long to be kept whole: comment, fields and synonyms.");
    Import(text);
    EXPECT_THAT(TakeMessages(), ElementsAre(namesTheParts));

    folder.Build("wordy", engine::LibraryKind::User, text);
    engine.UpdateLibraryList();
    const SpectrumLocator locator = Read("wordy", 1)->locator;
    messages.answers = {0, 1};
    EXPECT_TRUE(ReadSpectrum(engine, locator, {.forStoring = true}));
    EXPECT_FALSE(ReadSpectrum(engine, locator, {.forStoring = true}));
    EXPECT_THAT(TakeMessages(), ElementsAre(namesTheParts, namesTheParts));
}

TEST_F(LibraryMaintenanceTest, RefusesNamesThatAreNoNewFolder) {
    for (const char* name : {"", ".", "..", "../outside", "a/b", "two\rlines"}) {
        EXPECT_FALSE(CreateLibrary(engine, name)) << name;
        EXPECT_THAT(TakeMessages(), ElementsAre(Mentions("cannot create library")));
    }
    // A folder that is there already is named, since the name alone looks like any other.
    for (const char* name : {"sources", "Sources"}) {
        EXPECT_FALSE(CreateLibrary(engine, name)) << name;
        EXPECT_THAT(TakeMessages(), ElementsAre(testing::AllOf(Mentions(Sprintf("cannot create library: %s.", name)),
                                                               Mentions("/sources is there already"))));
    }
    EXPECT_FALSE(fs::exists(folder / "Sources"));
    EXPECT_TRUE(fs::exists(folder / "sources/mainlib.msp"));
    // The list takes the case of every letter for the same, not of ASCII alone.
    fs::create_directory(folder / "Ärzte Ş");
    EXPECT_FALSE(CreateLibrary(engine, "ärzte ş"));
    EXPECT_THAT(TakeMessages(), ElementsAre(Mentions("/Ärzte Ş is there already")));
    EXPECT_FALSE(fs::exists(folder / "ärzte ş"));
    EXPECT_EQ(engine.Libraries().Count(), 4);
}

// A name that is fine, on a disk that is full: the name is not what the user should change.
TEST_F(LibraryMaintenanceTest, ALibraryThatCannotBeWrittenIsToldWithTheReasonAndLeavesNothing) {
    {
        const FullDisk full(16);
        EXPECT_FALSE(CreateLibrary(engine, "own"));
    }
    EXPECT_THAT(TakeMessages(),
                ElementsAre(testing::AllOf(Mentions("cannot create library: own."), Mentions("own/library.db: "))));
    EXPECT_FALSE(fs::exists(folder / "own"));
    EXPECT_LT(engine.Libraries().FindByName("own"), 0);
    EXPECT_TRUE(CreateLibrary(engine, "own"));
}

// A creation that is killed before its library has taken the folder's place leaves the folder empty: it holds nothing
// to lose, and the name is the user's to take again. One that differs in case would still give two libraries of one
// name.
TEST_F(LibraryMaintenanceTest, AnEmptyFolderThatAKilledCreationLeftTakesTheLibrary) {
    fs::create_directory(folder / "own");
    ASSERT_TRUE(CreateLibrary(engine, "own"));
    EXPECT_THAT(TakeMessages(), IsEmpty());
    CSpectrum toluene = Read("mainlib", tolueneId);
    ASSERT_TRUE(AddSpectrumToLibrary(engine, toluene, "own"));
    EXPECT_EQ(Read("own", 1)->name, toluene->name);

    fs::create_directory(folder / "Other");
    EXPECT_FALSE(CreateLibrary(engine, "other"));
    EXPECT_THAT(TakeMessages(), ElementsAre(Mentions("/Other is there already")));
    EXPECT_FALSE(fs::exists(folder / "other"));
}

// A user library in a folder that cannot be written, as on a disk mounted read-only, is read and searched as any
// other, and each change that it refuses says why, since nothing else would tell the user why a library of their own
// takes no change.
// In a child of a death test: root may write any folder, so the child goes on as nobody, and opens the libraries
// again as that user. It ends with 2 or 3 when it cannot.
void OpenTheLibrariesAsAnotherUser(CSearchEngine& engine) {
    constexpr uid_t nobody = 65534;
    if (geteuid() == 0 && setuid(nobody) != 0)
        _exit(2);
    if (!engine.UpdateLibraryList() || !engine.OpenLibraries())
        _exit(3);
}

TEST_F(LibraryMaintenanceTest, AUserLibraryInAFolderThatCannotBeWrittenSaysWhyItTakesNoChange) {
    folder.Build("own", engine::LibraryKind::User, userLibraryText);
    const fs::path own = folder / "own";
    fs::permissions(folder.Path(), fs::perms(0755));
    fs::permissions(own, fs::perms(0555));
    const auto changeAsAnotherUser = [&] {
        OpenTheLibrariesAsAnotherUser(engine);
        CSpectrum acetone = Read("own", 1);
        const bool refused = !AddSpectrumToLibrary(engine, acetone, "own") &&
                             !DeleteSpectrumFromLibrary(engine, acetone) && !DeleteLibrary(engine, "own");
        const QString why = Sprintf("Its folder %s cannot be written: %s.", FromPath(own),
                                    FromUtf8(std::generic_category().message(EACCES)));
        const QStringList told = TakeMessages();
        fmt::print(stderr, "{}\n", told.join('\n').toStdString());
        _exit(refused && told.size() == 3 && told.filter(why).size() == 3 &&
                      CountLibrarySpectra(engine.Libraries(), "own") == 2
                  ? 0
                  : 1);
    };
    EXPECT_EXIT(changeAsAnotherUser(), testing::ExitedWithCode(0), "cannot add spectrum to library: own");
    fs::permissions(own, fs::perms(0755));
}

// The library's own folder may be written, but not the folder that holds it, so the folder cannot be taken away: the
// library stays listed, and is read and changed as before.
TEST_F(LibraryMaintenanceTest, ALibraryWhoseFolderCannotBeRemovedStaysOpen) {
    folder.Build("own", engine::LibraryKind::User, userLibraryText);
    const fs::path own = folder / "own";
    fs::permissions(own, fs::perms::all);
    for (const fs::directory_entry& file : fs::directory_iterator(own))
        fs::permissions(file.path(), fs::perms::all);
    fs::permissions(folder.Path(), fs::perms(0555));
    const auto deleteAsAnotherUser = [&] {
        OpenTheLibrariesAsAnotherUser(engine);
        if (DeleteLibrary(engine, "own"))
            _exit(4);
        const QStringList told = TakeMessages();
        fmt::print(stderr, "{}\n", told.join('\n').toStdString());
        CSpectrum added = Read("mainlib", tolueneId);
        const bool changed = AddSpectrumToLibrary(engine, added, "own");
        fmt::print(stderr, "{}\n", TakeMessages().join('\n').toStdString());
        _exit(told.size() == 1 && changed && CountLibrarySpectra(engine.Libraries(), "own") == 3 &&
                      Read("own", 1)->name == "Acetone"
                  ? 0
                  : 1);
    };
    EXPECT_EXIT(deleteAsAnotherUser(), testing::ExitedWithCode(0), "cannot delete the library: own");
    fs::permissions(folder.Path(), fs::perms(0755));
    EXPECT_TRUE(fs::exists(own / "library.db"));
}

TEST_F(LibraryMaintenanceTest, TheReferenceLibrariesCannotBeChanged) {
    CSpectrum toluene = Read("mainlib", tolueneId);
    EXPECT_FALSE(AddSpectrumToLibrary(engine, toluene, "zarn_msms"));
    EXPECT_FALSE(DeleteSpectrumFromLibrary(engine, toluene));
    EXPECT_FALSE(DeleteLibrary(engine, "mainlib"));
    EXPECT_FALSE(ReplaceLibrarySpectrum(engine, toluene->locator, "checked"));
    EXPECT_THAT(TakeMessages(), ElementsAre(Mentions("cannot add"), Mentions("cannot delete spectrum"),
                                            Mentions("cannot delete the library")));
    EXPECT_EQ(Read("mainlib", tolueneId), toluene);
    EXPECT_THAT(events, IsEmpty());
}

TEST_F(LibraryMaintenanceTest, AnEvaluationLibraryKeepsALogWithEachSpectrum) {
    folder.Build("checked", engine::LibraryKind::Evaluation, userLibraryText);
    engine.UpdateLibraryList();
    CSpectrum added = Import(unknownToluene);
    ASSERT_TRUE(AddNamedSpectrumToLibrary(engine, added, "checked", "$:32Added\tfirst line"));
    ASSERT_TRUE(ReplaceLibrarySpectrum(engine, added->locator, "$:32Accepted\tsecond line"));
    EXPECT_THAT(ReadSpectrumComment(added->locator),
                UnorderedElementsAre(Mentions("first line"), Mentions("second line")));

    const auto stored = StoreSearchSpectrum(Import(unknownToluene), "$:32Identified\tas toluene", added->locator);
    EXPECT_TRUE(stored.stored);
    EXPECT_EQ(engine.Libraries().GetSourceName(stored.place.value()), "checked");
    EXPECT_THAT(ReadSpectrumComment(*stored.place), ElementsAre(Mentions("as toluene")));

    // A hit that cannot be read, being gone or damaged, leaves the search spectrum where it was.
    const SpectrumLocator damaged = FindSpectrumById(engine.Libraries(), "userlib", 2).value();
    folder.DamageRecord("userlib", 2);
    for (const SpectrumLocator& target : {SpectrumLocator{999, 0, 0}, damaged}) {
        const auto kept = StoreSearchSpectrum(added, "", target);
        EXPECT_FALSE(kept.stored);
        EXPECT_EQ(kept.place, added->locator);
    }
    EXPECT_THAT(TakeMessages(), ElementsAre("Failed", "Failed"));
}

// A verdict that the store cannot take, on a full disk, is told with the store's reason, as an addition is: "Failed"
// alone would leave the user to guess what to mend. The spectrum and its history stay as they were.
TEST_F(LibraryMaintenanceTest, AVerdictThatCannotBeStoredSaysWhy) {
    folder.Build("checked", engine::LibraryKind::Evaluation, userLibraryText);
    engine.UpdateLibraryList();
    CSpectrum added = Import(unknownToluene);
    ASSERT_TRUE(AddNamedSpectrumToLibrary(engine, added, "checked", "$:32Added\tfirst line"));
    const SpectrumLocator hit = FindSpectrumById(engine.Libraries(), "userlib", 1).value();
    QString why;
    {
        const FullDisk full(16);
        EXPECT_FALSE(ReplaceLibrarySpectrum(engine, added->locator, "$:32Accepted\tsecond line", nullptr, {}, &why));
        const auto kept = StoreSearchSpectrum(added, "$:32Identified\tas toluene", hit);
        EXPECT_FALSE(kept.stored);
        EXPECT_EQ(kept.place, added->locator);
    }
    EXPECT_THAT(why, Mentions("File too large"));
    EXPECT_THAT(TakeMessages(), ElementsAre(testing::AllOf(Mentions("Failed\n"), Mentions("File too large"))));
    EXPECT_THAT(ReadSpectrumComment(added->locator), ElementsAre(Mentions("first line")));
}

TEST_F(LibraryMaintenanceTest, BuildsIndexesWithProgress) {
    ProgressRecorder progress;
    ASSERT_TRUE(CreateLibrary(engine, "own"));
    CSpectrum caffeine = Read("zarn_msms", 1);
    ASSERT_TRUE(AddSpectrumToLibrary(engine, caffeine, "own"));
    EXPECT_THAT(GetIndexableLibraries(engine.Libraries()), Contains("own"));

    using enum LibraryIndex;
    for (const LibraryIndex index : {Names, ExactMass, RetentionIndex, AccurateMz, Hybrid, InchiKey, Derivatives}) {
        EXPECT_EQ(BuildLibraryIndex(engine.Libraries(), engine.Settings(), caffeine->locator.libraryIndex, index,
                                    OpenProgress("Indexing").get())
                      .result,
                  0)
            << static_cast<int>(index);
    }
    EXPECT_THAT(progress.positions, Not(IsEmpty()));
    EXPECT_TRUE(HasNameIndex(engine.Libraries(), "own"));
    EXPECT_TRUE(HasAccurateMassIndex(engine.Libraries(), "own"));
    EXPECT_FALSE(HasNameIndex(engine.Libraries(), "replib"));

    {
        const FullDisk full(16);
        UpdateStructureIndexes(engine.Libraries());
    }
    EXPECT_THAT(TakeMessages(),
                ElementsAre(testing::AllOf(Mentions("cannot bring the structure index"),
                                           Mentions(FromUtf8(std::generic_category().message(EFBIG))))));
    UpdateStructureIndexes(engine.Libraries());
    EXPECT_EQ(CountLibraryStructureVectors(engine.Libraries(), "own"), 1);
}

/// The files of a library's folder, but those that its store keeps while it is open.
std::set<std::string> FilesOf(const fs::path& library) {
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(library)) {
        if (const std::string name = entry.path().filename().string(); !name.starts_with("library.db-"))
            files.insert(name);
    }
    return files;
}

// Each build stopped at each question of the engine, before the library had the index and after: the folder keeps
// the files it had, with nothing left half-made beside them, and the next build goes through. An index of several
// files may keep those that were built before the cancel, which describe the same spectra as those they replaced.
TEST_F(LibraryMaintenanceTest, ABuildCancelledAtAnyStepLeavesNothingHalfMade) {
    SKIP_WITHOUT_REAL_DATA();
    const fs::path sources[] = {RealData("import/recetox_gc-ei_ms_20201028.msp"),
                                RealData("import/RECETOX_Exposome_pesticides_HR_MS_20220323.msp")};
    const fs::path library = folder / "measured";
    engine::BuildLibrary(library, engine::LibraryKind::User, sources);
    engine.UpdateLibraryList();
    const int index = engine.Libraries().FindByName("measured");
    ASSERT_GE(index, 0);
    ProgressRecorder progress;
    using enum LibraryIndex;
    int cancels = 0;
    for (const LibraryIndex kind : {Names, ExactMass, RetentionIndex, AccurateMz, Hybrid, InchiKey, Derivatives}) {
        const auto before = FilesOf(library);
        for (int checks = 0;; ++checks) {
            progress.checksBeforeCancel = checks;
            const IndexBuild build =
                BuildLibraryIndex(engine.Libraries(), engine.Settings(), index, kind, OpenProgress("Indexing").get());
            EXPECT_THAT(FilesOf(library), testing::ContainerEq(before))
                << static_cast<int>(kind) << " cancelled at " << checks;
            if (build.result == engineResult::ok)
                break;
            ++cancels;
            ASSERT_EQ(build.result, engineResult::cancelled) << static_cast<int>(kind) << build.reason.toStdString();
        }
    }
    EXPECT_GT(cancels, 7);
    std::printf("cancelled builds: %d\n", cancels);
}

}  // namespace
}  // namespace zarnms::test
