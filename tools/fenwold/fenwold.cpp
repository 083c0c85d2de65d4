/*
 * Goes through the libraries in a folder and renews the structure index of each, either where an
 * update is needed or, with /N, in every case. RunFenwold reads the arguments and turns the
 * outcome into an exit code; RebuildAll finds the libraries and takes them in turn, and Rebuild
 * does the work for one. An Error from one library is printed and remembered while the rest go on,
 * whereas an error about the folder itself ends the run. Libraries of replicates are passed over.
 */
#include "fenwold/fenwold.h"

#include <fmt/format.h>

#include <cstdio>

#include "base/command_line.h"
#include "base/exit_code.h"
#include "base/files.h"
#include "base/text.h"
#include "engine/databases/structure_index.h"
#include "engine/estimates/substructures.h"
#include "engine/library/library.h"
#include "engine/library/library_info.h"

namespace zarnms {
namespace {

constexpr std::string_view usage = "usage: Fenwold /D:FOLDER [/N]\n";
constexpr std::string_view help = R"(
Brings the structure search databases of the libraries in FOLDER up to date.

  /N  build them all anew, also those that seem to be in order
)";

/// Returns what there is to say about the library.
std::string Rebuild(const engine::LibraryInfo& info, bool anew) {
    if (info.IsDamaged())
        throw Error("{}", info.damage);
    const engine::Library library(info.folder);
    if (!library.CanSaveIndexes())
        throw Error("the folder cannot be written");
    // With `anew` the index is built without asking whether it is needed. Otherwise an index that
    // needed no update ends the work here, and the substructure files are left alone too.
    if (anew)
        library.BuildIndex(engine::structureVectorIndex);
    else if (!engine::UpdateStructureIndex(library))
        return "up to date";
    if (library.Kind() == engine::LibraryKind::Main)
        engine::WriteSubstructureFiles(library);
    return fmt::format("{} structures indexed", library.StructureCount());
}

/// A library that fails does not keep the others from their turn.
bool RebuildAll(const fs::path& folder, bool anew) {
    if (std::error_code unknown; !fs::is_directory(folder, unknown))
        throw Error("{} is not a folder", folder.string());
    const std::vector<engine::LibraryInfo> libraries = engine::GetLibraryInfo(folder);
    // Finding nothing is an error, not an empty success.
    if (libraries.empty()) {
        // The library itself is the likeliest mistake, and the folder to give instead is the one around it.
        const fs::path around = WithoutTrailingSlash(fs::absolute(folder).lexically_normal()).parent_path();
        // For "/D:libs/main/" the trailing slash has to go first, as the parent path would
        // otherwise be "libs/main" again and not "libs". The two folders are compared as the file
        // system sees them, so a different spelling of the same folder still matches.
        for (const engine::LibraryInfo& info : engine::GetLibraryInfo(around)) {
            if (std::error_code unknown; fs::equivalent(info.folder, folder, unknown))
                throw Error("{} is a library; give the folder that holds the libraries: /D:{}", folder.string(),
                            around.string());
        }
        throw Error("there are no libraries in {}", folder.string());
    }
    bool ok = true;
    for (const engine::LibraryInfo& info : libraries) {
        if (info.kind == engine::LibraryKind::Replicates)
            continue;
        try {
            // Rebuild finishes before anything is printed, so a failing library leaves no half
            // line on standard output. Exceptions other than Error are not caught here and end the
            // whole run.
            fmt::print("{}: {}\n", info.name, Rebuild(info, anew));
        } catch (const Error& error) {
            SayOnStandardError(fmt::format("Fenwold: {}: {}\n", info.name, error.what()));
            ok = false;
        }
    }
    // Default weights are written just where no such file exists under any casing, so weights
    // already there are kept. A folder that cannot be written is passed over without an error.
    if (!FindIgnoringCase(folder, engine::groupWeightsFile) && IsWritableFolder(folder))
        engine::WriteDefaultWeights(folder / engine::groupWeightsFile);
    return ok;
}

}  // namespace

int RunFenwold(std::span<const std::string> arguments) {
    constexpr std::string_view folderOption = "/D:";
    fs::path folder;
    bool anew = false;
    for (const std::string& word : arguments) {
        if (word == "--help" || word == "/?") {
            fmt::print("{}{}", usage, help);
            return 0;
        }
        if (StartsWithIgnoringCase(word, folderOption)) {
            // Only one of two folders would be brought up to date.
            if (!folder.empty()) {
                SayOnStandardError(fmt::format("Fenwold: {} is given twice\n{}", folderOption, usage));
                return exitUsage;
            }
            // A bare "/D:" leaves the folder empty and is later treated as if it had not been
            // given.
            folder = word.substr(folderOption.size());
        } else if (EqualsIgnoringCase(word, "/N")) {
            anew = true;
        } else {
            SayOnStandardError(fmt::format("Fenwold: unknown argument {}\n{}", word, usage));
            return exitUsage;
        }
    }
    if (folder.empty()) {
        // Called with options alone, it would otherwise leave the user to find the missing one in the usage line.
        SayOnStandardError(arguments.empty()
                               ? std::string(usage)
                               : fmt::format("Fenwold: no folder is given with {}\n{}", folderOption, usage));
        return exitUsage;
    }
    try {
        // One failed library is enough for the failure code, even if the others succeeded.
        return RebuildAll(folder, anew) ? 0 : exitFailure;
    } catch (const std::exception& error) {
        SayOnStandardError(fmt::format("Fenwold: {}\n", WhatFailed(error)));
        return exitFailure;
    }
}

}  // namespace zarnms
