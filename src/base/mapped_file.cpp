#include "base/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/error.h"

namespace zarnms {

MappedFile::MappedFile(const std::filesystem::path& path) {
    std::error_code error;
    const std::size_t size = std::filesystem::file_size(path, error);
    if (!error && size > 0) {
        const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        void* start = descriptor < 0 ? MAP_FAILED : mmap(nullptr, size, PROT_READ, MAP_SHARED, descriptor, 0);
        if (start == MAP_FAILED)
            error.assign(errno, std::generic_category());
        else
            bytes = {static_cast<const char*>(start), size};
        if (descriptor >= 0)
            close(descriptor);
    }
    if (error)
        throw Error("cannot open {}: {}", path.string(), error.message());
}

MappedFile::~MappedFile() {
    if (!bytes.empty())
        munmap(const_cast<char*>(bytes.data()), bytes.size());
}

}  // namespace zarnms
