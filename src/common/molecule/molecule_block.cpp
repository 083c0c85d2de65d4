/*
 * Converts a drawn structure between the engine's fixed-size block and the vectors of
 * CMoleculeData. Reading cuts each count down to what the arrays hold, so a wrong count cannot
 * lead past them. Writing instead checks the whole structure with Fits before it copies anything,
 * and refuses it rather than shortening it. In both directions the mode decides whether the bond
 * arrays are copied as raw glycan bytes or translated through BondCode.
 */
#include <algorithm>
#include <cstdlib>
#include <span>

#include "base/fixed_text.h"
#include "common/molecule/molecule_data.h"
#include "engine/api/structure_block.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

// A negative count gives no points, and one above the length of `x` gives that length. `y` is read
// with the same indexes, so it must be at least as long as `x`.
std::vector<MoleculePoint> ReadPoints(std::span<const PackedInt32> x, std::span<const PackedInt32> y, int count) {
    std::vector<MoleculePoint> points(std::clamp(count, 0, static_cast<int>(x.size())));
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i] = {x[i], y[i]};
    }
    return points;
}

/// Returns their number.
template <typename Point>
int WritePoints(const std::vector<Point>& points, std::span<PackedInt32> x, std::span<PackedInt32> y) {
    // There is no bounds check here: Fits must have accepted the structure first.
    for (std::size_t i = 0; i < points.size(); ++i) {
        x[i] = points[i].x;
        y[i] = points[i].y;
    }
    return static_cast<int>(points.size());
}

template <typename Block>
auto LabelSlot(Block& block, std::size_t label) {
    return std::span(block.labelText).subspan(label * block.LabelSlotSize(), block.LabelSlotSize());
}

bool Fits(const CMoleculeData& molecule, const EngineStructureBlock& block) {
    // Consistency includes one link byte per glycan bond and one flag per label, which the copying
    // loops of ToEngineBlock index without a further check. A text as long as its slot still fits,
    // with no zero after it.
    return molecule.IsConsistent() && std::ssize(molecule.points) <= EngineStructureBlock::maxPoints &&
           std::ssize(molecule.circles) <= EngineStructureBlock::maxCircles &&
           std::ssize(molecule.labels) <= block.LabelCapacity() &&
           std::ranges::all_of(molecule.labels,
                               [&](const MoleculeLabel& label) { return label.text.size() <= block.LabelSlotSize(); });
}

}  // namespace

CMoleculeData CMoleculeData::FromEngineBlock(const EngineStructureBlock& block) {
    CMoleculeData molecule{.points = ReadPoints(block.pointX, block.pointY, block.pointCount),
                           .circles = ReadPoints(block.circleX, block.circleY, block.circleCount),
                           .mode = block.mode};

    // The block counts bond ends, two to a bond, and an end without a point is not used: 8 ends
    // with 7 points give 7 / 2 = 3 bonds.
    const int bondCount = std::min<int>(block.bondEndCount, static_cast<int>(molecule.points.size())) / 2;
    for (int i = 0; i < bondCount; ++i) {
        const int stereo = block.bondStereo[i];
        if (molecule.IsGlycan()) {
            molecule.bondBytes.push_back(block.bondType[i]);
            molecule.linkBytes.push_back(static_cast<std::uint8_t>(stereo));
        } else {
            // The sign of the engine's stereo value tells the direction: -6 becomes stereo 6 with
            // `reversed` set.
            molecule.bondBytes.push_back(BondCode{block.bondType[i], std::abs(stereo), stereo < 0}.ToByte());
        }
    }

    const int labelCount = std::min<int>(block.labelCount, block.LabelCapacity());
    for (int i = 0; i < labelCount; ++i) {
        molecule.labels.push_back({block.labelX[i], block.labelY[i], FromCp1252(FieldText(LabelSlot(block, i)))});
        molecule.labelFlags.push_back(block.labelFlag[i]);
    }
    return molecule;
}

bool CMoleculeData::ToEngineBlock(EngineStructureBlock& block) const {
    block = {};
    // The mode goes in before Fits, which asks this block for its label capacity and slot size.
    block.mode = mode;
    if (!Fits(*this, block)) {
        block.mode = 0;
        return false;
    }
    block.pointCount = WritePoints(points, block.pointX, block.pointY);
    block.circleCount = WritePoints(circles, block.circleX, block.circleY);
    block.labelCount = WritePoints(labels, block.labelX, block.labelY);

    block.bondEndCount = 2 * static_cast<int>(bondBytes.size());
    for (std::size_t i = 0; i < bondBytes.size(); ++i) {
        if (IsGlycan()) {
            block.bondType[i] = bondBytes[i];
            block.bondStereo[i] = static_cast<std::int8_t>(linkBytes[i]);
        } else {
            const BondCode bond = BondCode::FromByte(bondBytes[i]);
            block.bondType[i] = static_cast<std::uint8_t>(bond.type);
            block.bondStereo[i] = static_cast<std::int8_t>(bond.reversed ? -bond.stereo : bond.stereo);
        }
    }

    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::span<char> slot = LabelSlot(block, i);
        // Copies no terminating zero; the block was reset above, so nothing of an earlier label
        // follows a shorter text.
        ToCp1252(labels[i].text).copy(slot.data(), slot.size());
        block.labelFlag[i] = labelFlags[i];
    }
    return true;
}

}  // namespace zarnms
