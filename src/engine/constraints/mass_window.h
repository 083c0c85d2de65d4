#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "formats/spectrum_record.h"

// The mass texts of docs/constraints.md, such as "m=301.1410 r=5 c=1 ". A text that cannot be read throws `Error`.
namespace zarnms::engine {

/// Masses from `low` to `high`, both included.
struct MassWindow {
    double low = 0;
    double high = 0;

    bool Contains(double mass) const { return mass >= low && mass <= high; }
};

/// The neutral mass of the compound, or of the fragment, that a mass, an m/z or a formula stands for.
MassWindow NeutralMassWindow(std::string_view text);

struct PrecursorQuery {
    MassWindow mz;
    /// Nothing when both are wanted.
    std::optional<formats::Polarity> polarity;
};

PrecursorQuery ParsePrecursorQuery(std::string_view text);

/// The bounds as the engine's integer mass values, which keep the order of the masses. They are rounded outwards, and
/// neither is 0 or all ones, which mean "no window".
struct PackedWindow {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
};

PackedWindow Pack(const MassWindow& window);
MassWindow Unpack(const PackedWindow& window);

}  // namespace zarnms::engine
