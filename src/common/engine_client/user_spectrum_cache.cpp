/*
 * Holds spectra under numbers that it gives out itself, counting up from 1. `Add` changes the
 * caller's spectrum as well, so that it carries the number by which `Find` returns the held one,
 * until a `Purge` whose set lacks that number.
 */
#include "common/engine_client/user_spectrum_cache.h"

#include <unordered_map>

#include "common/engine_client/structure_files.h"
#include "common/spectrum/spectrum.h"
#include "engine/api/hit_entry.h"

namespace zarnms {

struct CUserSpectrumCache::Spectra {
    std::unordered_map<std::int32_t, CSpectrum> byNumber;
};

CUserSpectrumCache::CUserSpectrumCache() : spectra(std::make_unique<Spectra>()) {}

CUserSpectrumCache::~CUserSpectrumCache() = default;

void CUserSpectrumCache::Add(CSpectrum& spectrum, HeldSource source) {
    // A structure that cannot be stored leaves an empty locator, so the spectrum does not keep
    // pointing into the store it came from.
    CSpectrumData& data = spectrum.MakeUnique();
    // The copy outlasts the library or file that the structure came from.
    if (data.structureLocator.recordNumber != 0 && data.structureLocator.kind != storeCode::temporary)
        data.structureLocator = StoreStructure(data.structureLocator, nullptr).value_or(SpectrumLocator{});

    data.idNumber = ++lastNumber;
    data.idExtension = 0;
    data.locator.recordNumber = lastNumber;
    data.locator.libraryIndex = static_cast<std::int8_t>(source);
    // The contributor moves into an empty comment. Where there is a comment already, the
    // contributor is dropped.
    if (data.comment.isEmpty())
        data.comment = data.contributor;
    data.contributor.clear();
    spectra->byNumber.emplace(lastNumber, spectrum);
}

std::optional<CSpectrum> CUserSpectrumCache::Find(std::int32_t number) const {
    const auto found = spectra->byNumber.find(number);
    return found == spectra->byNumber.end() ? std::nullopt : std::optional(found->second);
}

void CUserSpectrumCache::Purge(const std::unordered_set<std::int32_t>& numbersInUse) {
    std::erase_if(spectra->byNumber, [&](const auto& entry) { return !numbersInUse.contains(entry.first); });
}

std::size_t CUserSpectrumCache::Count() const {
    return spectra->byNumber.size();
}

}  // namespace zarnms
