#pragma once

#include <optional>
#include <vector>

#include "common/engine_client/user_spectrum_cache.h"
#include "common/spectrum/spectrum.h"

// Reading spectra by locator, and finding locators by number.
namespace zarnms {

class CLibraryList;
class CSearchEngine;
class OpenedStructureFile;
class ReplacedLibraries;
struct UnreadRecords;

struct ReadOptions {
    bool molecule = true;
    /// Synonyms and tagged fields.
    bool texts = true;
    /// As the record was stored, for writing it to a library or a file. When a part of it is too long to be read,
    /// the user is asked whether to go on without, and No gives nothing.
    bool forStoring = false;
    /// Set when the user answered that No, so that the spectrum is left out at the user's word rather than told of as
    /// one that could not be read.
    bool* declined = nullptr;
    /// For a spectrum that the user has chosen to see: when its record in a library is damaged, the user is told which
    /// it is. Otherwise the caller tells of what it could not read, and loops over many spectra count them.
    bool tellDamage = false;
    /// For work over many spectra: counts the spectrum when its record in a library is damaged, to be told of once
    /// for the batch.
    UnreadRecords* unread = nullptr;
};

/// Of a library or held by the program. Nothing, and no message unless `tellDamage` asks for one, when it cannot be
/// read. A spectrum that is merely gone, as after its deletion, is neither told of nor counted.
[[nodiscard]] std::optional<CSpectrum> ReadSpectrum(const CSearchEngine& engine, const SpectrumLocator& locator,
                                                    ReadOptions options = {});

/// The record alone: no texts, accurate peaks or molecule. `unread`, if given, counts a damaged record.
[[nodiscard]] std::optional<CSpectrum> ReadSpectrumAlternate(const CSearchEngine& engine,
                                                             const SpectrumLocator& locator,
                                                             UnreadRecords* unread = nullptr);

/// A hit as a hit list groups and filters it. The numbers are 0 for a spectrum that the program holds.
struct ScoredSpectrum {
    /// Without molecule and accurate peaks, and with only the texts that the lists show.
    CSpectrum spectrum;
    int precursorBits = 0;
    int instrumentType = 0;
    int synonymCount = 0;
    /// Only when it was asked for.
    int riScore = 0;
    /// As `GetRelatedSpectra` gives them.
    std::vector<SpectrumLocator> related;
};
/// `unread`, if given, counts a damaged record.
[[nodiscard]] std::optional<ScoredSpectrum> ReadSpectrumScored(const CSearchEngine& engine,
                                                               const SpectrumLocator& locator, bool withRiScore,
                                                               UnreadRecords* unread = nullptr);

/// The other spectra of the same compound; for a replicate also the main library's.
std::vector<SpectrumLocator> GetRelatedSpectra(const CLibraryList& libraries, const SpectrumLocator& locator);

/// The spectra of the compounds whose structure key is equivalent under the structure-key options.
std::vector<SpectrumLocator> GetInchiEquivalents(const CSearchEngine& engine, std::int32_t structureNumber);

[[nodiscard]] std::optional<SpectrumLocator> FindSpectrumById(const CLibraryList& libraries, const QString& libraryName,
                                                              int id);
/// In the main library, then in the replicates.
[[nodiscard]] std::optional<SpectrumLocator> FindByRegistryNumber(const CLibraryList& libraries, std::uint32_t number);
[[nodiscard]] std::optional<SpectrumLocator> FindInEvaluationLibrary(const CLibraryList& libraries,
                                                                     std::int32_t number);
/// In the main library.
[[nodiscard]] std::optional<SpectrumLocator> FindByCasNumber(const CLibraryList& libraries, std::uint32_t number);

/// Makes a spectrum from a saved session usable: it is read again from its library or, failing that, held by the
/// program. `structures` is the saved copy of the temporary structure store, or null. A spectrum of a library that
/// has been deleted and made anew since, which under its number holds another spectrum, is held as it was saved, and
/// counted in `replaced` if that is given.
void RegisterSpectrum(CSearchEngine& engine, CSpectrum& spectrum, const OpenedStructureFile* structures,
                      const CLibraryList& savedWith, HeldSource source, ReplacedLibraries* replaced = nullptr);

}  // namespace zarnms
