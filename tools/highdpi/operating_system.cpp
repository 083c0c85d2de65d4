/*
 * Gives LinuxSystem its file and output calls, where a path that cannot be read or written shows
 * in the result.
 */
#include "highdpi/operating_system.h"

#include <fmt/format.h>

#include "base/error.h"
#include "base/files.h"

namespace zarnms::highdpi {

std::optional<std::string> LinuxSystem::OwnPath() {
    std::error_code error;
    const fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? std::nullopt : std::optional(path.string());
}

bool LinuxSystem::IsFile(const std::string& path) {
    std::error_code ignored;
    // With an error code passed in, a path that cannot be examined counts as no file instead of
    // throwing.
    return fs::is_regular_file(path, ignored);
}

bool LinuxSystem::WriteFile(const std::string& path, std::string_view content) {
    try {
        WriteFileAtomically(path, content);
        return true;
    } catch (const Error&) {
        return false;
    }
}

void LinuxSystem::Print(std::string_view text) {
    fmt::print("{}", text);
}

}  // namespace zarnms::highdpi
