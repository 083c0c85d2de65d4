/*
 * Finds the folders that the tests use, two of them fixed when compiled.
 */
#include "support/locations.h"

#include <cstdlib>

namespace zarnms::test {

std::filesystem::path ProgramFolder() {
    return ZARNMS_PROGRAM_FOLDER;
}

std::filesystem::path SourceFolder() {
    return ZARNMS_SOURCE_FOLDER;
}

std::filesystem::path RealData(const std::filesystem::path& name) {
    const char* chosen = std::getenv("ZARNMS_TEST_DATA");
    // A variable set to nothing still counts as chosen and leaves `name` relative to the working
    // folder.
    return (chosen ? chosen : SourceFolder().parent_path() / "shared/data") / name;
}

bool HasRealData() {
    return std::filesystem::is_directory(RealData("library"));
}

}  // namespace zarnms::test
