#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/search/hit.h"

namespace zarnms::engine {

/// The common changes of a molecule, alone or two together, that add this mass to it: at most `limit`, the likeliest
/// first. Without a tolerance the mass is nominal. A change cannot take atoms that the formula, if given, lacks.
std::vector<Modification> ExplainMassDifference(double deltaMass, std::optional<double> tolerance,
                                                std::string_view formula, int limit);

}  // namespace zarnms::engine
