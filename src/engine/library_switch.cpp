/*
 * Matches the last part of the path, in lower case, with two reserved names; a library of another
 * name gets "/LIB".
 */
#include "engine/library_switch.h"

#include "base/files.h"
#include "base/text.h"
#include "engine/library/library_kind.h"

namespace zarnms::engine {

std::string_view LibrarySwitch(const fs::path& library) {
    const std::string name = ToLower(WithoutTrailingSlash(library).filename().string());
    return name == mainLibraryName ? "/MAIN" : name == replicatesLibraryName ? "/REPL" : "/LIB";
}

}  // namespace zarnms::engine
