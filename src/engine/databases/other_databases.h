#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace zarnms::engine {

/// Writes "dbs.ind" for the "dbs.txt" of the folder that holds the libraries, and returns the number of its entries.
/// `warn` is told of each line that is left out. Throws `Error`.
int IndexOtherDatabases(const std::filesystem::path& folder, const std::function<void(const std::string& warning)>& warn);

}  // namespace zarnms::engine
