/*
 * Packs typed search options into the request's option region and reads them back, so that each
 * Pack function has a Read counterpart that must be changed with it. `PackSearchOptions` clears
 * the region first, so `PackRetentionOptions` has to run after it, and fields that are not sent
 * for a search type stay 0. Reading settles the search type before anything else, because it
 * decides whether the accurate-mass fields are read. The round trip is not exact: positive
 * tolerances come back a hair larger, and a presearch by mass leaves no flag but is recognised
 * from the request's text.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/fixed_text.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/api/packed_mz.h"
#include "engine/api/request_access.h"
#include "engine/api/request_block.h"
#include "engine/api/result_blocks.h"
#include "engine/api/search_conversion.h"

namespace zarnms::engine {
namespace {

using Region = EngineSearchOptions;

// Fields that the engine ignores, sent as they always were.
constexpr std::uint8_t fixedBefore[] = {3, 1, 0, 0, 3, 0};
constexpr std::uint8_t fixedAfter[] = {1, 0, 0, 0, 2};
constexpr std::int32_t eiOptionBits = 0x32A145;

/// The most negative number has no positive counterpart, and stands for the largest one.
int Magnitude(std::int32_t number) {
    // Widening comes before `abs`, which would overflow on the most negative 32-bit number:
    // -2147483648 becomes 2147483648 and is then cut to 2147483647.
    return static_cast<int>(std::min<std::int64_t>(std::abs(std::int64_t{number}), INT32_MAX));
}

std::uint8_t BitIf(bool condition, std::uint8_t bit) {
    return condition ? bit : 0;
}

// Scaling is done in double, and the nudge upwards comes last, after the rounding to float. A
// tolerance of 0.5 becomes 50 and is sent as about 50.000004; 0 stays exactly 0.
float PackTolerance(double value) {
    return PackedLimit(static_cast<float>(value * Region::toleranceScale));
}

std::uint8_t PpmBitIf(const Tolerance& tolerance, std::uint8_t bit) {
    return BitIf(tolerance.units == ToleranceUnits::Ppm, bit);
}

// The accurate types share one number and are told apart by the variant. The others are sent as
// their enumerator values, so the order of `SearchType` has to agree with `Region::Type`.
void PackType(SearchType type, Region& region) {
    region.type = IsAccurate(type) ? Region::Type::tandem : static_cast<std::int32_t>(type);
    region.tandemVariant = type == SearchType::HighResolution ? Region::TandemVariant::noPrecursor
                           : type == SearchType::TandemHybrid ? Region::TandemVariant::hybrid
                                                              : 0;
    region.shiftsPeaks = IsHybrid(type) || type == SearchType::NeutralLoss;
    // The comparison relies on quick, normal and simple being the first three enumerators.
    region.eiOptionBits = type <= SearchType::Simple ? eiOptionBits : 0;
}

void PackPresearch(const SearchOptions& options, Region& region) {
    using enum PresearchMode;
    region.fastPresearch = options.presearch == Fast;
    region.inchiKeyPresearch = options.presearch == ByInchiKey;
    // `ReadPresearch` has to look at the InChIKey flag before this one, since a search by InChIKey
    // sets both.
    region.singlePass = options.presearch == Off || options.presearch == ByInchiKey;
    if (region.inchiKeyPresearch)
        SetFieldText(region.inchiKey, options.inchiKey);
    if (options.type != SearchType::Tandem)
        return;
    // The precursor alone picks the candidates, so there is nothing for a second pass to do.
    const bool byPrecursor = options.presearch == Default;
    if (byPrecursor)
        region.singlePass = 1;
    // For a tandem search the default presearch gives 3, no presearch gives 0 and the other modes
    // give 2. Other search types have returned above and keep the 0 of the cleared region.
    region.tandemPresearchBits = BitIf(byPrecursor, Region::TandemPresearchBit::byPrecursor) |
                                 BitIf(options.presearch != Off, Region::TandemPresearchBit::on);
}

// The sign of the minimum carries its kind: a ceiling of 50 is sent as -50, and
// `ReadSearchOptions` takes the magnitude and the sign apart again. A minimum of 0 has no sign, so
// it reads back as the ordinary kind.
void PackLimits(const PeakLimits& limits, Region& region) {
    region.minimumAbundance = limits.minimumAbundance;
    region.minimumMass = limits.minimumIsCeiling ? -limits.minimumMz : limits.minimumMz;
    region.maximumMass = limits.maximumMz;
}

/// The precursor tolerance, and whether to ignore peaks around the precursor, are sent for every type.
void PackAccurateOptions(const SearchOptions& options, Region& region) {
    using Bit = Region::TandemBit;
    // Without a tolerance to send, a default one fills the field, and `ignorePrecursor` tells the
    // reader to disregard it.
    const Tolerance ignored = options.ignoreAroundPrecursor.value_or(Tolerance{});
    region.ignorePrecursor = options.ignoreAroundPrecursor.has_value();
    region.ignoredPrecursorTolerance = PackTolerance(ignored.value);
    region.precursorTolerance = PackTolerance(options.precursorTolerance.value);
    region.matchIonMode = options.matchIonMode;
    // For the other types the ion tolerance, the precursor and the unit bits remain 0, so the
    // tolerances sent above go without their units.
    if (!IsAccurate(options.type))
        return;
    region.ionTolerance = PackTolerance(options.ionTolerance.value);
    region.precursorMz = options.precursorMz > 0 ? EncodePackedMz(options.precursorMz) : 0;
    // The peptide bit is inverted: it is set when the scoring is off. With peptide scoring on,
    // precursor and ion tolerances in ppm and the ignored range in m/z, the byte is 4 + 8 = 12.
    region.tandemBits = BitIf(!options.peptideScoring, Bit::noPeptideScoring) |
                        PpmBitIf(options.precursorTolerance, Bit::precursorInPpm) |
                        PpmBitIf(options.ionTolerance, Bit::ionsInPpm) | PpmBitIf(ignored, Bit::ignoredPrecursorInPpm);
    // Kinds are sent one higher than their enumerators, which leaves 0 to mean that no glycan
    // score is wanted.
    if (options.glycanScore)
        region.glycanScoreKind = static_cast<std::uint8_t>(static_cast<int>(*options.glycanScore) + 1);
}

// Accepts letters as well as numbers for some types. A tandem request with a variant other than
// the two known ones counts as a plain tandem search.
SearchType ReadType(const Region& region) {
    const std::int32_t type = region.type;
    switch (type) {
        case 'Q': return SearchType::Quick;
        case 'N': return SearchType::Normal;
        case 'S': return SearchType::Simple;
        case Region::Type::hybridDone: return SearchType::Hybrid;
        case Region::Type::tandem:
            return region.tandemVariant == Region::TandemVariant::hybrid        ? SearchType::TandemHybrid
                   : region.tandemVariant == Region::TandemVariant::noPrecursor ? SearchType::HighResolution
                                                                                : SearchType::Tandem;
        default:
            // The tandem number has its own case above, so only 0 to 5 reach the cast; anything
            // else is refused rather than turned into an enumerator that does not exist.
            if (type < Region::Type::quick || type > Region::Type::tandem)
                throw ResultError(Result::BadRequest);
            return static_cast<SearchType>(type);
    }
}

// The order of the tests matters. A presearch by InChIKey or by precursor also sets `singlePass`,
// so both must be recognised before that flag is taken to mean no presearch. When no flag is set
// and the text is not a number, `presearch` keeps its initial value.
void ReadPresearch(const EngineRequest& request, SearchOptions& options) {
    const Region& region = request.options;
    if (region.inchiKeyPresearch) {
        options.presearch = PresearchMode::ByInchiKey;
        options.inchiKey = FieldText(region.inchiKey);
    } else if (region.tandemPresearchBits & Region::TandemPresearchBit::byPrecursor) {
        options.presearch = PresearchMode::Default;
    } else if (region.singlePass) {
        options.presearch = PresearchMode::Off;
    } else if (region.fastPresearch) {
        options.presearch = PresearchMode::Fast;
    } else if (const auto mass = ParseNumber<int>(Trim(RequestText(request)))) {
        // The text is left from the search by nominal mass that found the candidates.
        options.presearch = PresearchMode::ByMass;
        options.presearchMass = *mass;
    }
}

void ReadAccurateOptions(const Region& region, SearchOptions& options) {
    const auto tolerance = [&region](float sent, std::uint8_t ppmBit) {
        // The nudge from `PackedLimit` is kept, so 0.5 returns as about 0.50000004 and a
        // difference exactly at the limit still passes.
        return Tolerance{sent / Region::toleranceScale,
                         (region.tandemBits & ppmBit) != 0 ? ToleranceUnits::Ppm : ToleranceUnits::Mz};
    };
    options.precursorMz = DecodePackedMz(region.precursorMz);
    options.precursorTolerance = tolerance(region.precursorTolerance, Region::TandemBit::precursorInPpm);
    options.ionTolerance = tolerance(region.ionTolerance, Region::TandemBit::ionsInPpm);
    options.ignoreAroundPrecursor = std::nullopt;
    if (region.ignorePrecursor) {
        options.ignoreAroundPrecursor =
            tolerance(region.ignoredPrecursorTolerance, Region::TandemBit::ignoredPrecursorInPpm);
    }
    options.matchIonMode = region.matchIonMode != 0;
    options.peptideScoring = (region.tandemBits & Region::TandemBit::noPeptideScoring) == 0;
    // The byte is promoted to int before the subtraction, so 0 becomes -1 instead of wrapping
    // round, and fails the range test below. Kinds above the last enumerator are ignored in the
    // same way.
    const int glycanKind = region.glycanScoreKind - 1;
    if (glycanKind >= 0 && glycanKind <= static_cast<int>(GlycanScore::SequenceAndGlycan))
        options.glycanScore = static_cast<GlycanScore>(glycanKind);
}

}  // namespace

// Zero and negative limits are returned unchanged, so a limit of 0 does not turn into a tiny
// positive one.
float PackedLimit(float limit) {
    return limit > 0 ? std::nextafter(limit, HUGE_VALF) : limit;
}

std::uint8_t RetentionColumnBit(RetentionColumn column) {
    switch (column) {
        case RetentionColumn::StandardNonPolar: return Region::RiBit::standardNonPolar;
        case RetentionColumn::SemiStandardNonPolar: return Region::RiBit::semiStandardNonPolar;
        case RetentionColumn::Polar: return Region::RiBit::standardPolar;
        // No column bit is what `ReadRetentionOptions` takes for any column.
        case RetentionColumn::Any: break;
    }
    return 0;
}

void PackSearchOptions(const SearchOptions& options, EngineSearchOptions& region) {
    using Bit = Region::ReverseBit;
    // Clears what an earlier search left, the retention-index fields included. The helpers below
    // depend on it, as they skip fields that do not apply to the type.
    region = {};
    PackType(options.type, region);
    region.reverseBits = options.ranking == Ranking::Reverse   ? Bit::reverse
                         : options.ranking == Ranking::Partial ? Bit::partial
                                                               : 0;
    // The correction is dropped for types after the normal search, so it reads back as off for
    // them.
    region.penalize = options.ubiquityCorrection && options.type <= SearchType::Normal;
    region.molecularWeight = options.molecularWeight;
    region.derivativeBits = Region::DerivativeBit::always |
                            BitIf(options.tmsMode == TmsMode::TmsOnly, Region::DerivativeBit::tmsMode1) |
                            BitIf(options.tmsMode == TmsMode::NonTmsOnly, Region::DerivativeBit::tmsMode2);
    std::ranges::copy(fixedBefore, region.fixedBefore);
    std::ranges::copy(fixedAfter, region.fixedAfter);
    PackPresearch(options, region);
    PackLimits(options.limits, region);
    PackAccurateOptions(options, region);
}

// `riFieldsSet` makes the rest count: without it `ReadRetentionOptions` returns its defaults
// whatever the other fields hold. Penalising on a semi-standard non-polar column gives the bits
// 0x40 + 1 = 0x41.
void PackRetentionOptions(const RetentionOptions& options, EngineSearchOptions& region) {
    using Bit = Region::RiBit;
    region.riFieldsSet = 1;
    region.riBits = BitIf(options.penalize, Bit::useInSearch) | RetentionColumnBit(options.column) |
                    BitIf(options.useOtherNonPolar, Bit::useOtherNonPolar) |
                    BitIf(options.useUnspecified, Bit::useUnspecified);
    // Window and penalty travel as signed 16-bit numbers, so they must fit that range; the sign
    // keeps a penalty of -1 intact.
    region.riWindow = static_cast<std::int16_t>(options.window);
    region.riPenalty = static_cast<std::int16_t>(options.penalty);
}

RetentionOptions ReadRetentionOptions(const EngineSearchOptions& region) {
    if (!region.riFieldsSet)
        return {};
    const auto has = [&region](std::uint8_t bit) { return (region.riBits & bit) != 0; };
    // If several column bits are set, the first in this order wins: semi-standard non-polar,
    // standard non-polar, polar.
    return {.penalize = has(Region::RiBit::useInSearch),
            .column = has(Region::RiBit::semiStandardNonPolar) ? RetentionColumn::SemiStandardNonPolar
                      : has(Region::RiBit::standardNonPolar)   ? RetentionColumn::StandardNonPolar
                      : has(Region::RiBit::standardPolar)      ? RetentionColumn::Polar
                                                               : RetentionColumn::Any,
            .useOtherNonPolar = has(Region::RiBit::useOtherNonPolar),
            .useUnspecified = has(Region::RiBit::useUnspecified),
            .window = region.riWindow,
            .penalty = region.riPenalty};
}

// The size is in bytes for one hit, and its sign does not matter: 740 and -740 both give 10
// records of 74 bytes. A remainder too small for a record is dropped, so 100 gives 1.
int AnnotationRecordsPerHit(const EngineRequest& request) {
    return Magnitude(request.annotationSize) / static_cast<int>(sizeof(HybridAnnotation));
}

SearchOptions ReadSearchOptions(const EngineRequest& request) {
    const Region& region = request.options;
    // The reverse bit takes precedence over the partial one, and the first TMS bit over the
    // second. The room for annotations becomes the limit on modifications for each hit.
    SearchOptions options{
        .type = ReadType(region),
        .ranking = region.reverseBits & Region::ReverseBit::reverse   ? Ranking::Reverse
                   : region.reverseBits & Region::ReverseBit::partial ? Ranking::Partial
                                                                      : Ranking::Full,
        .limits = {.minimumAbundance = region.minimumAbundance,
                   .minimumMz = Magnitude(region.minimumMass),
                   .minimumIsCeiling = region.minimumMass < 0,
                   .maximumMz = region.maximumMass},
        .molecularWeight = region.molecularWeight,
        .ubiquityCorrection = region.penalize != 0,
        .tmsMode = region.derivativeBits & Region::DerivativeBit::tmsMode1   ? TmsMode::TmsOnly
                   : region.derivativeBits & Region::DerivativeBit::tmsMode2 ? TmsMode::NonTmsOnly
                                                                             : TmsMode::Off,
        .retention = ReadRetentionOptions(region),
        .modificationLimit = AnnotationRecordsPerHit(request),
    };
    ReadPresearch(request, options);
    // Other types keep the initial values of these options, even for the fields that
    // `PackAccurateOptions` sends with every type.
    if (IsAccurate(options.type))
        ReadAccurateOptions(region, options);
    return options;
}

}  // namespace zarnms::engine
