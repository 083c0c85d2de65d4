/*
 * Reads spectra from the libraries or from the held spectra, and finds spectra by number, ID or
 * compound. The reading functions take a held spectrum from the cache; any other goes through
 * `ReadInto` into an engine buffer, which `RecordOf` turns into a `CSpectrum`. The lookups select
 * the libraries to search, run one engine operation and return a locator, or nothing.
 * `RegisterSpectrum` joins the two sides: it brings a saved spectrum into this run, read afresh
 * from its library where possible and held otherwise.
 */
#include "common/engine_client/spectrum_access.h"

#include <algorithm>

#include "common/engine_client/compound_databases.h"
#include "common/engine_client/engine_request.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/spectrum_buffers.h"
#include "common/engine_client/structure_access.h"
#include "common/engine_client/structure_files.h"
#include "common/engine_client/unread_records.h"
#include "common/libraries/replaced_libraries.h"
#include "engine/api/result_blocks.h"
#include "platform/messages.h"

namespace zarnms {

namespace {

constexpr const char* evaluationLibraryName = "ar20170504-combined.eval";

bool IsInLibraryOfKind(const CLibraryList& libraries, const SpectrumLocator& locator, LibraryKind kind) {
    // `Contains` must come before the indexing, since a saved or cleared locator may name no
    // library of the list.
    return locator.recordNumber > 0 && libraries.Contains(locator.libraryIndex) &&
           libraries[locator.libraryIndex].kind == kind;
}

/// `failure`, if given, takes what the engine said of a read that failed, such as which record is damaged.
bool ReadInto(EngineSpectrumBuffer& buffer, const SpectrumLocator& locator, EngineOp op, std::int32_t mode = 0,
              QString* failure = nullptr) {
    // The buffer goes in as the second spectrum. `failure` is written only when the read fails, so
    // callers start with an empty string.
    Request request;
    request.locator = locator.ToEngine();
    request.secondSpectrum = &buffer;
    request.mode = mode;
    if (request.Succeeds(op))
        return true;
    if (failure != nullptr)
        *failure = request.Reason();
    return false;
}

/// What the engine said of a failed read is empty for a spectrum that is merely gone, which is not counted.
void CountDamage(UnreadRecords* unread, const QString& failure) {
    if (unread != nullptr && !failure.isEmpty())
        unread->Add(failure);
}

CSpectrum RecordOf(const CLibraryList& libraries, const SpectrumLocator& locator, EngineSpectrumBuffer& buffer) {
    // The mapping changes only a structure number that names a spectrum's ID; any other comes back as it went.
    const bool byId = (static_cast<std::uint32_t>(buffer.structureLocator.number) & nameRowId::structureById) != 0;
    if (byId && IsInLibraryOfKind(libraries, locator, LibraryKind::Main)) {
        // When the mapping fails, the structure locator stays as it was read.
        Request request;
        request.structureLocator = buffer.structureLocator;
        if (request.Succeeds(EngineOp::MapSecondLocator))
            buffer.structureLocator = request.structureLocator;
    }
    return CSpectrum(FromEngineBuffer(buffer));
}

// Asks the user only if something was cut; a whole spectrum passes without a question.
bool IsWholeOrAccepted(const EngineSpectrumBuffer& buffer) {
    const QString loss = DescribePartsCut(buffer);
    return loss.isEmpty() || AskYesNo(loss + "\nContinue?");
}

int ScoreReadSpectrum(EngineSpectrumBuffer& buffer, RiSearchSettings settings) {
    using RiBit = EngineSearchOptions::RiBit;
    Request request;
    // `settings` is a copy, so clearing the flag leaves the user's settings alone. The bit is then
    // set directly in the request, whatever the user chose for searches.
    settings.useInSearch = false;
    request.SetRiFields(settings);
    request.options.riBits |= RiBit::useInSearch;
    if (settings.columnType == RetentionColumn::StandardNonPolar)
        request.options.riBits |= RiBit::anyColumn;
    request.options.type = EngineSearchOptions::Type::normal;
    request.spectrum = &buffer;
    // The engine returns the score in `mode`. A failure gives 0, which callers cannot tell from a
    // score of 0.
    return request.Succeeds(EngineOp::ScoreWithRetentionIndex) ? request.mode.Get() : 0;
}

std::optional<SpectrumLocator> FirstHit(const HitBuffer& hits) {
    return hits.Entries().empty() ? std::nullopt : std::optional(SpectrumLocator::FromEngine(hits.Entries().front()));
}

std::optional<SpectrumLocator> FindRegistered(Request& request, std::int64_t number) {
    // Attached to the request before it runs, so that the hits have somewhere to go.
    const HitBuffer hits(request, hitCapacity::lookup);
    request.SetNumber(number);
    // With no library selected the engine is not asked at all. The callers rely on this when the
    // library they want is not installed.
    if (request.selection.count == 0 || !request.Succeeds(EngineOp::FindByRegistryNumber))
        return std::nullopt;
    return FirstHit(hits);
}

/// Where the structure of a saved spectrum is in this run; cleared when it is gone.
SpectrumLocator RestoreStructure(const CLibraryList& libraries, SpectrumLocator saved,
                                 const OpenedStructureFile* structures, const CLibraryList& savedWith) {
    if (saved.libraryIndex >= 0) {
        libraries.RemapLocator(saved, savedWith);
        return saved;
    }
    // A negative library index means that the structure came from a structure file. It is stored
    // again from the opened file; without one, or if that fails, the locator is cleared.
    saved.kind = storeCode::openFile;
    return structures ? StoreStructure(saved, structures).value_or(SpectrumLocator{}) : SpectrumLocator{};
}

/// The other spectra of the compound, from a buffer that was read with room for them.
std::vector<SpectrumLocator> RelatedIn(const CLibraryList& libraries, const SpectrumLocator& locator,
                                       const EngineSpectrumBuffer& buffer) {
    // Without a CAS number nothing is related, whatever the buffer's count says.
    if (buffer.casNumber == 0)
        return {};
    std::vector<SpectrumLocator> related;
    // Leaves out the spectrum itself and repeats: when reading A, the entries A, B, B give only B.
    const auto add = [&](const SpectrumLocator& other) {
        const auto isOther = [&](const SpectrumLocator& known) { return known.IsSameSpectrum(other); };
        if (!isOther(locator) && std::ranges::none_of(related, isOther))
            related.push_back(other);
    };
    // The count is capped at the size of the array, so that a larger one cannot lead past its end.
    for (int i = 0; i < std::min<int>(buffer.relatedCount, EngineSpectrumBuffer::maxRelated); ++i)
        add(SpectrumLocator::FromEngine(buffer.related[i]));
    // A replicate also gets the main library's spectrum with the same CAS number, unless it is
    // already in the list.
    if (IsInLibraryOfKind(libraries, locator, LibraryKind::Replicates)) {
        if (const auto original = FindByCasNumber(libraries, buffer.casNumber))
            add(*original);
    }
    return related;
}

}  // namespace

// With `forStoring` the engine reads in another mode, and the user is asked before a cut spectrum
// is accepted. A refusal returns nothing, like a failed read, but sets `declined` so that the
// caller can tell them apart. The reading options do not affect a held spectrum.
std::optional<CSpectrum> ReadSpectrum(const CSearchEngine& engine, const SpectrumLocator& locator,
                                      ReadOptions options) {
    std::optional<CSpectrum> spectrum;
    if (locator.IsHeld()) {
        spectrum = engine.HeldSpectra().Find(locator.recordNumber);
    } else {
        const OwnedSpectrumBuffer buffer({.texts = options.texts});
        buffer->readWhole = 1;
        QString failure;
        if (!ReadInto(*buffer, locator, EngineOp::ReadSpectrum, options.forStoring ? requestMode::readOption : 0,
                      &failure)) {
            // A spectrum that is merely gone, such as one deleted from its library, says nothing.
            if (options.tellDamage && !failure.isEmpty())
                ShowError(failure);
            CountDamage(options.unread, failure);
        } else if (!options.forStoring || IsWholeOrAccepted(*buffer)) {
            spectrum = RecordOf(engine.Libraries(), locator, *buffer);
        } else if (options.declined != nullptr) {
            *options.declined = true;
        }
    }
    // Applies to held spectra too, and loads a molecule only where the record has none.
    if (spectrum && options.molecule && (*spectrum)->molecule->IsEmpty())
        ReloadMolecule(engine.Libraries(), *spectrum);
    return spectrum;
}

std::optional<CSpectrum> ReadSpectrumAlternate(const CSearchEngine& engine, const SpectrumLocator& locator,
                                               UnreadRecords* unread) {
    if (locator.IsHeld())
        return engine.HeldSpectra().Find(locator.recordNumber);
    const OwnedSpectrumBuffer buffer(noSideArrays);
    QString failure;
    if (!ReadInto(*buffer, locator, EngineOp::ReadSpectrumAlternate, 0, &failure)) {
        CountDamage(unread, failure);
        return std::nullopt;
    }
    return RecordOf(engine.Libraries(), locator, *buffer);
}

std::optional<ScoredSpectrum> ReadSpectrumScored(const CSearchEngine& engine, const SpectrumLocator& locator,
                                                 bool withRiScore, UnreadRecords* unread) {
    if (locator.IsHeld()) {
        // A held spectrum comes back without scores, synonym count or related spectra; those
        // fields keep their defaults.
        const auto held = engine.HeldSpectra().Find(locator.recordNumber);
        return held ? std::optional(ScoredSpectrum{*held}) : std::nullopt;
    }
    const OwnedSpectrumBuffer buffer({.arrays = false});
    // Before the read this tells the engine how much room there is for related spectra; afterwards
    // it is the count that `RelatedIn` goes by.
    buffer->relatedCount = EngineSpectrumBuffer::maxRelated;
    QString failure;
    if (!ReadInto(*buffer, locator, EngineOp::ReadSpectrumForMatch, 0, &failure)) {
        CountDamage(unread, failure);
        return std::nullopt;
    }

    // For this operation the match fields carry the precursor bits and the instrument type. They
    // and the synonym count are taken from the buffer before it is changed below.
    ScoredSpectrum scored{.precursorBits = static_cast<std::uint16_t>(buffer->matchValue),
                          .instrumentType = buffer->matchCode,
                          .synonymCount = buffer->texts.count,
                          .riScore = withRiScore ? ScoreReadSpectrum(*buffer, engine.Settings().ri) : 0,
                          .related = RelatedIn(engine.Libraries(), locator, *buffer)};
    // Must follow the copying of the synonym count, which it overwrites, and precede `RecordOf`,
    // which converts the buffer with the new count.
    buffer->texts.count = buffer->engineBytes[0];
    scored.spectrum = RecordOf(engine.Libraries(), locator, *buffer);
    return scored;
}

std::vector<SpectrumLocator> GetRelatedSpectra(const CLibraryList& libraries, const SpectrumLocator& locator) {
    const OwnedSpectrumBuffer buffer(noSideArrays);
    buffer->relatedCount = EngineSpectrumBuffer::maxRelated;
    if (locator.IsHeld() || !ReadInto(*buffer, locator, EngineOp::ReadSpectrum))
        return {};
    return RelatedIn(libraries, locator, *buffer);
}

std::vector<SpectrumLocator> GetInchiEquivalents(const CSearchEngine& engine, std::int32_t structureNumber) {
    if (!OffersEi(engine.Mode()) || !engine.Settings().structureKey.on)
        return {};
    std::vector<SpectrumLocator> equivalents;
    for (const std::uint32_t number : engine.Databases().Equivalents(structureNumber, engine.Settings().structureKey)) {
        // A number that is not a CAS number is a registry number stored as its negative. Unsigned
        // negation restores it: 4294967291, the 32-bit form of -5, becomes 5. Equivalents that are
        // not found are skipped.
        const auto found = IsCasNumber(number) ? FindByCasNumber(engine.Libraries(), number)
                                               : FindByRegistryNumber(engine.Libraries(), -number);
        if (found)
            equivalents.push_back(*found);
    }
    return equivalents;
}

std::optional<SpectrumLocator> FindSpectrumById(const CLibraryList& libraries, const QString& libraryName, int id) {
    const int index = libraries.FindByName(libraryName);
    if (index < 0)
        return std::nullopt;
    Request request;
    request.Select(libraries, index);
    request.SetNumber(id);
    if (!request.Succeeds(EngineOp::FindById))
        return std::nullopt;
    return SpectrumLocator::FromEngine(request.locator);
}

std::optional<SpectrumLocator> FindByRegistryNumber(const CLibraryList& libraries, std::uint32_t number) {
    Request request;
    const auto& entries = libraries.Entries();
    // Selects the first library of each kind, if there is one. With neither, the selection stays
    // empty and `FindRegistered` returns nothing.
    for (const LibraryKind kind : {LibraryKind::Main, LibraryKind::Replicates}) {
        if (const auto entry = std::ranges::find(entries, kind, &LibraryEntry::kind); entry != entries.end())
            request.Select(libraries, static_cast<int>(entry - entries.begin()));
    }
    return FindRegistered(request, number);
}

std::optional<SpectrumLocator> FindInEvaluationLibrary(const CLibraryList& libraries, std::int32_t number) {
    Request request;
    // If the library is not installed, the selection stays empty and the lookup finds nothing.
    if (const int index = libraries.FindByName(evaluationLibraryName); index >= 0)
        request.Select(index, selectionKind::main);
    return FindRegistered(request, number);
}

// Searches the main library alone, which lets `RelatedIn` use it to get from a replicate to the
// main spectrum.
std::optional<SpectrumLocator> FindByCasNumber(const CLibraryList& libraries, std::uint32_t number) {
    const int main = libraries.FindMainLibrary();
    if (main < 0)
        return std::nullopt;
    Request request;
    const HitBuffer hits(request, hitCapacity::named);
    request.Select(main, selectionKind::main);
    request.SetNumber(number);
    return SearchSucceeded(request, request.Run(EngineOp::FindByCasInLibraries)) ? FirstHit(hits) : std::nullopt;
}

void RegisterSpectrum(CSearchEngine& engine, CSpectrum& spectrum, const OpenedStructureFile* structures,
                      const CLibraryList& savedWith, HeldSource source, ReplacedLibraries* replaced) {
    // Done before any remapping, while the locator still refers to the list that the spectrum was
    // saved with.
    if (replaced != nullptr && !spectrum->locator.IsHeld())
        replaced->Check(engine.Libraries(), spectrum->locator, savedWith);
    // No molecule is loaded here: for a long Spec List that would take minutes.
    if (SpectrumLocator locator = spectrum->locator; engine.Libraries().RemapLocator(locator, savedWith)) {
        // A spectrum that can still be read replaces the saved copy and is not added to the held
        // spectra. If the read fails, the saved copy is kept and held instead.
        if (const auto current = ReadSpectrum(engine, locator, {.molecule = false})) {
            spectrum = *current;
            return;
        }
    }
    // The structure locator also dates from the earlier run, so it is restored before the spectrum
    // joins the held ones.
    spectrum.MakeUnique().structureLocator =
        RestoreStructure(engine.Libraries(), spectrum->structureLocator, structures, savedWith);
    engine.HeldSpectra().Add(spectrum, source);
}

}  // namespace zarnms
