#include "base/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>

#include <cerrno>
#include <system_error>

#include "base/error.h"
#include "base/files.h"

namespace zarnms {

MappedFile::MappedFile(const std::filesystem::path& path) {
    std::error_code error;
    const std::size_t size = std::filesystem::file_size(path, error);
    if (!error && size > 0) {
        const Descriptor descriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC));
        void* start =
            descriptor.IsOpen() ? mmap(nullptr, size, PROT_READ, MAP_SHARED, descriptor.Get(), 0) : MAP_FAILED;
        if (start == MAP_FAILED)
            error.assign(errno, std::generic_category());
        else
            bytes = {static_cast<const char*>(start), size};
    }
    if (error)
        throw Error("cannot open {}: {}", path.string(), error.message());
}

MappedFile::~MappedFile() {
    if (!bytes.empty())
        munmap(const_cast<char*>(bytes.data()), bytes.size());
}

}  // namespace zarnms
