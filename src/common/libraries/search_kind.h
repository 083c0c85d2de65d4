#pragma once

#include <array>
#include <cstdint>

namespace zarnms {

/// The kinds of search. Each has its own order of libraries.
enum class SearchKind : std::int32_t {
    None = 0,
    Name = 1,
    Formula = 2,
    Id = 3,
    NominalMass = 4,
    AnyPeaks = 5,
    Cas = 6,
    Sequential = 7,
    Spectrum = 8,
    Structure = 9,
    Registry = 10,
    ExactMass = 11,
    Precursor = 12,
    RegistryCompound = 13,
    EiRun = 14,
    MsMsRun = 15,
    PeptideRun = 16,
};

inline constexpr int searchKindCount = 16;

/// Every kind but `None`, in order.
inline constexpr auto allSearchKinds = [] {
    std::array<SearchKind, searchKindCount> kinds{};
    int number = 0;
    for (SearchKind& kind : kinds)
        kind = static_cast<SearchKind>(++number);
    return kinds;
}();

}  // namespace zarnms
