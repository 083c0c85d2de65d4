/*
 * Checks how the engine starts, which libraries it takes up and how it keeps its settings, and
 * then the helpers around it: the companion programs, the comment fields and the references to
 * other databases. Startup takes the library folder from the profile or asks a callback for it
 * until a folder serves or the callback gives none. The other databases need an index built from
 * their text first, then a call to open both, and only then lookups. Files in temporary folders
 * stand for each good or broken installation.
 */
#include "common/engine_client/search_engine.h"

#include "base/binary_stream.h"
#include "common/engine_client/index_maintenance.h"
#include "engine/databases/other_databases.h"
#include "engine_test.h"

namespace zarnms::test {
namespace {

using SearchEngineTest = EngineTest;

TEST_F(SearchEngineTest, StartupLearnsWhatEachLibraryCanDo) {
    const CLibraryList& libraries = engine.Libraries();
    EXPECT_THAT(libraries.GetWritableNames(), ElementsAre("userlib"));
    EXPECT_TRUE(libraries.HasTandemTree());
    // The path is made of the library folder, the library's own folder and the file name.
    EXPECT_EQ(GetTandemTreePath(engine.Libraries()), PathOf("zarn_msms/tree.txt"));
    EXPECT_THAT(libraries.GetNamesForSearchKind(SearchKind::Precursor), Contains("zarn_msms"));
    EXPECT_THAT(libraries.GetNamesForSearchKind(SearchKind::ExactMass), Contains("mainlib"));
    EXPECT_THAT(libraries.GetNamesForSearchKind(SearchKind::Registry), Contains("replib"));
    EXPECT_THAT(engine.Substructures(), Not(IsEmpty()));
    EXPECT_THAT(engine.StructureGroupWeights().defaults, Not(IsEmpty()));
    EXPECT_TRUE(engine.HasStructureKeyDatabase());
}

TEST_F(SearchEngineTest, UpdatingTheListAddsOnlyUserLibraries) {
    // Both libraries appear after startup, but just one event follows: the evaluation library is
    // taken up as a user library would be, under its name in small letters, and the main library
    // is passed over.
    folder.Build("another main", engine::LibraryKind::Main, userLibraryText);
    folder.Build("Checked", engine::LibraryKind::Evaluation, userLibraryText);
    ASSERT_TRUE(engine.UpdateLibraryList().has_value());
    EXPECT_THAT(events, ElementsAre("library checked"));
    // A library that is added later goes to the end, so the indexes of those before it stay as
    // they were.
    EXPECT_TRUE(engine.Libraries().Entries().back().Has(LibraryFlag::Evaluation));
    EXPECT_EQ(Read("checked", 1)->name, "Acetone");
}

TEST(SearchEngineStartup, AsksForTheLibraryFolderAndKeepsItWithTheSettings) {
    MessageRecorder messages;
    const SampleLibraries libraries;
    const TempFolder work;
    const QString workFolder = FromPath(work.Path());
    Profile profile;
    SearchSettings saved;
    {
        // A library chosen in place of the folder that holds them is told apart, with the folder to choose.
        CSearchEngine engine;
        // The first answer is the folder of mainlib itself, the second the folder above it.
        // Joining an empty name to a path appends a separator, so that answer already ends in a
        // slash, and LibraryFolder must still end in just one.
        int asked = 0;
        ASSERT_TRUE(engine.Startup(workFolder, workFolder, profile, [&](const QString&, const QString&) {
            return FromPath(libraries.Path() / (asked++ == 0 ? "mainlib" : ""));
        }));
        // A message comes before each question: the first because the profile names no folder, the
        // second because the first answer did not serve.
        ASSERT_THAT(messages.texts, ElementsAre(Mentions("Libraries not found"), Mentions("Libraries not found")));
        EXPECT_THAT(messages.texts[0], Not(Mentions("is a library itself")));
        EXPECT_THAT(messages.texts[1],
                    Mentions(Sprintf("%s is a library itself; choose the folder that holds it, %s.",
                                     FromPath(libraries.Path() / "mainlib"), FromPath(libraries.Path()))));
        EXPECT_EQ(engine.LibraryFolder(), FromPath(libraries.Path()) + '/');
        // Values other than the defaults, and an order with userlib first, so that settings which
        // were not stored would show below.
        engine.Settings().search.type = SearchType::Hybrid;
        engine.Settings().unspecifiedRi = UnspecifiedRi::Polar;
        engine.Libraries().SetSearchOrder({"userlib", "mainlib"}, SearchKind::Spectrum);
        engine.SaveSearchSettings(profile);
        saved = engine.Settings();
    }
    CSearchEngine engine;
    // With no callback to ask, the folder has to come from the profile that the first engine
    // filled.
    ASSERT_TRUE(engine.Startup(workFolder, workFolder, profile, {}));
    EXPECT_EQ(engine.Settings(), saved);
    EXPECT_THAT(engine.Libraries().SearchOrderNames(SearchKind::Spectrum), ElementsAre("userlib", "mainlib"));
}

TEST(SearchEngineStartup, EndsWhenTheUserChoosesNoFolder) {
    MessageRecorder messages;
    const TempFolder work;
    CSearchEngine engine;
    // A callback that returns nothing means that the user gave up: Startup returns false and the
    // exit code is recorded.
    EXPECT_FALSE(engine.Startup(FromPath(work.Path()), FromPath(work.Path()), Profile(),
                                [](const QString&, const QString&) { return std::nullopt; }));
    EXPECT_EQ(messages.exitCode, 4302);
}

TEST(SearchEngineStartup, SaysWhyTheLibrariesOfAFolderCannotBeUsed) {
    MessageRecorder messages;
    const TempFolder work;
    const TempFolder libraries;
    const std::filesystem::path source[] = {libraries.Write("source.msp", userLibraryText)};
    engine::BuildLibrary(libraries.Path() / "mine", engine::LibraryKind::User, source);
    // The library is built properly first and then loses its database to plain text, so its folder
    // still looks like a library and fails only when it is opened.
    libraries.Write("mine/library.db", "not a database, as after a bad copy");
    Profile profile;
    // With the folder in the profile, Startup tries it before it asks, and so the first message
    // can already say what is wrong there.
    profile.SetString("MAIN", CSearchEngine::libraryFolderKey, FromPath(libraries.Path()));

    CSearchEngine engine;
    EXPECT_FALSE(engine.Startup(FromPath(work.Path()), FromPath(work.Path()), profile,
                                [](const QString&, const QString&) { return std::nullopt; }));
    ASSERT_THAT(messages.texts, SizeIs(2));
    EXPECT_THAT(messages.texts[0], Mentions("Libraries not found. Press OK and specify location."));
    EXPECT_THAT(messages.texts[0], Mentions("Library \"mine\" cannot be used"));
    EXPECT_THAT(messages.texts[0], Mentions("is damaged"));
    EXPECT_EQ(messages.exitCode, 4302);
}

TEST(CompanionPrograms, NeedThePeptideSearchAndAFolderForResults) {
    const TempFolder folder;
    const QString path = FromPath(folder.Path()) + '/';
    // Empty files are enough, since a program counts as present by its file. Without the peptide
    // search, though, the three runners are reported as absent.
    for (const char* program : {"RunKelpa/RunKelpa", "RunDravo/RunDravo", "Pelvorn/hybrun"})
        folder.Write(program, "");
    CompanionPrograms found = CompanionPrograms::Find(path, path);
    EXPECT_FALSE(found.runnerPresent || found.deconvolutionRunnerPresent || found.hybridRunnerPresent);
    EXPECT_EQ(found.runnerFolder, "");

    folder.Write("Pelvorn/Pelvorn64", "");
    found = CompanionPrograms::Find(path, path);
    EXPECT_TRUE(found.runnerPresent && found.deconvolutionRunnerPresent && found.hybridRunnerPresent);
    EXPECT_FALSE(found.clusteringPresent);
    EXPECT_EQ(found.runnerCommandFile, path + "RunKelpa/options.txt");

    // A file under this name keeps the folder for results from being made, so the peptide search
    // counts as absent although its program is there. The runner stays present.
    folder.Write("work/identifications", "a file in the folder's place");
    found = CompanionPrograms::Find(path, path + "work/");
    EXPECT_FALSE(found.peptideSearchPresent);
    EXPECT_TRUE(found.runnerPresent);
    EXPECT_EQ(found.deconvolutionFolder, "");
}

TEST(SearchSettings, SplitsTheCommentFieldsAndBoundsTheColumnType) {
    Profile profile;
    // 7 is no column type, and loading turns it into Unspecified.
    profile.SetInt("RI", "Unspecified RI", 7);
    SearchSettings settings;
    settings.LoadFromProfile(profile);
    EXPECT_EQ(settings.unspecifiedRi, UnspecifiedRi::Unspecified);

    settings.peptide.commentFields = "";
    EXPECT_THAT(settings.GetShownCommentFields(), IsEmpty());
    // Spaces around a name go, an empty line between two names stays as an empty name, and the
    // line break at the end adds none.
    settings.peptide.commentFields = " Mods \r\n\r\nProtein\r\n";
    EXPECT_THAT(settings.GetShownCommentFields(), ElementsAre("Mods", "", "Protein"));
}

TEST(OtherDatabases, FindsLinesThroughTheIndex) {
    const TempFolder folder;
    const std::string text = "5\tAB\tAlpha\t1\tBeta\t2\r\n7\tonly one tab\n9\tC\tGamma\t3\tCut\t4";
    // The index is a count followed by pairs of a number and the offset of its line. Here 5 starts
    // at 0, 7 at 21 and 9 at 36, while 11 points to 5000, far past the 53 bytes of text.
    const auto writeIndex = [&](int count) {
        BinaryWriter index;
        for (const auto value : {count, 5, 0, 7, int(text.find("7\t")), 9, int(text.find("9\t")), 11, 5000})
            index.WriteInt(value);
        folder.Write("dbs.ind", index.Bytes());
    };
    folder.Write("dbs.txt", text);
    writeIndex(4);
    OtherDatabases databases;
    using Entry = OtherDatabases::Entry;
    ASSERT_TRUE(databases.OpenOtherDatabases(FromPath(folder.Path())));
    EXPECT_EQ(databases.LookupOtherDatabases(5), "AB");
    EXPECT_THAT(*databases.LookupOtherDatabaseList(5), ElementsAre(Entry{"Alpha", "1"}, Entry{"Beta", "2"}));
    // The last line has no line break, and its last pair is still read whole.
    EXPECT_THAT(*databases.LookupOtherDatabaseList(9), ElementsAre(Entry{"Gamma", "3"}, Entry{"Cut", "4"}));
    // 6 and 12 are not in the index, the line of 7 has too few fields, and the offset of 11 lies
    // beyond the text.
    for (const int unusable : {6, 7, 11, 12})
        EXPECT_FALSE(databases.LookupOtherDatabases(unusable)) << unusable;

    // A count that the file cannot hold makes opening fail, and what the earlier opening had
    // loaded no longer answers either.
    writeIndex(2'000'000'000);
    EXPECT_FALSE(databases.OpenOtherDatabases(FromPath(folder.Path())));
    EXPECT_FALSE(databases.LookupOtherDatabases(5));
}

TEST(OtherDatabases, TellWhenTheTextEndsBeforeALineThatTheIndexNames) {
    const TempFolder folder;
    const std::string text = "5\tAB\tAlpha\t1\r\n7\tCD\tBeta\t2\r\n";
    folder.Write("dbs.txt", text);
    engine::IndexOtherDatabases(folder.Path(), {});
    MessageRecorder messages;
    OtherDatabases databases;
    ASSERT_TRUE(databases.OpenOtherDatabases(FromPath(folder.Path())));
    EXPECT_EQ(messages.texts, QStringList());

    // The cut falls between two lines, so 5 keeps its whole line and the offset of 7 is now the
    // end of the text. Opening still succeeds, with one message, and 5 can be looked up.
    folder.Write("dbs.txt", text.substr(0, text.find("7\t")));
    ASSERT_TRUE(databases.OpenOtherDatabases(FromPath(folder.Path())));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_THAT(messages.texts[0], Mentions("dbs.txt ends before lines that its index dbs.ind names"));
    EXPECT_EQ(databases.LookupOtherDatabases(5), "AB");
    EXPECT_FALSE(databases.LookupOtherDatabases(7));
}

TEST(OtherDatabases, ShowNoOtherCompoundsReferencesAfterTheTextChangedWithoutANewIndex) {
    const TempFolder folder;
    folder.Write("dbs.txt", "5\tAB\tAlpha\t1\n7\tCD\tBeta\t2\n9\tEF\tGamma\t3\n");
    engine::IndexOtherDatabases(folder.Path(), {});
    // A line as long as the others added before those of 7 and 9, so that the index leads to the line before each.
    folder.Write("dbs.txt", "5\tAB\tAlpha\t1\n6\tXYZ\tDelta\t4\n7\tCD\tBeta\t2\n9\tEF\tGamma\t3\n");
    OtherDatabases databases;
    // The index has 7 at 13 and 9 at 25. In the new text 13 begins the line of 6 and 25 is the
    // last digit of that line. Both offsets lie within the text, so opening finds nothing amiss,
    // and the number at the offset has to be compared at each lookup.
    ASSERT_TRUE(databases.OpenOtherDatabases(FromPath(folder.Path())));
    EXPECT_EQ(databases.LookupOtherDatabases(5), "AB");
    for (const int moved : {7, 9}) {
        EXPECT_FALSE(databases.LookupOtherDatabases(moved)) << moved;
        EXPECT_FALSE(databases.LookupOtherDatabaseList(moved)) << moved;
    }

    // Lines that end in a lone carriage return, as old Macintosh files do, are lines of their own in the index too.
    folder.Write("dbs.txt", "5\tAB\tAlpha\t1\r7\tCD\tBeta\t2\r");
    engine::IndexOtherDatabases(folder.Path(), {});
    ASSERT_TRUE(databases.OpenOtherDatabases(FromPath(folder.Path())));
    EXPECT_EQ(databases.LookupOtherDatabases(5), "AB");
    EXPECT_EQ(databases.LookupOtherDatabases(7), "CD");
}

}  // namespace
}  // namespace zarnms::test
