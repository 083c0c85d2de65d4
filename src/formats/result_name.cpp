/*
 * Derives the name shared by a run's result files from its input path.
 */
#include "formats/result_name.h"

#include "base/files.h"
#include "base/text.h"

namespace zarnms::formats {

std::string ResultNameFromInput(const std::filesystem::path& input) {
    constexpr std::string_view dataFileOfFolder = ".D/DATA.MS";
    // A folder given with its closing separator is named as without it.
    std::string path = WithoutTrailingSlash(input).string();
    if (EndsWithIgnoringCase(path, dataFileOfFolder))
        path.resize(path.size() - dataFileOfFolder.size());
    return std::filesystem::path(path).stem().string();
}

std::string TandemResultName(const fs::path& input) {
    const fs::path file = WithoutTrailingSlash(input);
    const std::string name = (HasExtension(file, ".tdf") ? file.parent_path() : file).filename().string();
    // The search starts at the second character, so a leading dot does not end the name: ".a.b"
    // gives ".a". A name without a further dot is kept whole.
    return name.substr(0, name.find('.', 1));
}

}  // namespace zarnms::formats
