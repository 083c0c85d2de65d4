#pragma once

#include <cstdint>

namespace zarnms {

struct EngineHitEntry;

/// Where a spectrum lives, or, as a structure locator, where its structure does. Streamed as it lies in memory.
struct SpectrumLocator {
    std::int32_t recordNumber = 0;
    /// Given by the engine with the number and taken back unchanged; the store code in a structure locator.
    std::uint8_t kind = 0;
    /// The position in the library list; negative for what the program holds itself.
    std::int8_t libraryIndex = 0;
    std::uint16_t spare = 0;

    static SpectrumLocator FromEngine(const EngineHitEntry& entry);
    EngineHitEntry ToEngine() const;

    bool IsHeld() const { return libraryIndex < 0; }

    /// Equal for two locators of the same spectrum, and fit to be a hash key. The kind takes no part.
    std::uint64_t Identity() const {
        return std::uint64_t{static_cast<std::uint8_t>(libraryIndex)} << 32 | static_cast<std::uint32_t>(recordNumber);
    }
    bool IsSameSpectrum(const SpectrumLocator& other) const { return Identity() == other.Identity(); }

    /// Follows the library list when the library at `removedIndex` leaves it. False, with the locator cleared, when it
    /// pointed into that library.
    bool OnLibraryRemoved(int removedIndex);

    bool operator==(const SpectrumLocator& other) const { return IsSameSpectrum(other) && kind == other.kind; }
};

static_assert(sizeof(SpectrumLocator) == 8);

}  // namespace zarnms
