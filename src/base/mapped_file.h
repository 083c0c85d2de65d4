#pragma once

#include <filesystem>
#include <string_view>
#include <utility>

namespace zarnms {

/// A file mapped read-only into memory. Its pages are read when first touched and are shared between processes.
class MappedFile {
public:
    MappedFile() = default;

    /// Throws `Error` when the file cannot be mapped.
    explicit MappedFile(const std::filesystem::path& path);

    MappedFile(MappedFile&& other) noexcept : bytes(std::exchange(other.bytes, {})) {}
    MappedFile& operator=(MappedFile&& other) noexcept {
        std::swap(bytes, other.bytes);
        return *this;
    }
    ~MappedFile();

    std::string_view Bytes() const { return bytes; }

private:
    std::string_view bytes;
};

}  // namespace zarnms
