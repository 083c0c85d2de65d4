/*
 * Turns the program's search options into the fields of an engine request. `SetSearchOptions`
 * builds the engine's typed options, works out a molecular weight for the types that use a nominal
 * precursor, and packs it all into the request. `PrepareHybridSearch` adds the fields of the
 * hybrid types, partly in the request and partly in the query spectrum, so the request must
 * already point to its query.
 */
#include "common/engine_client/search_option_fields.h"

#include <algorithm>

#include "common/engine_client/engine_request.h"
#include "engine/api/packed_mz.h"
#include "engine/api/search_conversion.h"
#include "engine/api/spectrum_buffer.h"
#include "platform/strings.h"

namespace zarnms {

namespace {

constexpr float eiHybridSetting = 50;
constexpr float tandemHybridSetting = 1;

struct MolecularWeight {
    int value = 0;
    bool estimated = false;
};

// Takes the first weight it can get: the user's mass, the query's nominal mass, the engine's
// estimate, then the highest peak m/z. The last two are marked as estimated. A query without peaks
// that reaches the last step gives 0, still marked as estimated.
MolecularWeight MolecularWeightOf(EngineSpectrumBuffer& query, const CSearchOptions& options) {
    if (!options.precursorMassInSpectrum)
        return {options.precursorMass};
    if (query.nominalMass != 0)
        return {query.nominalMass};
    Request estimate;
    estimate.spectrum = &query;
    MolecularWeight weight{.estimated = true};
    if (estimate.Succeeds(EngineOp::EstimateMolecularWeight) && estimate.nominalMass != 0) {
        weight.value = estimate.nominalMass;
        return weight;
    }
    for (const int mz : std::span(query.peakMz).first(query.peakCount))
        weight.value = std::max(weight.value, mz);
    return weight;
}

engine::PeakLimits LimitsOf(const CSearchOptions& options) {
    constexpr float perMillePerPercent = 10;
    if (!options.applyLimits)
        return {};
    // Percent becomes whole thousandths, cut downwards: 0.25 % gives 2. A limit of 0.05 % gives 0,
    // which the next statement raises to 1, as it does when the abundance limit is off.
    const int abundance =
        options.minAbundanceKind != 0 ? static_cast<int>(options.minAbundance * perMillePerPercent) : 0;
    return {.minimumAbundance = std::max(abundance, 1),
            .minimumMz = options.minMassKind != MinMassKind::Off ? options.minMass : 0,
            .minimumIsCeiling = options.minMassKind == MinMassKind::NeverGreaterThan,
            .maximumMz = options.maxMassOn ? options.maxMass : 0};
}

std::optional<GlycanScore> GlycanScoreOf(const CSearchOptions& options) {
    const bool scored = options.peptideSearch && options.glycopeptideSearch &&
                        (options.type == SearchType::Tandem || options.type == SearchType::TandemHybrid);
    return scored ? std::optional(options.glycoMainScore) : std::nullopt;
}

engine::SearchOptions EngineOptionsOf(const CSearchOptions& options) {
    // A precursor m/z of 1 or less counts as not given, so 0 is sent, just as when the spectrum
    // supplies its own.
    const bool ownPrecursor = options.precursorInSpectrum || options.precursorMz <= 1;
    return {
        .type = options.type,
        .presearch = options.presearch,
        .presearchMass = options.presearchMass,
        .inchiKey = ToCp1252(options.structureKey),
        .ranking = options.scoring,
        .limits = LimitsOf(options),
        .ubiquityCorrection = options.ubiquityCorrection,
        .tmsMode = options.tmsMode,
        .precursorMz = ownPrecursor ? 0 : options.precursorMz,
        .precursorTolerance = {options.precursorTolerance, options.precursorToleranceUnits},
        .ionTolerance = {options.ionTolerance, options.ionToleranceUnits},
        .ignoreAroundPrecursor = options.ignorePrecursor
                                     ? std::optional(engine::Tolerance{options.ignorePrecursorTolerance,
                                                                       options.ignorePrecursorToleranceUnits})
                                     : std::nullopt,
        .matchIonMode = options.ionMode,
        .peptideScoring = options.peptideSearch,
        .glycanScore = GlycanScoreOf(options),
    };
}

}  // namespace

void SetSearchOptions(EngineRequest& request, EngineSpectrumBuffer& query, const CSearchOptions& options) {
    engine::SearchOptions typed = EngineOptionsOf(options);
    MolecularWeight weight;
    if (UsesNominalPrecursor(options.type))
        weight = MolecularWeightOf(query, options);
    typed.molecularWeight = weight.value;
    engine::PackSearchOptions(typed, request.options);
    // Set after the packing, which writes to the same block and could otherwise overwrite it.
    request.options.weightEstimated = weight.estimated;
}

void PrepareHybridSearch(EngineRequest& request, const CSearchOptions& options) {
    EngineSpectrumBuffer& query = *request.spectrum;
    if (options.type == SearchType::Hybrid) {
        query.engineBytes[2] = 0;
        query.exactMass = 0;
        request.options.hybridSetting = engine::PackedLimit(eiHybridSetting);
        return;
    }
    // A precursor that the user gave replaces the query's own; otherwise the mass already in the
    // buffer stays. Any type but `Hybrid` gets here, so call this for the two hybrid types only.
    if (!options.precursorInSpectrum)
        query.exactMass = EncodePackedMz(options.precursorMz);
    request.options.hybridSetting = engine::PackedLimit(tandemHybridSetting);
}

}  // namespace zarnms
