#pragma once

#include <array>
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
          edges(other.edges),
          gathering(std::move(other.gathering)) {}
    MappedFile& operator=(MappedFile&& other) noexcept {
        std::swap(bytes, other.bytes);
        std::swap(path, other.path);
        std::swap(mapped, other.mapped);
        std::swap(edges, other.edges);
        std::swap(gathering, other.gathering);
        return *this;
    }
    ~MappedFile();

    std::string_view Bytes() const { return bytes; }
    /// Those of them that the file still holds, after one `stat`: fewer where another program has cut the file short
    /// in place since it was mapped, beyond whose new end a read would end the process. For a file kept mapped for a
    /// long time, which the user may write anew meanwhile. A file that is replaced or removed leaves them all.
    std::string_view BytesStillInFile() const;

    /// Asks the system to back the file with pages of 2 MiB where it can, for a file whose reads are scattered all
    /// over it: the processor looks each page up in its tables, and a few hundred reads of small pages cost as many
    /// walks of them. Pages read from now on come in large pieces; what lies in memory in small ones already is
    /// gathered in the background, and reads go on meanwhile. Nothing changes where the system cannot.
    void PreferLargePages();

    /// Whether another program has written into the file, or cut it short, in place since it was mapped: the mapping
    /// shows what it wrote, unchecked, and a read beyond a new end ends the process. A file that is replaced, as this
    /// program replaces its files, or removed leaves the mapping as it was. The file's time of change, which no
    /// program can set back, may move in steps of a few milliseconds, so the first and the last bytes of the file,
    /// where its header and its checksums are, are compared too: a write that keeps the size, comes within the step in
    /// which the file was mapped and leaves both ends as they were passes unseen.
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

    /// The first and the last bytes of a file, where a file of another build or another library differs, as the
    /// header of an index names its library and the revision that it was built at.
    static constexpr std::size_t edgeBytes = 64;
    struct Edges {
        std::array<char, edgeBytes> head{};
        std::array<char, edgeBytes> tail{};

        bool operator==(const Edges&) const = default;
    };
    static Edges EdgesOf(std::string_view bytes);

    std::string_view bytes;
    std::filesystem::path path;
    Identity mapped;
    Edges edges;
    /// Gathers the small pages into large ones; stopped before the mapping goes.
    std::jthread gathering;
};

}  // namespace zarnms
