#pragma once

#include "engine/api/unaligned.h"

namespace zarnms {

/// A molecule as it is drawn: bond i runs from point 2i to point 2i + 1, and labels sit on the points of their atoms.
struct EngineStructureBlock {
    static constexpr int maxPoints = 254;
    static constexpr int maxBonds = 127;
    static constexpr int maxCircles = 254;
    /// With a slot multiplier of 1.
    static constexpr int maxLabels = 254;
    static constexpr int labelSlotUnit = 6;
    static constexpr int slotMultiplierShift = 16;
    /// The bits of a glycan's `bondStereo` that hold the position of the link.
    static constexpr int linkPositionMask = 0x0F;

    PackedInt32 pointX[maxPoints];
    PackedInt32 pointY[maxPoints];
    /// Twice the number of bonds.
    PackedInt32 bondEndCount;
    PackedInt32 pointCount;
    /// 0 single, 1 double, 2 triple; in glycan mode the anomer.
    std::uint8_t bondType[maxBonds];
    /// 1 solid wedge, 3 crossed double bond, 4 wavy, 6 hashed; negative from the second point. In glycan mode the link.
    std::int8_t bondStereo[maxBonds];
    PackedInt32 circleX[maxCircles];
    PackedInt32 circleY[maxCircles];
    PackedInt32 circleCount;
    PackedInt32 labelX[maxLabels];
    PackedInt32 labelY[maxLabels];
    PackedInt32 labelCount;
    /// Negative in glycan mode; bits 16 to 23 hold the slot multiplier.
    PackedInt32 mode;
    std::uint8_t labelFlag[maxLabels];
    /// One slot for each label. A text that fills its slot has no terminator.
    char labelText[maxLabels * labelSlotUnit];

    bool IsGlycan() const { return mode < 0; }

    int LabelSlotSize() const {
        const int multiplier = (mode >> slotMultiplierShift) & 0xFF;
        return labelSlotUnit * (multiplier == 0 ? 1 : multiplier);
    }

    int LabelCapacity() const { return static_cast<int>(sizeof labelText) / LabelSlotSize(); }
};

ZARNMS_FIELD_AT(EngineStructureBlock, pointY, 1016);
ZARNMS_FIELD_AT(EngineStructureBlock, bondEndCount, 2032);
ZARNMS_FIELD_AT(EngineStructureBlock, pointCount, 2036);
ZARNMS_FIELD_AT(EngineStructureBlock, bondType, 2040);
ZARNMS_FIELD_AT(EngineStructureBlock, bondStereo, 2167);
ZARNMS_FIELD_AT(EngineStructureBlock, circleX, 2294);
ZARNMS_FIELD_AT(EngineStructureBlock, circleY, 3310);
ZARNMS_FIELD_AT(EngineStructureBlock, circleCount, 4326);
ZARNMS_FIELD_AT(EngineStructureBlock, labelX, 4330);
ZARNMS_FIELD_AT(EngineStructureBlock, labelY, 5346);
ZARNMS_FIELD_AT(EngineStructureBlock, labelCount, 6362);
ZARNMS_FIELD_AT(EngineStructureBlock, mode, 6366);
ZARNMS_FIELD_AT(EngineStructureBlock, labelFlag, 6370);
ZARNMS_FIELD_AT(EngineStructureBlock, labelText, 6624);
static_assert(sizeof(EngineStructureBlock) == 8148);

}  // namespace zarnms
