#include <cstdlib>

#include "base/fixed_text.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/api/packed_mz.h"
#include "engine/api/request.h"
#include "engine/api/request_access.h"
#include "engine/api/result_blocks.h"
#include "engine/api/search_conversion.h"

namespace zarnms::engine {
namespace {

using Region = EngineSearchOptions;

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
            if (type < Region::Type::quick || type > Region::Type::tandem)
                throw ResultError(Result::BadRequest);
            return static_cast<SearchType>(type);
    }
}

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
    const int glycanKind = region.glycanScoreKind - 1;
    if (glycanKind >= 0 && glycanKind <= static_cast<int>(GlycanScore::SequenceAndGlycan))
        options.glycanScore = static_cast<GlycanScore>(glycanKind);
}

}  // namespace

RetentionOptions ReadRetentionOptions(const EngineSearchOptions& region) {
    if (!region.riFieldsSet)
        return {};
    const auto has = [&region](std::uint8_t bit) { return (region.riBits & bit) != 0; };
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

SearchOptions ReadSearchOptions(const EngineRequest& request) {
    const Region& region = request.options;
    SearchOptions options{
        .type = ReadType(region),
        .ranking = region.reverseBits & Region::ReverseBit::reverse   ? Ranking::Reverse
                   : region.reverseBits & Region::ReverseBit::partial ? Ranking::Partial
                                                                      : Ranking::Full,
        .limits = {.minimumAbundance = region.minimumAbundance,
                   .minimumMz = std::abs(region.minimumMass),
                   .minimumIsCeiling = region.minimumMass < 0,
                   .maximumMz = region.maximumMass},
        .molecularWeight = region.molecularWeight,
        .ubiquityCorrection = region.penalize != 0,
        .tmsMode = region.derivativeBits & Region::DerivativeBit::tmsMode1   ? TmsMode::TmsOnly
                   : region.derivativeBits & Region::DerivativeBit::tmsMode2 ? TmsMode::NonTmsOnly
                                                                             : TmsMode::Off,
        .retention = ReadRetentionOptions(region),
        .modificationLimit = std::abs(request.annotationSize) / static_cast<int>(sizeof(HybridAnnotation)),
    };
    ReadPresearch(request, options);
    if (IsAccurate(options.type))
        ReadAccurateOptions(region, options);
    return options;
}

}  // namespace zarnms::engine
