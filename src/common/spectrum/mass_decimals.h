#pragma once

#include <cstdint>

namespace zarnms {

/// The number of decimals that a mass in the double form of the packed m/z was given with, at least 1.
int CountSignificantDecimals(std::uint32_t packed);

}  // namespace zarnms
