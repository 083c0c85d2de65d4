/*
 * Collects a child program's output in an anonymous memory file and turns it into the reason in an
 * error message. The constructor makes the file, the child writes to it through the name that
 * `Path` gives, and `Text` reads it back. That text can then go to `DescribeEnding`, which has
 * `LastWords` pick the reason out of it.
 */
#include "base/captured_output.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "base/error.h"
#include "base/text.h"

namespace zarnms {

CapturedOutput::CapturedOutput() : descriptor(memfd_create("captured output", MFD_CLOEXEC)) {
    if (descriptor < 0)
        throw Error("cannot keep what a program says: {}", std::strerror(errno));
}

CapturedOutput::~CapturedOutput() {
    close(descriptor);
}

// A child inherits the descriptor and opens it again by this name before it becomes the program, which closes it.
std::filesystem::path CapturedOutput::Path() const {
    return "/proc/self/fd/" + std::to_string(descriptor);
}

std::string CapturedOutput::Text() const {
    std::string text;
    std::array<char, 4096> block{};
    for (off_t offset = 0;;) {
        // The offset is kept here, so each call reads from the start and leaves the descriptor's
        // own position alone.
        const ssize_t read = pread(descriptor, block.data(), block.size(), offset);
        if (read < 0 && errno == EINTR)
            continue;
        // A failed read ends the loop as the end of the file does, and what was read so far is
        // kept.
        if (read <= 0)
            break;
        text.append(block.data(), static_cast<std::size_t>(read));
        offset += read;
    }
    if (!text.empty() && !text.ends_with('\n'))
        text += '\n';
    return text;
}

std::string LastWords(std::string_view said, const std::filesystem::path& program) {
    std::string_view last;
    while (const auto line = TakeLine(said)) {
        if (!Trim(*line).empty())
            last = Trim(*line);
    }
    const std::string prefix = program.filename().string() + ": ";
    // From /usr/bin/tool, "tool: disk full" becomes "disk full".
    if (last.starts_with(prefix))
        last.remove_prefix(prefix.size());
    return std::string(last);
}

std::string DescribeEnding(const std::filesystem::path& program, int exitCode, std::string_view said) {
    const std::string why = LastWords(said, program);
    return fmt::format("{} ended with exit code {}{}{}", program.filename().string(), exitCode, why.empty() ? "" : ": ",
                       why);
}

}  // namespace zarnms
