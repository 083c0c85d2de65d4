#include "engine/library_switch.h"

#include "base/files.h"
#include "base/text.h"

namespace zarnms::engine {

std::string_view LibrarySwitch(const fs::path& library) {
    const std::string name = ToLower(WithoutTrailingSlash(library).filename().string());
    return name == "mainlib" ? "/MAIN" : name == "replib" ? "/REPL" : "/LIB";
}

}  // namespace zarnms::engine
