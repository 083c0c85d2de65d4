#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <thread>
#include <utility>

struct stat;

namespace zarnms {

/// A file mapped read-only into memory. Its pages are read when first touched and are shared between processes.
class MappedFile {
public:
    MappedFile() = default;

    /// Throws `Error` when the file cannot be mapped.
    explicit MappedFile(const std::filesystem::path& path);

    MappedFile(MappedFile&& other) noexcept
        : bytes(std::exchange(other.bytes, {})),
          path(std::move(other.path)),
          mapped(other.mapped),
          gathering(std::move(other.gathering)) {}
    MappedFile& operator=(MappedFile&& other) noexcept {
        std::swap(bytes, other.bytes);
        std::swap(path, other.path);
        std::swap(mapped, other.mapped);
        std::swap(gathering, other.gathering);
        return *this;
    }
    ~MappedFile();

    std::string_view Bytes() const { return bytes; }

    /// Asks the system to back the file with pages of 2 MiB where it can, for a file whose reads are scattered all
    /// over it: the processor looks each page up in its tables, and a few hundred reads of small pages cost as many
    /// walks of them. Pages read from now on come in large pieces; what lies in memory in small ones already is
    /// gathered in the background, and reads go on meanwhile. Nothing changes where the system cannot.
    void PreferLargePages();

    /// Whether another program has written into the file, or cut it short, in place since it was mapped: the mapping
    /// shows what it wrote, unchecked, and a read beyond a new end ends the process. A file that is replaced, as this
    /// program replaces its files, or removed leaves the mapping as it was. The file's time of change, which no
    /// program can set back, may move in steps of a few milliseconds: a write that keeps the size and comes within the
    /// step in which the file was mapped passes unseen.
    bool IsChangedInPlace() const;

private:
    /// What tells the file and its last change.
    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t changedNs = 0;

        bool operator==(const Identity&) const = default;
    };

    static Identity IdentityOf(const struct stat& status);

    std::string_view bytes;
    std::filesystem::path path;
    Identity mapped;
    /// Gathers the small pages into large ones; stopped before the mapping goes.
    std::jthread gathering;
};

}  // namespace zarnms
