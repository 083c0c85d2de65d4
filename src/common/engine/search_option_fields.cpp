#include "common/engine/search_option_fields.h"

#include <algorithm>
#include <cmath>

#include "base/fixed_text.h"
#include "common/engine/request.h"
#include "engine/api/packed_mz.h"
#include "engine/api/spectrum_buffer.h"
#include "platform/strings.h"

namespace zarnms {

namespace {

using Fields = EngineSearchOptions;

constexpr std::uint8_t fixedBefore[] = {3, 1, 0, 0, 3, 0};
constexpr std::uint8_t fixedAfter[] = {1, 0, 0, 0, 2};
constexpr std::int32_t eiOptionBits = 0x32A145;
constexpr float eiHybridSetting = 50;
constexpr float tandemHybridSetting = 1;

/// So that a difference exactly at a limit still passes after the limit has been rounded to a float.
float JustAbove(float limit) {
    return limit > 0 ? std::nextafter(limit, HUGE_VALF) : limit;
}

float Tolerance(double option) {
    return JustAbove(static_cast<float>(option * Fields::toleranceScale));
}

std::uint8_t BitIf(bool condition, std::uint8_t bit) {
    return condition ? bit : 0;
}

void SetMolecularWeight(Fields& fields, EngineSpectrumBuffer& query, const CSearchOptions& options) {
    fields.molecularWeight = options.precursorMassInSpectrum ? query.nominalMass.Get() : options.precursorMass;
    if (!options.precursorMassInSpectrum || fields.molecularWeight != 0)
        return;
    Request estimate;
    estimate.spectrum = &query;
    fields.weightEstimated = 1;
    if (estimate.Succeeds(EngineOp::EstimateMolecularWeight) && estimate.nominalMass != 0) {
        fields.molecularWeight = estimate.nominalMass;
        return;
    }
    for (const int mz : std::span(query.peakMz).first(query.peakCount))
        fields.molecularWeight = std::max<int>(fields.molecularWeight, mz);
}

void SetLimits(Fields& fields, const CSearchOptions& options) {
    constexpr float perMillePerPercent = 10;
    if (options.minMassKind != MinMassKind::Off)
        fields.minimumMass = options.minMassKind == MinMassKind::EqualTo ? options.minMass : -options.minMass;
    if (options.maxMassOn)
        fields.maximumMass = options.maxMass;
    const int abundance =
        options.minAbundanceKind != 0 ? static_cast<int>(options.minAbundance * perMillePerPercent) : 0;
    fields.minimumAbundance = std::max(abundance, 1);
}

void SetTandemFields(Fields& fields, const CSearchOptions& options) {
    using Bit = Fields::TandemBit;
    constexpr auto ppm = ToleranceUnits::Ppm;
    fields.type = Fields::Type::tandem;
    fields.ionTolerance = Tolerance(options.ionTolerance);
    fields.precursorMz =
        options.precursorInSpectrum || options.precursorMz <= 1 ? 0 : EncodePackedMz(options.precursorMz);
    fields.tandemBits = BitIf(!options.peptideSearch, Bit::noPeptideScoring) |
                        BitIf(options.precursorToleranceUnits == ppm, Bit::precursorInPpm) |
                        BitIf(options.ionToleranceUnits == ppm, Bit::ionsInPpm) |
                        BitIf(options.ignorePrecursorToleranceUnits == ppm, Bit::ignoredPrecursorInPpm);

    if (options.type == SearchType::HighResolution) {
        fields.tandemVariant = Fields::TandemVariant::noPrecursor;
        return;
    }
    if (options.peptideSearch && options.glycopeptideSearch)
        fields.glycanScoreKind = static_cast<std::uint8_t>(static_cast<int>(options.glycoMainScore) + 1);
    if (options.type == SearchType::TandemHybrid) {
        fields.tandemVariant = Fields::TandemVariant::hybrid;
        return;
    }
    // The precursor alone picks the candidates, so there is nothing for a second pass to do.
    const bool byPrecursor = options.presearch == PresearchMode::Default;
    if (byPrecursor)
        fields.singlePass = 1;
    fields.tandemPresearchBits = BitIf(byPrecursor, Fields::TandemPresearchBit::byPrecursor) |
                                 BitIf(options.presearch != PresearchMode::Off, Fields::TandemPresearchBit::on);
}

}  // namespace

void SetSearchOptions(EngineRequest& request, EngineSpectrumBuffer& query, const CSearchOptions& options) {
    using enum SearchType;
    Fields& fields = request.options;
    fields = {};
    fields.type = static_cast<std::int32_t>(options.type);
    fields.matchIonMode = options.ionMode;
    fields.penalize = options.ubiquityCorrection && options.type <= Normal;
    fields.shiftsPeaks = IsHybrid(options.type) || options.type == NeutralLoss;
    fields.eiOptionBits = options.type <= Simple ? eiOptionBits : 0;
    if (options.scoring != Ranking::Full) {
        fields.reverseBits = options.scoring == Ranking::Reverse ? Fields::ReverseBit::reverse
                                                                                 : Fields::ReverseBit::partial;
    }
    fields.derivativeBits = Fields::DerivativeBit::always |
                            BitIf(options.tmsMode == TmsMode::TmsOnly, Fields::DerivativeBit::tmsMode1) |
                            BitIf(options.tmsMode == TmsMode::NonTmsOnly, Fields::DerivativeBit::tmsMode2);
    std::ranges::copy(fixedBefore, fields.fixedBefore);
    std::ranges::copy(fixedAfter, fields.fixedAfter);

    fields.fastPresearch = options.presearch == PresearchMode::Fast;
    fields.inchiKeyPresearch = options.presearch == PresearchMode::ByInchiKey;
    fields.singlePass = options.presearch == PresearchMode::Off || fields.inchiKeyPresearch;
    if (fields.inchiKeyPresearch)
        SetFieldText(fields.inchiKey, ToCp1252(options.structureKey));

    fields.ignorePrecursor = options.ignorePrecursor;
    fields.ignoredPrecursorTolerance = Tolerance(options.ignorePrecursorTolerance);
    fields.precursorTolerance = Tolerance(options.precursorTolerance);
    if (UsesNominalPrecursor(options.type))
        SetMolecularWeight(fields, query, options);
    if (options.applyLimits)
        SetLimits(fields, options);
    if (IsAccurate(options.type))
        SetTandemFields(fields, options);
}

void PrepareHybridSearch(EngineRequest& request, const CSearchOptions& options) {
    EngineSpectrumBuffer& query = *request.spectrum;
    if (options.type == SearchType::Hybrid) {
        query.engineBytes[2] = 0;
        query.exactMass = 0;
        request.options.hybridSetting = JustAbove(eiHybridSetting);
        return;
    }
    if (!options.precursorInSpectrum)
        query.exactMass = EncodePackedMz(options.precursorMz);
    request.options.hybridSetting = JustAbove(tandemHybridSetting);
}

}  // namespace zarnms
