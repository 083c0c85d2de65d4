/*
 * Finds the libraries in a folder by opening each candidate once and turning a failure into a text
 * in its entry. A folder must first pass a cheap look at its name and two files. The entries are
 * sorted before names are compared, since of two clashing names the earlier entry wins. The
 * warnings come last, so that they cover both failures to open and clashes.
 */
#include "engine/library/library_info.h"

#include <algorithm>
#include <tuple>

#include "base/files.h"
#include "base/text.h"
#include "engine/library/library.h"
#include "engine/library/record_store.h"

namespace zarnms::engine {
namespace {

bool LooksLikeLibrary(const fs::path& folder) {
    // Either file is enough, so a folder that has lost one of them is still examined.
    std::error_code ignored;
    // Hidden folders include the libraries that are still being made.
    return !folder.filename().string().starts_with('.') &&
           (fs::exists(folder / kindFileName, ignored) || fs::exists(folder / storeFileName, ignored));
}

LibraryInfo Examine(const fs::path& folder) {
    LibraryInfo info{folder.filename().string(), folder, LibraryKind::User, {}};
    try {
        // The library is closed again at once. When opening throws, the kind stays `User`, so a
        // damaged main library is listed among the user libraries.
        info.kind = Library(folder).Kind();
    } catch (const std::exception& error) {
        info.damage = error.what();
    }
    return info;
}

void WriteWarnings(const std::vector<LibraryInfo>& libraries, const fs::path& file) {
    std::string warnings;
    for (const LibraryInfo& library : libraries) {
        if (library.IsDamaged())
            warnings += fmt::format("Library \"{}\" cannot be used: {}\r\n", library.name, library.damage);
    }
    try {
        if (warnings.empty())
            fs::remove(file);
        else
            WriteFileAtomically(file, warnings);
    } catch (const std::exception&) {
        // The caller still has the damage of each library, and the sound ones must open.
    }
}

}  // namespace

std::vector<LibraryInfo> GetLibraryInfo(const fs::path& libraryFolder, const fs::path& warningsFile) {
    std::vector<LibraryInfo> libraries;
    std::error_code error;
    // An error ends the loop and keeps what was found so far; a missing folder gives an empty
    // list.
    for (fs::directory_iterator entry(libraryFolder, error), end; !error && entry != end; entry.increment(error)) {
        if (LooksLikeLibrary(entry->path()))
            libraries.push_back(Examine(entry->path()));
    }
    std::ranges::sort(libraries, {}, [](const LibraryInfo& library) {
        // `Tandem` and `Evaluation` come after `User` in the enum, so the minimum puts all three
        // in one group. The name in its own case settles ties: "Abc" comes before "abc".
        return std::tuple(std::min(library.kind, LibraryKind::User), ToLower(library.name), library.name);
    });
    // The program tells libraries apart by name, without regard to case.
    for (auto library = libraries.begin(); library != libraries.end(); ++library) {
        // Looks only at earlier entries, and a damaged one claims no name. With "Abc" and "abc"
        // both sound, "Abc" stays usable and "abc" is marked.
        const auto namesake = std::find_if(libraries.begin(), library, [&](const LibraryInfo& other) {
            return !other.IsDamaged() && EqualsIgnoringCase(other.name, library->name);
        });
        if (namesake != library)
            library->damage = fmt::format("its name differs from \"{}\" only in case", namesake->name);
    }
    if (!warningsFile.empty())
        WriteWarnings(libraries, warningsFile);
    return libraries;
}

}  // namespace zarnms::engine
