#pragma once

#include <filesystem>
#include <string_view>
#include <thread>
#include <utility>

namespace zarnms {

/// A file mapped read-only into memory. Its pages are read when first touched and are shared between processes.
class MappedFile {
public:
    MappedFile() = default;

    /// Throws `Error` when the file cannot be mapped.
    explicit MappedFile(const std::filesystem::path& path);

    MappedFile(MappedFile&& other) noexcept
        : bytes(std::exchange(other.bytes, {})), gathering(std::move(other.gathering)) {}
    MappedFile& operator=(MappedFile&& other) noexcept {
        std::swap(bytes, other.bytes);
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

private:
    std::string_view bytes;
    /// Gathers the small pages into large ones; stopped before the mapping goes.
    std::jthread gathering;
};

}  // namespace zarnms
