#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zarnms::kelpa {

struct SearchCommand {
    std::filesystem::path program;
    std::vector<std::string> arguments;
};

/// Reads one command whose lines are joined by carets. The program's path may have backslashes and end in ".exe"; a
/// relative one starts at the file's folder or, when nothing is there, at this program's. Throws `Error`.
SearchCommand ReadCommandFile(const std::filesystem::path& path);

/// The libraries that the command names, each by the option with which the search program takes a library.
std::vector<std::filesystem::path> LibrariesOf(const SearchCommand& command);

/// Why the search program would refuse the column of references to other databases that the command asks for: it names
/// no folder of dbs.txt, or one that is not there.
std::optional<std::string> WhyNoDatabaseFolder(const SearchCommand& command);

}  // namespace zarnms::kelpa
