#pragma once

#include "engine/api/unaligned.h"

namespace zarnms {

/// The part of a request that says how spectra are matched.
struct EngineSearchOptions {
    /// The values of `type`. The two last search types are sent as `tandem` with a `tandemVariant`.
    struct Type {
        static constexpr std::int32_t quick = 0;
        static constexpr std::int32_t normal = 1;
        static constexpr std::int32_t simple = 2;
        static constexpr std::int32_t hybrid = 3;
        static constexpr std::int32_t neutralLoss = 4;
        static constexpr std::int32_t tandemInEi = 5;
        static constexpr std::int32_t tandem = 6;
        /// What the engine leaves in the field after an EI hybrid search.
        static constexpr std::int32_t hybridDone = 'H';
    };
    struct ReverseBit {
        static constexpr std::int32_t reverse = 1;
        static constexpr std::int32_t partial = 2;
    };
    struct TandemBit {
        static constexpr std::uint8_t noPeptideScoring = 1;
        static constexpr std::uint8_t precursorInPpm = 4;
        static constexpr std::uint8_t ionsInPpm = 8;
        static constexpr std::uint8_t ignoredPrecursorInPpm = 0x20;
    };
    struct TandemVariant {
        static constexpr std::uint8_t noPrecursor = 1;
        static constexpr std::uint8_t hybrid = 3;
    };
    /// The three column bits also give the type of an unspecified index when spectra are added, indexed or imported.
    struct RiBit {
        static constexpr std::uint8_t semiStandardNonPolar = 1;
        static constexpr std::uint8_t standardNonPolar = 2;
        static constexpr std::uint8_t standardPolar = 4;
        static constexpr std::uint8_t anyColumn = 8;
        static constexpr std::uint8_t useOtherNonPolar = 0x10;
        static constexpr std::uint8_t useUnspecified = 0x20;
        static constexpr std::uint8_t useInSearch = 0x40;
    };
    struct DerivativeBit {
        static constexpr std::uint8_t always = 0x18;
        static constexpr std::uint8_t tmsMode1 = 0x20;
        static constexpr std::uint8_t tmsMode2 = 0x40;
    };
    struct TandemPresearchBit {
        static constexpr std::uint8_t byPrecursor = 1;
        static constexpr std::uint8_t on = 2;
    };

    /// Tolerances are sent multiplied by this.
    static constexpr double toleranceScale = 100;

    PackedInt32 type;
    PackedInt32 reverseBits;
    /// The ubiquity correction of the quick and the normal search.
    PackedInt32 penalize;
    /// `SearchSpectrum` scores and ranks the hits itself, and no `RetrieveHits` follows.
    PackedInt32 singlePass;
    PackedInt32 molecularWeight;
    /// On the scale of 0 to 999; 0 when no limits apply.
    PackedInt32 minimumAbundance;
    /// 0 for none; negated for the second kind of minimum.
    PackedInt32 minimumMass;
    PackedInt32 maximumMass;
    std::uint8_t weightEstimated;
    std::uint8_t tandemBits;
    std::uint8_t tandemVariant;
    std::uint8_t riBits;
    PackedInt16 riWindow;
    /// 10, 20, 50, 100, 200, or -1 for an infinite penalty.
    PackedInt16 riPenalty;
    std::uint8_t riFieldsSet;
    std::uint8_t derivativeBits;
    std::uint8_t reserved602;
    /// 1 to 3 for a glycopeptide search, else 0.
    std::uint8_t glycanScoreKind;
    PackedFloat precursorTolerance;
    PackedFloat ionTolerance;
    PackedFloat ignoredPrecursorTolerance;
    PackedFloat hybridSetting;
    PackedInt32 hybridReserved[2];
    /// In the packed m/z form; 0 to take the query's own precursor.
    PackedUInt32 precursorMz;
    std::uint8_t tandemPresearchBits;
    std::uint8_t ignorePrecursor;
    std::uint8_t fastPresearch;
    std::uint8_t fixedBefore[6];
    /// Set for the searches that shift peaks by a mass difference: the hybrids and neutral loss.
    std::uint8_t shiftsPeaks;
    std::uint8_t fixedAfter[5];
    std::uint8_t matchIonMode;
    std::uint8_t reserved648;
    std::uint8_t inchiKeyPresearch;
    char inchiKey[28];
    PackedInt32 eiOptionBits;
};

static_assert(sizeof(EngineSearchOptions) == 122);

}  // namespace zarnms
