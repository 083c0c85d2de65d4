#pragma once

#include <filesystem>
#include <string_view>

namespace zarnms::engine {

/// The option that names a library to the batch search program: "/MAIN", "/REPL" or "/LIB", by its folder's own name.
std::string_view LibrarySwitch(const std::filesystem::path& library);

}  // namespace zarnms::engine
