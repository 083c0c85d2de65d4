#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zarnms {

namespace engine {
class OtherDatabaseFile;
}

/// The other databases in which a compound occurs, by registry number, in the program's texts.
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
    std::shared_ptr<const engine::OtherDatabaseFile> file;
};

}  // namespace zarnms
