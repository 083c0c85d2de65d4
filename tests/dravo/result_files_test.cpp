#include "dravo/result_files.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include "base/files.h"
#include "dravo/recovery.h"
#include "support/failing_calls.h"
#include "support/signal_at_renames.h"
#include "support/temp_folder.h"

namespace zarnms::dravo {
namespace {

using test::FailingCall;
using test::SystemCall;

/// The results of a run of one component, to be written into a folder of their own.
struct OneComponent {
    test::TempFolder folder;
    test::SimulatedRun run{.elutions = {{{{57, 999}, {85, 400}, {100, 200}}, 100}}, .scanCount = 200};
    Recording recording = test::Record(run.Scans());
    std::vector<Component> components = Deconvolve(recording, {});
    ResultFiles files{folder / "run.cdf", folder.Path()};
    /// Their files, the table of the search last.
    std::array<fs::path, 4> earlier{files.Report(), SpectraOf(files.Report()), files.Chromatogram(),
                                    HitTableOf(files.Report())};
};

TEST(ResultFiles, ADiskThatFailsAsTheFirstNewFileTakesItsPlaceLeavesTheEarlierResults) {
    const OneComponent given;
    const test::TempFolder& folder = given.folder;
    const ResultFiles& files = given.files;
    const auto& earlier = given.earlier;
    // The three files are synced as they are written, and again as the first takes its place; renames set the
    // earlier table and spectra aside before that.
    const std::pair<SystemCall, int> failures[] = {
        {SystemCall::Sync, 4}, {SystemCall::Rename, 1}, {SystemCall::Rename, 2}, {SystemCall::Rename, 3}};
    for (const auto& [call, first] : failures) {
        for (const fs::path& file : earlier)
            WriteFileAtomically(file, "earlier");
        {
            const FailingCall failing(call, EIO, first, 1);
            EXPECT_THROW(files.Write(given.recording, given.components, {}, std::nullopt), Error) << first;
        }
        for (const fs::path& file : earlier)
            EXPECT_EQ(TryReadFile(file), "earlier") << file.filename() << " after call " << first;
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 4) << "nothing is left beside them";
    }
    // Once the first new file is in place, also when its folder could not be synced after, the earlier files cannot
    // come back whole, and none is left that would pass for one set with the new ones.
    for (const auto& [call, first] : {std::pair{SystemCall::Sync, 5}, {SystemCall::Rename, 4}}) {
        for (const fs::path& file : earlier)
            WriteFileAtomically(file, "earlier");
        {
            const FailingCall failing(call, EIO, first, 1);
            EXPECT_THROW(files.Write(given.recording, given.components, {}, std::nullopt), Error) << first;
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 0) << "after call " << first;
    }
}

// A Ctrl+C or a kill may come between any two of the renames that put the new files in place: the earlier results must
// be there then, or the new ones, and never the new chromatogram beside nothing, or neither.
TEST(ResultFiles, ASignalWhileTheFilesAreReplacedEndsTheProgramWithOneWholeSet) {
    const OneComponent given;
    const ResultFiles& files = given.files;
    const auto& earlier = given.earlier;
    // Two set the earlier table and spectra aside, three put the new files in place.
    test::ExpectOneWholeSetAfterASignalAtEachRename(
        5, given.folder.Path(), earlier, [&] { files.Write(given.recording, given.components, {}, std::nullopt); },
        [&](const std::vector<std::string>& left) {
            return left.size() == 3 && std::ranges::all_of(earlier, [&](const fs::path& file) {
                       return file == HitTableOf(files.Report()) ? !fs::exists(file) : TryReadFile(file) != "earlier";
                   });
        });
}

}  // namespace
}  // namespace zarnms::dravo
