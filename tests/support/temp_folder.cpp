/*
 * Makes a uniquely named folder under the system's temporary one and deletes it on destruction.
 */
#include "support/temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "base/error.h"

namespace zarnms::test {

TempFolder::TempFolder() {
    std::string pattern = std::filesystem::temp_directory_path() / "zarnms test-XXXXXX";
    // `mkdtemp` replaces the X's in place, so `pattern` then holds the real name.
    if (!mkdtemp(pattern.data()))
        throw Error("cannot create {}", pattern);
    path = pattern;
}

TempFolder::~TempFolder() {
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::filesystem::path TempFolder::Write(const std::filesystem::path& name, std::string_view content) const {
    std::filesystem::path file = path / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    return file;
}

}  // namespace zarnms::test
