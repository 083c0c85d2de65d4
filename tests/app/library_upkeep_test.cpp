#include "app/library_upkeep.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <cstring>

#include "base/error.h"
#include "support/failing_calls.h"
#include "support/full_disk.h"
#include "support/qt/started_engine.h"
#include "support/widgets/test_workbench.h"

namespace zarnms::test {
namespace {

using testing::HasSubstr;

class UpdatingLibraries : public testing::Test, public StartedEngine {};

TEST_F(UpdatingLibraries, TellsWhatWasAddedAndWhereToIncludeItOrThatNothingWasFound) {
    UpdateLibraryList(engine);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_THAT(messages.texts[0].toStdString(), HasSubstr("No new library was found in"));
    EXPECT_THAT(messages.texts[0].toStdString(), HasSubstr(folder.Path().string()));

    // One made directly in the library folder is found; one a level further down is not.
    folder.Build("mine", engine::LibraryKind::User, userLibraryText);
    folder.Build("deeper/theirs", engine::LibraryKind::User, userLibraryText);
    UpdateLibraryList(engine);
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_THAT(messages.texts[1].toStdString(), HasSubstr("Added to the list of libraries: mine."));
    EXPECT_THAT(messages.texts[1].toStdString(),
                HasSubstr("To search it, include it on the Libraries page of Options > Library Search Options.\nEach "
                          "kind of run keeps a list of its own: for a run, include it with Libraries in the dialog of "
                          "File > Analyze EI Input File, Analyze MS/MS Input File or Analyze Peptide Input File"));
    EXPECT_GE(engine.Libraries().FindByName("mine"), 0);
    EXPECT_LT(engine.Libraries().FindByName("theirs"), 0);

    UpdateLibraryList(engine);
    ASSERT_EQ(messages.texts.size(), 3);
    EXPECT_THAT(messages.texts[2].toStdString(), HasSubstr("No new library was found"));

    folder.Build("first", engine::LibraryKind::User, userLibraryText);
    folder.Build("second", engine::LibraryKind::User, userLibraryText);
    UpdateLibraryList(engine);
    ASSERT_EQ(messages.texts.size(), 4);
    EXPECT_THAT(messages.texts[3].toStdString(), HasSubstr("first, second."));
    EXPECT_THAT(messages.texts[3].toStdString(), HasSubstr("To search them, include them"));
}

// Only the start lists libraries of these kinds; a user who has just made one is told so, not that nothing was found.
TEST_F(UpdatingLibraries, NamesTheMainAndReplicatesLibrariesLeftForTheNextStart) {
    folder.Build("second main", engine::LibraryKind::Main, mainLibraryText);
    UpdateLibraryList(engine);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_THAT(messages.texts[0].toStdString(), testing::Not(HasSubstr("No new library was found")));
    EXPECT_THAT(messages.texts[0].toStdString(), HasSubstr("second main will be listed at the next start."));
    EXPECT_THAT(messages.texts[0].toStdString(), HasSubstr("To search it then, include it on the Libraries page"));
    EXPECT_LT(engine.Libraries().FindByName("second main"), 0);

    folder.Build("more replicates", engine::LibraryKind::Replicates, replicatesLibraryText);
    folder.Build("mine", engine::LibraryKind::User, userLibraryText);
    UpdateLibraryList(engine);
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_THAT(messages.texts[1].toStdString(), HasSubstr("Added to the list of libraries: mine."));
    EXPECT_THAT(messages.texts[1].toStdString(), HasSubstr("second main, more replicates will be listed"))
        << messages.texts[1].toStdString();
    EXPECT_THAT(messages.texts[1].toStdString(), HasSubstr("To search them then"));
}

TEST_F(UpdatingLibraries, SaysWhyALibraryThatIsThereCannotBeUsed) {
    folder.Build("broken", engine::LibraryKind::User, userLibraryText);
    folder.Write("broken/library.db", "not a database, as after a bad copy");
    UpdateLibraryList(engine);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_THAT(messages.texts[0].toStdString(), HasSubstr("No new library was found in"));
    EXPECT_THAT(messages.texts[0].toStdString(), HasSubstr("Library \"broken\" cannot be used: "));
    EXPECT_THAT(messages.texts[0].toStdString(), HasSubstr("library.db is damaged"));
    EXPECT_THAT(engine.UnusableLibraries(), testing::ElementsAre("broken"));

    // Once it is mended, it is added and nothing is said against it.
    std::filesystem::remove_all(folder.Path() / "broken");
    folder.Build("broken", engine::LibraryKind::User, userLibraryText);
    UpdateLibraryList(engine);
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_THAT(messages.texts[1].toStdString(), HasSubstr("Added to the list of libraries: broken."));
    EXPECT_THAT(messages.texts[1].toStdString(), testing::Not(HasSubstr("cannot be used")));
}

// A first start on libraries that the user made searches none of them, and the disabled search command would not say
// why.
TEST_F(UpdatingLibraries, AStartWhoseLibrarySearchSearchesNoneOfThemSaysWhereToIncludeThem) {
    TestWorkbench bench{engine};
    TellOfUnsearchedLibraries(bench);
    EXPECT_TRUE(messages.texts.isEmpty()) << "the main library is searched";

    engine.Libraries().SetSearchOrder({}, SearchKind::Spectrum);
    bench.SetAutomated(true);
    TellOfUnsearchedLibraries(bench);
    EXPECT_TRUE(messages.texts.isEmpty()) << "nobody to read it";

    bench.SetAutomated(false);
    TellOfUnsearchedLibraries(bench);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_THAT(messages.texts[0].toStdString(),
                HasSubstr("searches none of the libraries found: mainlib, replib, userlib, zarn_msms.\nTo search them, "
                          "include them on the Libraries page of Options > Library Search Options."));
}

// The search orders follow a library whose folder was renamed between two runs; one that is gone is told once, with the
// searches that lost it, where they would otherwise search without it and say nothing.
TEST_F(UpdatingLibraries, TheSearchOrdersFollowARenamedLibraryAndTellWhichSearchesLostOne) {
    folder.Build("spare", engine::LibraryKind::User, userLibraryText);
    ASSERT_TRUE(engine.Startup(FromPath(folder.Path()), FromPath(folder.Path()), Profile(), {}));
    engine.Libraries().SetSearchOrder({"userlib", "spare", "mainlib"}, SearchKind::Spectrum);
    engine.Libraries().SetSearchOrder({"userlib"}, SearchKind::MsMsRun);
    Profile profile;
    engine.SaveSearchSettings(profile);
    std::filesystem::rename(folder.Path() / "userlib", folder.Path() / "my spectra");
    std::filesystem::remove_all(folder.Path() / "replib");
    // Told of as unusable, with what to mend, and not again as lost.
    folder.Write("spare/library.db", "not a database, as after a bad copy");
    ASSERT_TRUE(engine.Startup(FromPath(folder.Path()), FromPath(folder.Path()), profile, {}));
    EXPECT_EQ(engine.Libraries().SearchOrderNames(SearchKind::Spectrum).join(' '), "my spectra mainlib");
    EXPECT_EQ(engine.Libraries().SearchOrderNames(SearchKind::MsMsRun).join(' '), "my spectra");

    TestWorkbench bench{engine};
    TellOfLostLibraries(bench);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_THAT(messages.texts[0].toStdString(),
                HasSubstr("Library \"replib\" (EI runs) is no longer found, under its name or another, "
                          "and the searches that included it now search without it."));

    // The profile saved after no longer names it, and the next start says nothing.
    engine.SaveSearchSettings(profile);
    ASSERT_TRUE(engine.Startup(FromPath(folder.Path()), FromPath(folder.Path()), profile, {}));
    TellOfLostLibraries(bench);
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(engine.Libraries().SearchOrderNames(SearchKind::Spectrum).join(' '), "my spectra mainlib");

    EXPECT_THAT(DescribeLostLibraries({{"a", {SearchKind::Name}}, {"b", {SearchKind::PeptideRun}}}).toStdString(),
                HasSubstr("These libraries are no longer found, under their names or others, and the searches that "
                          "included them now search without them:\n\"a\" (name search)\n\"b\" (peptide runs)\n"));
}

// A first start on a full disk ends with the reason, as the system gives it. What it could not copy must not stay
// behind, where it takes the room that the user is about to make.
TEST(StarterFiles, ACopyThatFailsLeavesNothingOfItself) {
    const TempFolder program;
    const TempFolder work;
    program.Write("starter/libraries/mainlib/library.db", std::string(4096, 'x'));
    program.Write("starter/unknowns/ei-unknowns.msp", "Name: A\nNum Peaks: 1\n50 999\n");
    CSearchEngine engine;
    TestWorkbench bench{engine};
    {
        const FullDisk full(1024);
        EXPECT_THAT([&] { InstallStarterFiles(bench, FromPath(program.Path()), FromPath(work.Path())); },
                    testing::ThrowsMessage<Error>(
                        HasSubstr((work / "libraries" / "mainlib").string() + ": " + std::strerror(EFBIG))));
    }
    EXPECT_TRUE(std::filesystem::is_empty(work / "libraries"));
}

// A power cut must not leave a library of empty files under its final name, which the next start would take as copied:
// each file and folder is on disk before the copy takes its name, and a name that may not outlive the cut is told.
TEST(StarterFiles, ACopyTakesItsNameOnlyOnceOnDisk) {
    const TempFolder program;
    program.Write("starter/libraries/mainlib/library.db", std::string(4096, 'x'));
    program.Write("starter/unknowns/ei-unknowns.msp", "Name: A\nNum Peaks: 1\n50 999\n");
    int nth = 1;
    for (;; ++nth) {
        const TempFolder work;
        CSearchEngine engine;
        TestWorkbench bench{engine};
        std::string failure;
        try {
            const FailingCall failing(SystemCall::Sync, EIO, nth, 1);
            InstallStarterFiles(bench, FromPath(program.Path()), FromPath(work.Path()));
        } catch (const Error& error) {
            failure = error.what();
        }
        if (failure.empty())
            break;
        EXPECT_THAT(failure, HasSubstr(std::strerror(EIO))) << nth;
        for (const auto& copy : {work / "libraries" / "mainlib", work / "unknowns" / "ei-unknowns.msp"}) {
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(copy) += ".part")) << nth;
            if (failure.find(copy.string()) == std::string::npos)
                continue;
            const bool told = failure.starts_with(copy.string() + " is saved, but may not survive a power loss");
            EXPECT_EQ(std::filesystem::exists(copy), told) << failure;
        }
    }
    // The file and the folder of the library, the folder it is renamed into, and the same for the file of unknowns.
    EXPECT_EQ(nth, 6);
}

}  // namespace
}  // namespace zarnms::test
