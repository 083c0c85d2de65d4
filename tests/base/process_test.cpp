#include "base/process.h"

#include <gtest/gtest.h>

#include <csignal>

#include "base/error.h"
#include "base/files.h"
#include "support/temp_folder.h"

namespace zarnms {
namespace {

using Arguments = std::vector<std::string>;

TEST(ChildProcess, PassesArgumentsUnchangedAndReportsTheExitCode) {
    const test::TempFolder folder;
    ChildProcess child("sh", Arguments{"-c", "printf %s \"$0\"; exit 7", "a \"b\"; $c"}, folder / "log");
    EXPECT_EQ(child.Wait(), 7);
    EXPECT_EQ(ReadFile(folder / "log"), "a \"b\"; $c");
}

TEST(ChildProcess, CanBeStoppedAndFailsForAMissingProgram) {
    ChildProcess child("sleep", Arguments{"600"});
    child.Stop();
    EXPECT_EQ(child.Wait(), 128 + SIGKILL);
    EXPECT_THROW(ChildProcess("/no/such/program", {}), Error);
}

}  // namespace
}  // namespace zarnms
