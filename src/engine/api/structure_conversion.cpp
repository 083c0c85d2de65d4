/*
 * Writes a molecule into the engine's drawing block and rebuilds one from it. The two sides meet
 * in the coordinates: writing gives each atom a point of its own, and reading makes one atom of
 * equal points. Writing places the atoms, then stores bonds and labels, and clears the block again
 * if either does not fit. Reading goes from points to bonds to labels and fills in the missing
 * hydrogens last, because they depend on the finished bonds and elements.
 */
#include "engine/api/structure_conversion.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "base/error.h"
#include "base/fixed_text.h"
#include "chem/elements.h"
#include "engine/structures/atom_label.h"

namespace zarnms::engine {
namespace {

using Block = EngineStructureBlock;
using Point = std::pair<int, int>;

/// In drawing units. At 22 the corners of a hexagon fall very nearly on whole units.
constexpr double bondLength = 22;
/// Glycans are drawn at twice the scale.
constexpr double glycanBondLength = 11;
// Keeps rounded coordinates well inside the range of int, with room for the steps that PlaceAtoms
// adds.
constexpr double maxCoordinate = 1e6;

// Sets just the sign bit, which leaves bits 16 to 23 free for the slot multiplier.
constexpr int glycanMode = INT32_MIN;
constexpr int maxSlotMultiplier = 0xFF;

namespace labelFlag {
/// The text states all of the atom's hydrogens. Without a flag, an atom that shows none gets the usual number.
constexpr std::uint8_t complete = 1;
/// The text is free, and the other bits hold the atomic number.
constexpr std::uint8_t freeText = 0x80;
}  // namespace labelFlag

// Labels are gathered before any is written, since the longest text decides the slot size for the
// whole block.
struct Label {
    Point point;
    std::string text;
    std::uint8_t flag;
};

/// A distinct point for each atom, since the block tells atoms apart by nothing else.
std::vector<Point> PlaceAtoms(const chem::Molecule& molecule) {
    // A typical length of 0 would make the scale infinite, so the standard length stands in for
    // it. With a typical length of 1.1 an ordinary molecule is scaled by 22 / 1.1 = 20.
    const double typical = chem::TypicalBondLength(molecule);
    const double scale =
        (molecule.glycan ? glycanBondLength : bondLength) / (typical > 0 ? typical : chem::standardBondLength);
    // Clamping has to come before the rounding, whose result must fit an int. A distance that is
    // not finite becomes 0.
    const auto toUnits = [scale](double distance) {
        return std::isfinite(distance * scale)
                   ? static_cast<int>(std::lround(std::clamp(distance * scale, -maxCoordinate, maxCoordinate)))
                   : 0;
    };
    std::vector<Point> points;
    std::set<Point> taken;
    for (const chem::Atom& atom : molecule.atoms) {
        // Measured from the first atom, which lands on (0, 0); y changes its sign because the
        // block counts it downwards.
        Point point{toUnits(atom.x - molecule.atoms.front().x), toUnits(molecule.atoms.front().y - atom.y)};
        // An atom that falls on a taken point moves right until it finds a free one: three atoms
        // at (0, 0) end at x = 0, 1 and 2. Without this, reading would merge them.
        while (!taken.insert(point).second)
            ++point.first;
        points.push_back(point);
    }
    return points;
}

std::vector<Label> LabelAtoms(const chem::Molecule& molecule, const std::vector<Point>& points) {
    const std::vector<int> valences = chem::Valences(molecule);
    std::vector<Label> labels;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const chem::Atom& atom = molecule.atoms[i];
        // Reading makes a carbon with the usual hydrogens of a bare point, so only such a carbon
        // can go without a label. One with a valence of 0 is still labelled.
        const bool isPlainCarbon = atom.element == chem::element::C && valences[i] > 0 && atom.charge == 0 &&
                                   atom.isotope == 0 && atom.radicalElectrons == 0 &&
                                   atom.hydrogens == chem::ImplicitHydrogens(atom, valences[i]);
        // Free text keeps the element in the flag: for carbon it is 0x80 | 6 = 0x86, from which
        // ReadLabel gets 6 back.
        if (!atom.label.empty() || atom.element == 0)
            labels.push_back({points[i], atom.label.empty() ? "*" : atom.label,
                              static_cast<std::uint8_t>(labelFlag::freeText | atom.element)});
        else if (!isPlainCarbon)
            labels.push_back({points[i], AtomLabel(atom), labelFlag::complete});
    }
    return labels;
}

bool WriteLabels(const std::vector<Label>& labels, bool glycan, Block& block) {
    // Rounds up to whole units of 6 characters: a text of 6 needs a multiplier of 1, one of 7
    // needs (7 - 1) / 6 + 1 = 2.
    int multiplier = 1;
    for (const Label& label : labels)
        multiplier = std::max(multiplier, (static_cast<int>(label.text.size()) - 1) / Block::labelSlotUnit + 1);
    // The mode must be set first, as LabelCapacity and LabelSlotSize read the multiplier from it.
    // At the cap of 255 a slot would take 1530 bytes, more than the 1524 of labelText, so the
    // capacity is 0 and a longer text is refused instead of overrunning its slot.
    block.mode = (glycan ? glycanMode : 0) | std::min(multiplier, maxSlotMultiplier) << Block::slotMultiplierShift;
    if (std::ssize(labels) > block.LabelCapacity())
        return false;
    int k = 0;
    for (const auto& [point, text, flag] : labels) {
        block.labelX[k] = point.first;
        block.labelY[k] = point.second;
        block.labelFlag[k] = flag;
        // Copies no terminator. A shorter text ends in the zeros that WriteStructureBlock put
        // there.
        text.copy(&block.labelText[k++ * block.LabelSlotSize()], text.size());
    }
    block.labelCount = k;
    return true;
}

bool WriteBonds(const chem::Molecule& molecule, const std::vector<Point>& atomPoints, Block& block) {
    if (std::ssize(molecule.bonds) > Block::maxBonds)
        return false;
    // Bonds have no indices to their atoms, so each brings its own two points and a shared atom is
    // repeated. A chain of three atoms has two bonds and takes four points.
    std::vector<Point> points;
    int i = 0;
    for (const chem::Bond& bond : molecule.bonds) {
        points.push_back(atomPoints.at(static_cast<std::size_t>(bond.from)));
        points.push_back(atomPoints.at(static_cast<std::size_t>(bond.to)));
        block.bondType[i] = static_cast<std::uint8_t>(molecule.glycan ? static_cast<int>(bond.anomer)
                                                                      : static_cast<int>(bond.order) - 1);
        block.bondStereo[i++] = static_cast<std::int8_t>(molecule.glycan ? bond.linkPosition & Block::linkPositionMask
                                                                         : static_cast<int>(bond.stereo));
    }
    block.bondEndCount = 2 * i;
    // Adds the atoms that no bond has brought in. This relies on the distinct points from
    // PlaceAtoms.
    for (const Point& point : atomPoints) {
        if (std::ranges::find(points, point) == points.end())
            points.push_back(point);
    }
    if (std::ssize(points) > Block::maxPoints)
        return false;
    block.pointCount = static_cast<int>(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        block.pointX[k] = points[k].first;
        block.pointY[k] = points[k].second;
    }
    return true;
}

// The counterpart of the loop in WriteBonds. Codes that it does not recognise leave the defaults
// of the bond in place, except that an anomer above Beta is read as Beta.
chem::Bond ReadBond(const Block& block, int i, int from, int to) {
    using chem::BondStereo;
    chem::Bond bond{from, to};
    const int type = block.bondType[i];
    if (block.IsGlycan()) {
        bond.anomer = static_cast<chem::Anomer>(std::min(type, static_cast<int>(chem::Anomer::Beta)));
        bond.linkPosition = block.bondStereo[i] & Block::linkPositionMask;
        return bond;
    }
    if (type < static_cast<int>(chem::BondOrder::Aromatic))
        bond.order = static_cast<chem::BondOrder>(type + 1);
    const auto stereo = static_cast<BondStereo>(std::abs(block.bondStereo[i]));
    if (stereo == BondStereo::Wedge || stereo == BondStereo::Crossed || stereo == BondStereo::Wavy ||
        stereo == BondStereo::Hash)
        bond.stereo = stereo;
    // A negative sign means that the stereo mark starts at the second point, so the ends are
    // swapped and the mark then starts at `from`.
    if (block.bondStereo[i] < 0)
        std::swap(bond.from, bond.to);
    return bond;
}

/// Returns whether the label has settled the atom's hydrogens.
bool ReadLabel(const Block& block, int k, chem::Atom& atom) {
    const auto slotSize = static_cast<std::size_t>(block.LabelSlotSize());
    const std::string_view text = FieldText({&block.labelText[k * block.LabelSlotSize()], slotSize});
    const bool isFree = block.IsGlycan() || (block.labelFlag[k] & labelFlag::freeText) != 0;
    if (text.empty())
        return false;
    // The parsed atom replaces the old one whole, so the position has to be carried over first. A
    // text that cannot be parsed is kept as free text below.
    if (auto parsed = isFree ? std::nullopt : ParseAtomLabel(text)) {
        parsed->x = atom.x;
        parsed->y = atom.y;
        atom = *parsed;
        return block.labelFlag[k] == labelFlag::complete || atom.hydrogens > 0;
    }
    // A flag without the high bit gives a negative number here and thus element 0. Such an atom
    // counts as settled, so no hydrogens are worked out for it.
    const int element = block.labelFlag[k] - labelFlag::freeText;
    atom.element = element > 0 && element <= std::ssize(chem::Elements()) ? element : 0;
    atom.label = text;
    return atom.element == 0;
}

}  // namespace

