/*
 * Packs bonds into single bytes, answers questions about a structure's extent and glycan links,
 * and streams whole structures. The parallel arrays are tied together by IsConsistent, which Write
 * checks before the first byte and Read checks after the last. Both also apply the same length
 * limit, so a structure that Write lets through is not refused by Read for its lengths.
 */
#include "common/molecule/molecule_data.h"

#include <algorithm>

#include "base/binary_stream.h"
#include "engine/api/structure_block.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

constexpr int threeBits = 0x07;
constexpr int stereoShift = 3;
constexpr int reversedBit = 0x40;
// The type bits still say Double: 9 & 7 is 1, and the bit above them marks the crossing.
constexpr std::uint8_t crossedDoubleBond = 9;

constexpr std::uint8_t noAnomer = 0;
constexpr std::uint8_t alphaAnomer = 1;

constexpr std::size_t maxStreamByteArrayLength = 4096;

static_assert(sizeof(MoleculePoint) == 8, "points are streamed as they lie in memory");

void WriteLabel(BinaryWriter& writer, const MoleculeLabel& label) {
    writer.WriteInt(label.x);
    writer.WriteInt(label.y);
    WriteText(writer, label.text);
}

MoleculeLabel ReadLabel(BinaryReader& reader) {
    // Braces evaluate their items from left to right, so x, y and the text are read in the order
    // WriteLabel wrote them.
    return {reader.ReadInt(), reader.ReadInt(), ReadText(reader)};
}

bool FitsStream(const CMoleculeData& molecule) {
    return std::max(molecule.bondBytes.size(), molecule.labelFlags.size()) <= maxStreamByteArrayLength;
}

}  // namespace

// Bits 0 to 2 hold the type, bits 3 to 5 the stereo of a single bond and bit 6 its direction. So
// 0x70 is a single bond with stereo 6, a hashed wedge, reversed.
BondCode BondCode::FromByte(std::uint8_t byte) {
    const int type = byte & threeBits;
    if (type == Single) {
        return {type, byte >> stereoShift & threeBits, (byte & reversedBit) != 0};
    }
    // A double bond with any higher bit set reads as crossed, not just the value 9 that ToByte
    // writes.
    return {type, type == Double && byte != Double ? Crossed : None};
}

// Only single bonds keep their direction, and stereo on other types is dropped except for a
// crossed double bond.
std::uint8_t BondCode::ToByte() const {
    if (type == Single) {
        return static_cast<std::uint8_t>((stereo & threeBits) << stereoShift | (reversed ? reversedBit : 0));
    }
    return type == Double && stereo == Crossed ? crossedDoubleBond : static_cast<std::uint8_t>(type);
}

bool CMoleculeData::IsConsistent() const {
    return points.size() >= 2 * bondBytes.size() && linkBytes.size() == (IsGlycan() ? bondBytes.size() : 0) &&
           labelFlags.size() == labels.size();
}

QRect CMoleculeData::GetBoundingRect() const {
    if (points.empty()) {
        return {};
    }
    const auto [leftmost, rightmost] = std::ranges::minmax(points, {}, &MoleculePoint::x);
    const auto [topmost, bottommost] = std::ranges::minmax(points, {}, &MoleculePoint::y);
    // A QRect made from two corners includes both, so for x from 10 to 40 `right()` is 40 but
    // `width()` is 31.
    return {QPoint(leftmost.x, topmost.y), QPoint(rightmost.x, bottommost.y)};
}

std::optional<GlycanLink> CMoleculeData::GetGlycanLinkTexts(int bond) const {
    if (!IsGlycan() || bond < 0 || bond >= std::min(std::ssize(bondBytes), std::ssize(linkBytes))) {
        return std::nullopt;
    }
    GlycanLink link;
    // Zero means no anomer and 1 alpha; every other value is shown as beta.
    if (bondBytes[bond] != noAnomer) {
        link.anomer = bondBytes[bond] == alphaAnomer ? "α" : "β";
    }
    if (const int position = linkBytes[bond] & EngineStructureBlock::linkPositionMask) {
        link.position = QString::number(position);
    }
    return link;
}

std::optional<QString> CMoleculeData::GetGlycanLinkLabel(int bond) const {
    const auto link = GetGlycanLinkTexts(bond);
    if (!link) {
        return std::nullopt;
    }
    // A position without an anomer gives an empty label, not nullopt, which is kept for bonds that
    // have no link at all.
    return link->anomer.isEmpty() ? QString() : link->anomer + link->position;
}

void CMoleculeData::Write(BinaryWriter& writer) const {
    if (!IsConsistent() || !FitsStream(*this)) {
        // Written as it is, this structure would make the whole file unreadable.
        return CMoleculeData().Write(writer);
    }
    // Read takes the fields in exactly this order, so a change here needs the same change there.
    writer.WriteInt(mode);
    writer.WriteList(points);
    writer.WriteList(circles);
    writer.WriteList(labels, WriteLabel);
    writer.WriteList(bondBytes);
    writer.WriteList(linkBytes);
    writer.WriteList(labelFlags);
}

CMoleculeData CMoleculeData::Read(BinaryReader& reader) {
    CMoleculeData molecule;
    molecule.mode = reader.ReadInt();
    molecule.points = reader.ReadList<MoleculePoint>();
    molecule.circles = reader.ReadList<MoleculePoint>();
    molecule.labels = reader.ReadList(3 * sizeof(std::int32_t), ReadLabel);
    molecule.bondBytes = reader.ReadList<std::uint8_t>();
    molecule.linkBytes = reader.ReadList<std::uint8_t>();
    molecule.labelFlags = reader.ReadList<std::uint8_t>();
    // Failing the reader also makes the return below give an empty structure, as it does when the
    // stream broke off in one of the lists.
    if (!molecule.IsConsistent() || !FitsStream(molecule)) {
        reader.Fail();
    }
    return reader.Ok() ? molecule : CMoleculeData();
}

}  // namespace zarnms
