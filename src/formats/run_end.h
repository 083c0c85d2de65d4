#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zarnms::formats {

/// A companion program may outlive the program that started it, which alone would learn its exit code: a run that
/// failed after it had written its table would then pass for one that is done. So the program that starts it may ask
/// it, through this variable of its environment, to record its end in the file that the variable names, beside its
/// results: last of all, atomically, its exit code and its `ProcessIdentity`, since a later stage of the run, as the
/// hybrid search, writes the same file. Started from a console, it writes none.
inline constexpr std::string_view endRecordVariable = "ZARNMS_END_RECORD";

struct RecordedEnd {
    int exitCode = 0;
    /// The identity of the process that ended so.
    std::string process;
};

/// The file in which this program is asked to record its end. The request is taken out of the environment, so that
/// the programs that this one starts do not answer it too.
std::optional<std::filesystem::path> TakeEndRecordRequest();

/// Writes the record of this process's end where it was asked for, and returns `exitCode`. A record that cannot be
/// written, as on a full disk, is said on standard error; the run is then taken for one that ended before it could
/// tell how.
int RecordEnd(const std::optional<std::filesystem::path>& record, int exitCode);

/// Nothing when there is none, or it cannot be read.
std::optional<RecordedEnd> ReadEnd(const std::filesystem::path& record);

}  // namespace zarnms::formats
