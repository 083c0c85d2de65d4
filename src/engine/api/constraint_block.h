#pragma once

#include "engine/api/unaligned.h"

namespace zarnms {

/// Inclusive bounds; an open end is the smallest or the largest int32.
struct EngineRange {
    PackedInt32 low;
    PackedInt32 high;
};

/// The conditions that a hit must meet. Element symbols are padded with blanks and have no terminator.
struct EngineConstraintBlock {
    static constexpr int maxEntries = 10;

    /// 0 to the largest int32 when no range applies.
    EngineRange molecularWeight;
    char nameFragment[40];

    PackedInt32 presentMode;
    PackedInt32 presentCount;
    char presentSymbols[maxEntries][2];

    PackedInt32 elementCount;
    char elementSymbols[maxEntries][2];
    /// '<', '=' or '>'.
    char elementRelations[maxEntries];
    PackedInt32 elementValues[maxEntries];

    PackedInt32 peaksMode;
    PackedInt32 peakCount;
    PackedInt32 peakLowest[maxEntries];
    PackedInt32 peakHighest[maxEntries];
    PackedInt32 peakMz[maxEntries];
    /// 'N' normal, 'L' loss, 'R' rank, 'M' maximum mass.
    char peakTypes[maxEntries];
    std::uint8_t reserved288[8];

    char tags[1024];
    char peptideSequence[128];
    EngineRange charge;
    EngineRange mobileProtons;
    EngineRange residues;

    /// How many of the most abundant isotopes may fall into the window; 0 for the monoisotopic mass.
    PackedInt32 isotopeCount;
    /// In engine mass values; 0 and -1 when there is no window.
    EngineRange exactMass;

    PackedInt32 instrumentTypes;
    std::uint8_t reserved1488[8];
    PackedInt32 precursorTypes;
    std::uint8_t reserved1500[3];
};

ZARNMS_FIELD_AT(EngineConstraintBlock, nameFragment, 8);
ZARNMS_FIELD_AT(EngineConstraintBlock, presentMode, 48);
ZARNMS_FIELD_AT(EngineConstraintBlock, presentCount, 52);
ZARNMS_FIELD_AT(EngineConstraintBlock, presentSymbols, 56);
ZARNMS_FIELD_AT(EngineConstraintBlock, elementCount, 76);
ZARNMS_FIELD_AT(EngineConstraintBlock, elementSymbols, 80);
ZARNMS_FIELD_AT(EngineConstraintBlock, elementRelations, 100);
ZARNMS_FIELD_AT(EngineConstraintBlock, elementValues, 110);
ZARNMS_FIELD_AT(EngineConstraintBlock, peaksMode, 150);
ZARNMS_FIELD_AT(EngineConstraintBlock, peakCount, 154);
ZARNMS_FIELD_AT(EngineConstraintBlock, peakLowest, 158);
ZARNMS_FIELD_AT(EngineConstraintBlock, peakHighest, 198);
ZARNMS_FIELD_AT(EngineConstraintBlock, peakMz, 238);
ZARNMS_FIELD_AT(EngineConstraintBlock, peakTypes, 278);
ZARNMS_FIELD_AT(EngineConstraintBlock, tags, 296);
ZARNMS_FIELD_AT(EngineConstraintBlock, peptideSequence, 1320);
ZARNMS_FIELD_AT(EngineConstraintBlock, charge, 1448);
ZARNMS_FIELD_AT(EngineConstraintBlock, mobileProtons, 1456);
ZARNMS_FIELD_AT(EngineConstraintBlock, residues, 1464);
ZARNMS_FIELD_AT(EngineConstraintBlock, isotopeCount, 1472);
ZARNMS_FIELD_AT(EngineConstraintBlock, exactMass, 1476);
ZARNMS_FIELD_AT(EngineConstraintBlock, instrumentTypes, 1484);
ZARNMS_FIELD_AT(EngineConstraintBlock, precursorTypes, 1496);
static_assert(sizeof(EngineConstraintBlock) == 1503);

}  // namespace zarnms
