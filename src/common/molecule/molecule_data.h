#pragma once

#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "base/copy_on_write.h"

namespace zarnms {

class BinaryReader;
class BinaryWriter;
struct EngineStructureBlock;

struct MoleculePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const MoleculePoint&) const = default;
};

/// The text at an atom's position; an atom without one is drawn as bond ends only.
struct MoleculeLabel {
    std::int32_t x = 0;
    std::int32_t y = 0;
    QString text;

    bool operator==(const MoleculeLabel&) const = default;
};

/// The meaning of a bond byte outside glycan mode.
struct BondCode {
    enum Type { Single = 0, Double = 1, Triple = 2, LastPlainLine = 5 };
    enum Stereo { None = 0, SolidWedge = 1, Crossed = 3, Wavy = 4, HashedWedge = 6 };

    int type = Single;
    /// A wedge or wave on a single bond, `Crossed` on a double bond.
    int stereo = None;
    /// The stereo bond starts at its second point.
    bool reversed = false;

    static BondCode FromByte(std::uint8_t byte);
    std::uint8_t ToByte() const;
};

struct GlycanLink {
    /// α, β or empty.
    QString anomer;
    /// The number of the linked carbon, or empty.
    QString position;
};

/// A chemical structure as it is drawn, in the engine's drawing units.
struct CMoleculeData {
    /// Bond i runs from point 2i to point 2i + 1; further points may follow.
    std::vector<MoleculePoint> points;
    /// The centres of ring circles.
    std::vector<MoleculePoint> circles;
    /// One for each bond: a `BondCode`, or in glycan mode the anomer.
    std::vector<std::uint8_t> bondBytes;
    /// One for each bond in glycan mode, otherwise none.
    std::vector<std::uint8_t> linkBytes;
    std::vector<MoleculeLabel> labels;
    /// One for each label.
    std::vector<std::uint8_t> labelFlags;
    std::int32_t mode = 0;

    bool IsEmpty() const { return points.empty() && labels.empty(); }

    /// The labels are sugar residues instead of atoms.
    bool IsGlycan() const { return mode < 0; }

    /// Whether the arrays agree in length as described above. True of whatever `Read` and `FromEngineBlock` give.
    bool IsConsistent() const;

    /// `left()` and `right()` are the least and greatest x of the points, and so on; null when there are none.
    QRect GetBoundingRect() const;

    /// Nothing outside glycan mode, or for a bond that does not exist.
    std::optional<GlycanLink> GetGlycanLinkTexts(int bond) const;

    /// Such as "β4"; empty for a link without an anomer.
    std::optional<QString> GetGlycanLinkLabel(int bond) const;

    /// Counts beyond what the block can hold are taken as its capacity.
    static CMoleculeData FromEngineBlock(const EngineStructureBlock& block);

    /// False, with the block left empty, when the structure does not fit it.
    bool ToEngineBlock(EngineStructureBlock& block) const;

    void Write(BinaryWriter& writer) const;

    /// A damaged or inconsistent structure fails the reader and reads as empty.
    static CMoleculeData Read(BinaryReader& reader);

    bool operator==(const CMoleculeData&) const = default;
};

/// The structure as a value that the copies of a spectrum share: read it with `->`.
using CMolecule = CopyOnWrite<CMoleculeData>;

}  // namespace zarnms
