#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/files.h"
#include "support/failing_calls.h"

namespace zarnms::test {

/// A Ctrl+C or a kill may come between any two of the renames by which a program replaces a set of files. For each of
/// the first `renames` renames in turn, this writes "earlier" into each of `earlier`, runs `replace` in a child process
/// that a SIGTERM reaches at that rename, and expects the child to end by the signal, leaving `folder` holding the
/// earlier set alone or what `isNewSet` takes for the whole new one, given the names of what is left.
inline void ExpectOneWholeSetAfterASignalAtEachRename(
    int renames, const std::filesystem::path& folder, std::span<const std::filesystem::path> earlier,
    const std::function<void()>& replace, const std::function<bool(const std::vector<std::string>&)>& isNewSet) {
    GTEST_FLAG_SET(death_test_style, "fast");
    for (int rename = 1; rename <= renames; ++rename) {
        SCOPED_TRACE(rename);
        for (const std::filesystem::path& file : earlier)
            WriteFileAtomically(file, "earlier");
        EXPECT_EXIT(
            {
                // As the program starts, whatever the tests before have left.
                std::signal(SIGTERM, SIG_DFL);
                const SignalAtCall signal(SystemCall::Rename, SIGTERM, rename);
                replace();
                std::exit(0);
            },
            testing::KilledBySignal(SIGTERM), "");
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            left.push_back(entry.path().filename());
        const bool allEarlier =
            left.size() == earlier.size() && std::ranges::all_of(earlier, [](const std::filesystem::path& file) {
                return TryReadFile(file) == "earlier";
            });
        EXPECT_TRUE(allEarlier || isNewSet(left)) << testing::PrintToString(left);
    }
}

}  // namespace zarnms::test
