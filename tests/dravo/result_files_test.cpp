#include "dravo/result_files.h"

#include <gmock/gmock.h>

#include <cerrno>

#include "base/files.h"
#include "dravo/recovery.h"
#include "support/failing_calls.h"
#include "support/temp_folder.h"

namespace zarnms::dravo {
namespace {

using test::FailingCall;
using test::SystemCall;

TEST(ResultFiles, ADiskThatFailsAsTheFirstNewFileTakesItsPlaceLeavesTheEarlierResults) {
    const test::TempFolder folder;
    const test::SimulatedRun run{.elutions = {{{{57, 999}, {85, 400}, {100, 200}}, 100}}, .scanCount = 200};
    const Recording recording = test::Record(run.Scans());
    const std::vector<Component> components = Deconvolve(recording, {});
    const ResultFiles files(folder / "run.cdf", folder.Path());
    const fs::path earlier[] = {files.Report(), SpectraOf(files.Report()), files.Chromatogram(),
                                HitTableOf(files.Report())};
    // The three files are synced as they are written, and again as the first takes its place; renames set the
    // earlier table and spectra aside before that.
    const std::pair<SystemCall, int> failures[] = {
        {SystemCall::Sync, 4}, {SystemCall::Rename, 1}, {SystemCall::Rename, 2}, {SystemCall::Rename, 3}};
    for (const auto& [call, first] : failures) {
        for (const fs::path& file : earlier)
            WriteFileAtomically(file, "earlier");
        {
            const FailingCall failing(call, EIO, first, 1);
            EXPECT_THROW(files.Write(recording, components, {}, std::nullopt), Error) << first;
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
            EXPECT_THROW(files.Write(recording, components, {}, std::nullopt), Error) << first;
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 0) << "after call " << first;
    }
}

}  // namespace
}  // namespace zarnms::dravo
