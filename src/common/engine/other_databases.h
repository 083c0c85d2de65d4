#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace zarnms {

class MappedFile;

/// The other databases in which a compound occurs, by registry number: "dbs.txt" and its index "dbs.ind".
class OtherDatabases {
public:
    struct Entry {
        QString name;
        QString value;

        bool operator==(const Entry&) const = default;
    };

    /// False when the folder has no usable pair of files; every lookup then finds nothing.
    bool OpenOtherDatabases(const QString& libraryFolder);

    /// The short text that a hit list shows.
    std::optional<QString> LookupOtherDatabases(std::uint32_t registryNumber) const;
    std::optional<std::vector<Entry>> LookupOtherDatabaseList(std::uint32_t registryNumber) const;

private:
    struct IndexEntry {
        std::int32_t number;
        std::int32_t offset;
    };
    struct Line {
        std::string_view reference;
        std::string_view pairs;
    };

    std::optional<Line> FindLine(std::uint32_t registryNumber) const;

    std::shared_ptr<const MappedFile> text;
    std::vector<IndexEntry> index;
};

}  // namespace zarnms
