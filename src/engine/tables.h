#pragma once

#include <string_view>
#include <vector>

/// The texts of resources/engine/, compiled in.
namespace zarnms::embedded {
extern const std::string_view structureGroups;
extern const std::string_view retentionIncrements;
extern const std::string_view weightModel;
extern const std::string_view weightFromHitsModel;
extern const std::string_view halogenModel;
}  // namespace zarnms::embedded

namespace zarnms::engine {

/// The TAB-separated fields of each line that is neither empty nor a comment, which starts with "#".
std::vector<std::vector<std::string_view>> TableRows(std::string_view text);

}  // namespace zarnms::engine
