#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zarnms {

/// What a child program says, caught in memory rather than on a disk, which may be the full one that made the child
/// fail. Once the child has ended, the program that started it passes the words on and can tell why it failed: the
/// child's reason would otherwise go by in the log, with only its exit code in the message that the user reads.
class CapturedOutput {
public:
    /// Throws `Error` when the system gives no memory for it.
    CapturedOutput();
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;
    ~CapturedOutput();

    /// To be given to the child as its log; it names this memory only in a child of this process.
    std::filesystem::path Path() const;

    /// All that the child has written, its last line ended, so that what is written after it begins a line of its own.
    std::string Text() const;

private:
    int descriptor;
};

/// The last line of `said` that is not blank, without the "NAME: " with which the program of that name begins it.
std::string LastWords(std::string_view said, const std::filesystem::path& program);

/// "NAME ended with exit code CODE", followed by the program's last words when it `said` any.
std::string DescribeEnding(const std::filesystem::path& program, int exitCode, std::string_view said);

}  // namespace zarnms
