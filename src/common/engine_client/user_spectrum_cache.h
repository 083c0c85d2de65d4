#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>

#include "common/spectrum/spectrum_locator.h"

namespace zarnms {

class CSpectrum;

/// Where a spectrum that the program holds came from. The value is the library index of its locator.
enum class HeldSource : std::int8_t { Edited = -1, File = -2, History = -3, SpecList = -4 };

/// The spectra that are in no library: typed, pasted, imported or read back from the program's files. They are held
/// behind a pointer, so that the engine, which holds the cache, can be included without the whole spectrum.
class CUserSpectrumCache {
public:
    CUserSpectrumCache();
    CUserSpectrumCache(const CUserSpectrumCache&) = delete;
    CUserSpectrumCache& operator=(const CUserSpectrumCache&) = delete;
    ~CUserSpectrumCache();

    /// Gives the spectrum a locator and ID of its own, copies its structure to the temporary store, and holds it.
    /// Numbers are never used twice.
    void Add(CSpectrum& spectrum, HeldSource source);

    std::optional<CSpectrum> Find(std::int32_t number) const;

    /// Drops every spectrum whose number is not among those given.
    void Purge(const std::unordered_set<std::int32_t>& numbersInUse);

    std::size_t Count() const;

private:
    struct Spectra;

    std::int32_t lastNumber = 0;
    std::unique_ptr<Spectra> spectra;
};

}  // namespace zarnms
