/*
 * Makes a folder along with its missing parents, then judges success by what stands at the path
 * rather than by the result of the making.
 */
#include "app/work_folder.h"

#include <filesystem>
#include <system_error>

#include "base/files.h"
#include "platform/strings.h"

namespace zarnms {

QString MakeWorkFolder(const QString& folder) {
    namespace fs = std::filesystem;
    const fs::path path = WithoutTrailingSlash(ToPath(folder));
    std::error_code made;
    fs::create_directories(path, made);
    std::error_code ignored;
    if (fs::is_directory(path, ignored))
        return {};
    // Tested before the system's message is used, since a file in the way stops the making too.
    if (fs::exists(path, ignored))
        return "It is a file, not a folder.";
    return Sprintf("It cannot be made: %s.", FromUtf8(made ? made.message() : "it is not there"));
}

}  // namespace zarnms