bool WriteStructureBlock(const chem::Molecule& molecule, Block& block) {
    // Clears what the block held before; the label slots depend on these zeros.
    block = {};
    if (std::ssize(molecule.atoms) > Block::maxPoints)
        return false;
    const std::vector<Point> points = PlaceAtoms(molecule);
    if (WriteBonds(molecule, points, block) && WriteLabels(LabelAtoms(molecule, points), molecule.glycan, block))
        return true;
    block = {};
    return false;
}

chem::Molecule ReadStructureBlock(const Block& block) {
    // An odd count of bond ends is rounded down, so 5 ends are two bonds and need 4 points. As the
    // rounded count is at least 0, the comparison also refuses a negative pointCount.
    if (block.bondEndCount < 0 || block.bondEndCount / 2 * 2 > block.pointCount ||
        block.pointCount > Block::maxPoints || block.labelCount < 0 || block.labelCount > block.LabelCapacity())
        throw Error("the structure block is malformed");

    chem::Molecule molecule;
    molecule.glycan = block.IsGlycan();
    const double scale = chem::standardBondLength / (molecule.glycan ? glycanBondLength : bondLength);
    std::map<Point, int> atoms;
    // Gives the index of the atom at a point and creates a carbon there if the point is new.
    // Indices stay good while the vector grows, which references would not.
    const auto atomAt = [&](int x, int y) {
        const auto [found, isNew] = atoms.try_emplace({x, y}, static_cast<int>(molecule.atoms.size()));
        if (isNew) {
            chem::Atom& atom = molecule.atoms.emplace_back();
            atom.element = chem::element::C;
            atom.x = x * scale;
            atom.y = y * -scale;
        }
        return found->second;
    };
    std::vector<int> ends;
    ends.reserve(block.pointCount.Get());
    for (int i = 0; i < block.pointCount; ++i)
        ends.push_back(atomAt(block.pointX[i], block.pointY[i]));
    for (int i = 0; i < block.bondEndCount / 2; ++i) {
        const int from = ends[2 * static_cast<std::size_t>(i)];
        const int to = ends[2 * static_cast<std::size_t>(i) + 1];
        // A bond whose ends coincide would join an atom to itself, so it is dropped; the atom
        // stays.
        if (from != to)
            molecule.bonds.push_back(ReadBond(block, i, from, to));
    }

    std::set<std::size_t> settled;
    // A label away from the drawn points gets an atom of its own through atomAt.
    for (int k = 0; k < block.labelCount; ++k) {
        const auto atom = static_cast<std::size_t>(atomAt(block.labelX[k], block.labelY[k]));
        if (ReadLabel(block, k, molecule.atoms[atom]))
            settled.insert(atom);
    }
    // Valences need the complete bonds, and the usual hydrogens need the element that a label may
    // have changed, so this step comes last.
    const std::vector<int> valences = chem::Valences(molecule);
    for (std::size_t i = 0; i < molecule.atoms.size(); ++i) {
        if (!settled.contains(i))
            molecule.atoms[i].hydrogens = chem::ImplicitHydrogens(molecule.atoms[i], valences[i]);
    }
    return molecule;
}

}  // namespace zarnms::engine
