#pragma once

#include <filesystem>
#include <utility>

namespace zarnms {

/// The name of a file that is needed only for a while, and is removed when this object goes.
class ScratchFile {
public:
    explicit ScratchFile(std::filesystem::path path) : path(std::move(path)) {}
    ScratchFile(ScratchFile&& other) noexcept : path(std::exchange(other.path, {})) {}
    ScratchFile& operator=(ScratchFile&&) = delete;
    ~ScratchFile() { Remove(); }

    const std::filesystem::path& Path() const { return path; }

    /// Also for what an earlier process may have left under the name. A failure is ignored.
    void Remove() const {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }

private:
    std::filesystem::path path;
};

}  // namespace zarnms
