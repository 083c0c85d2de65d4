#include "base/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

#include "base/error.h"
#include "base/files.h"

namespace zarnms {
namespace {

/// The large pages of x86-64 and of most other processors.
constexpr std::uintptr_t largePageBytes = std::uintptr_t{2} << 20;
/// Gathers the pages of a range of a mapping into large ones (Linux 6.1 on); older systems refuse it.
constexpr int collapseAdvice = 25;

}  // namespace

MappedFile::MappedFile(const std::filesystem::path& path) : path(path) {
    std::error_code error;
    if (const auto type = std::filesystem::status(path, error).type();
        !error && type != std::filesystem::file_type::regular && type != std::filesystem::file_type::directory)
        throw Error("cannot open {}: it is not a regular file", path.string());
    // The size that is mapped, and the identity that later changes are told by, are those of the file opened: one that
    // another program renamed into its place, or wrote into, after them counts as changed since.
    struct stat status {};
    const Descriptor descriptor(error ? -1 : open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!error && (!descriptor.IsOpen() || fstat(descriptor.Get(), &status) != 0))
        error.assign(errno, std::generic_category());
    if (!error && S_ISDIR(status.st_mode))
        error = std::make_error_code(std::errc::is_a_directory);
    if (const auto size = static_cast<std::size_t>(status.st_size); !error && size > 0) {
        void* start = mmap(nullptr, size, PROT_READ, MAP_SHARED, descriptor.Get(), 0);
        if (start == MAP_FAILED) {
            error.assign(errno, std::generic_category());
        } else {
            bytes = {static_cast<const char*>(start), size};
            mapped = IdentityOf(status);
            edges = EdgesOf(bytes);
        }
    }
    if (error)
        throw Error("cannot open {}: {}", path.string(), error.message());
}

MappedFile::~MappedFile() {
    if (gathering.joinable()) {
        gathering.request_stop();
        gathering.join();
    }
    if (!bytes.empty())
        munmap(const_cast<char*>(bytes.data()), bytes.size());
}

MappedFile::Identity MappedFile::IdentityOf(const struct stat& status) {
    constexpr std::int64_t nanoseconds = 1'000'000'000;
    return Identity{.device = status.st_dev,
                    .inode = status.st_ino,
                    .size = static_cast<std::uint64_t>(status.st_size),
                    .changedNs = status.st_ctim.tv_sec * nanoseconds + status.st_ctim.tv_nsec};
}

bool MappedFile::IsChangedInPlace() const {
    if (bytes.empty())
        return false;
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return false;
    const Identity now = IdentityOf(status);
    // With the size unchanged, the mapping reaches as far as the file, and shows what it holds now.
    return now.device == mapped.device && now.inode == mapped.inode && (now != mapped || EdgesOf(bytes) != edges);
}

std::string_view MappedFile::BytesStillInFile() const {
    struct stat status {};
    if (bytes.empty() || stat(path.c_str(), &status) != 0)
        return bytes;
    const Identity now = IdentityOf(status);
    if (now.device != mapped.device || now.inode != mapped.inode)
        return bytes;
    return bytes.substr(0, std::min<std::uint64_t>(bytes.size(), now.size));
}

MappedFile::Edges MappedFile::EdgesOf(std::string_view bytes) {
    Edges edges;
    const std::size_t size = std::min(bytes.size(), edgeBytes);
    std::copy_n(bytes.begin(), size, edges.head.begin());
    std::copy_n(bytes.end() - static_cast<std::ptrdiff_t>(size), size, edges.tail.begin());
    return edges;
}

void MappedFile::PreferLargePages() {
    // A large page holds a piece of the file that lies at the same alignment in memory, as the system places a large
    // mapping; the end of the file is left in small pages.
    const auto first = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t end = (first + bytes.size()) & ~(largePageBytes - 1);
    if (first % largePageBytes != 0 || end <= first || gathering.joinable())
        return;
    // A refusal leaves the small pages, which serve as before.
    (void)madvise(const_cast<char*>(bytes.data()), bytes.size(), MADV_HUGEPAGE);
    // A large page at a time, so that a mapping that goes need wait for one only. Pages gathered already, by this
    // process or another, are passed over at once.
    try {
        gathering = std::jthread([first, end](const std::stop_token& stop) {
            for (std::uintptr_t page = first; page < end && !stop.stop_requested(); page += largePageBytes)
                (void)madvise(reinterpret_cast<void*>(page), largePageBytes, collapseAdvice);
        });
    } catch (const std::system_error&) {
        // Without a thread to gather them, the pages come as the system finds the time.
    }
}

}  // namespace zarnms
