#pragma once

#include <cstdint>

namespace zarnms {

/// Decides which menus, search types and constraints are offered.
enum class ProgramMode : std::int32_t { Ei = 1, Tandem = 2, Any = 5 };

constexpr bool OffersEi(ProgramMode mode) {
    return mode == ProgramMode::Ei || mode == ProgramMode::Any;
}

constexpr bool OffersTandem(ProgramMode mode) {
    return mode == ProgramMode::Tandem || mode == ProgramMode::Any;
}

}  // namespace zarnms
