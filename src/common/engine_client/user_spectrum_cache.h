#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "common/spectrum/spectrum.h"

namespace zarnms {

/// Where a spectrum that the program holds came from. The value is the library index of its locator.
enum class HeldSource : std::int8_t { Edited = -1, File = -2, History = -3, SpecList = -4 };

/// The spectra that are in no library: typed, pasted, imported or read back from the program's files.
class CUserSpectrumCache {
public:
    /// Gives the spectrum a locator and ID of its own, copies its structure to the temporary store, and holds it.
    /// Numbers are never used twice.
    void Add(CSpectrum& spectrum, HeldSource source);

    std::optional<CSpectrum> Find(std::int32_t number) const;

    /// Drops every spectrum whose number is not among those given.
    void Purge(const std::unordered_set<std::int32_t>& numbersInUse);

    std::size_t Count() const { return spectra.size(); }

private:
    std::int32_t lastNumber = 0;
    std::unordered_map<std::int32_t, CSpectrum> spectra;
};

}  // namespace zarnms
