#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/mapped_file.h"

namespace zarnms::engine {

/// The other databases in which a compound occurs, by registry number: "dbs.txt" and its index "dbs.ind".
class OtherDatabaseFile {
public:
    struct Line {
        /// The short text that a hit list shows.
        std::string_view reference;
        /// Each database's name and the compound's value there.
        std::vector<std::pair<std::string_view, std::string_view>> entries;
    };

    /// Is empty when the folder has no usable pair of files.
    explicit OtherDatabaseFile(const std::filesystem::path& libraryFolder);

    bool IsEmpty() const { return index.empty(); }

    /// Whether the index names lines beyond the end of the text, which then was cut short, even at the end of a line.
    bool IsCutShort() const;
    [[nodiscard]] std::optional<Line> Find(std::uint32_t registryNumber) const;

private:
    struct IndexEntry {
        std::int32_t number;
        std::int32_t offset;
    };

    MappedFile text;
    std::vector<IndexEntry> index;
};

/// The folder of "dbs.txt" as a command line gives it: a backslash at its end, as a folder is written on Windows, is no
/// part of it.
std::filesystem::path DatabaseFolder(std::string_view given);

/// Why "dbs.txt" cannot be looked for in the folder: there is no such folder, so that the references of every hit would
/// be missing without a word. A folder without the file is none: its libraries have no references to other databases.
std::optional<std::string> WhyNoDatabaseFolder(const std::filesystem::path& folder);

/// Writes "dbs.ind" for the "dbs.txt" of the folder that holds the libraries, and returns the number of its entries.
/// `warn` is told of each line that is left out. Throws `Error`.
int IndexOtherDatabases(const std::filesystem::path& folder,
                        const std::function<void(const std::string& warning)>& warn);

}  // namespace zarnms::engine
