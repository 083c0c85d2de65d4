#include "formats/result_name.h"

#include "base/files.h"
#include "base/text.h"

namespace zarnms::formats {

std::string ResultNameFromInput(const std::filesystem::path& input) {
    constexpr std::string_view dataFileOfFolder = ".D/DATA.MS";
    std::string path = input.string();
    if (EndsWithIgnoringCase(path, dataFileOfFolder))
        path.resize(path.size() - dataFileOfFolder.size());
    return std::filesystem::path(path).stem().string();
}

std::string TandemResultName(const fs::path& input) {
    const std::string name = (HasExtension(input, ".tdf") ? input.parent_path() : input).filename().string();
    return name.substr(0, name.find('.', 1));
}

}  // namespace zarnms::formats
