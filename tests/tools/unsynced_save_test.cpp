// A disk that fails the sync of a folder after a program's file has taken its place: the program says that the new
// file is there, but may not survive a power loss, and not that it could not be written; before the rename, that it
// was not saved.

#include <gmock/gmock.h>

#include <functional>

#include "base/files.h"
#include "engine/library_builder.h"
#include "mklibrary/mklibrary.h"
#include "mzmlscan/mzmlscan.h"
#include "pelvorn/pelvorn.h"
#include "support/failing_calls.h"
#include "support/temp_folder.h"

namespace zarnms {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr std::string_view unsynced = "is saved, but may not survive a power loss";

struct SavingProgram {
    const char* name;
    /// Puts back what was there before the program.
    std::function<void()> prepare;
    /// Runs the program once, and gives its exit code.
    std::function<int()> run;
    /// Whether its new file or folder is in place.
    std::function<bool()> saved;
};

TEST(UnsyncedSave, EveryProgramSaysWhetherItsNewFileIsInPlaceWhenASyncFails) {
    const test::TempFolder folder;
    const fs::path spectra = folder.Write("in.msp", "Name: Ethanol\nNum Peaks: 2\n31 999; 45 300\n");
    const fs::path library = folder / "lib";
    const fs::path searched[] = {spectra};
    engine::BuildLibrary(library, engine::LibraryKind::User, searched);
    const fs::path mzml = folder.Write("in.mzML",
                                       "<referenceableParamGroup id=\"g\"><cvParam accession=\"MS:1\"/>"
                                       "</referenceableParamGroup>");
    const fs::path table = folder / "hits.tsv";
    const fs::path rewritten = folder / "out.mzML";
    const SavingProgram programs[] = {
        {"mklibrary", [&] { fs::remove_all(folder / "made"); },
         [&] {
             return RunMkLibrary(std::vector<std::string>{"--kind", "user", folder / "made", spectra});
         },
         [&] { return fs::exists(folder / "made"); }},
        {"Pelvorn64", [&] { WriteFileAtomically(table, "earlier"); },
         [&] {
             return PelvornMain(std::vector<std::string>{"I", "/LIB", library, "/INP", spectra, "/OUTTAB", table});
         },
         [&] { return ReadFile(table) != "earlier"; }},
        {"mzmlscan", [&] { WriteFileAtomically(rewritten, "earlier"); },
         [&] {
             return MzmlscanMain(std::vector<std::string>{"/i:" + mzml.string(), "/o:" + rewritten.string()});
         },
         [&] { return ReadFile(rewritten) != "earlier"; }},
    };
    for (const SavingProgram& program : programs) {
        int savedButUnsynced = 0;
        for (int sync = 1;; ++sync) {
            program.prepare();
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            int code = 0;
            {
                const test::FailingCall failing(test::SystemCall::Sync, EIO, sync, 1);
                code = program.run();
            }
            const std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
            if (code == 0)
                break;
            if (program.saved()) {
                ++savedButUnsynced;
                EXPECT_THAT(said, HasSubstr(unsynced)) << program.name << " at sync " << sync;
            } else {
                EXPECT_THAT(said, Not(HasSubstr(unsynced))) << program.name << " at sync " << sync;
            }
        }
        EXPECT_GE(savedButUnsynced, 1) << program.name;
    }
}

// SQLite has removed the journal of a library's database by the time it tells that the journal could not be synced.
TEST(UnsyncedSave, ALibraryWhoseJournalCannotBeSyncedIsToldWithTheSystemsReason) {
    const test::TempFolder folder;
    const fs::path spectra = folder.Write("in.msp", "Name: Ethanol\nNum Peaks: 2\n31 999; 45 300\n");
    testing::internal::CaptureStderr();
    int code = 0;
    {
        const test::FailingCall failing(test::SystemCall::SyncData, EIO, 1, 1);
        code = RunMkLibrary(std::vector<std::string>{"--kind", "user", folder / "made", spectra});
    }
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("library.db: disk I/O error (" + std::generic_category().message(EIO) + ")"));
    EXPECT_NE(code, 0);
    EXPECT_FALSE(fs::exists(folder / "made"));
}

}  // namespace
}  // namespace zarnms
