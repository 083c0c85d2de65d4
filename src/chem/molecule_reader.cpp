#include <GraphMol/Chirality.h>
#include <GraphMol/Depictor/RDDepictor.h>
#include <GraphMol/FileParsers/FileParsers.h>
#include <GraphMol/FileParsers/MolFileStereochem.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/PeriodicTable.h>
#include <GraphMol/QueryOps.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"
#include "chem/abbreviations.h"
#include "chem/glycan_lines.h"
#include "chem/layout_faults.h"
#include "chem/molecule_text.h"
#include "chem/rdkit_graph.h"

namespace zarnms::chem {

namespace {

namespace property = RDKit::common_properties;
namespace ops = RDKit::MolOps;

/// Gives aromatic rings alternating bonds where that can be done, and otherwise leaves the structure alone.
void Kekulize(RDKit::RWMol& graph) {
    graph.updatePropertyCache(false);
    bool aromatic = false;
    for (RDKit::Bond* bond : graph.bonds()) {
        if (bond->getBondType() != RDKit::Bond::AROMATIC)
            continue;
        aromatic = true;
        bond->getBeginAtom()->setIsAromatic(true);
        bond->getEndAtom()->setIsAromatic(true);
    }
    if (!aromatic)
        return;
    try {
        RDKit::RWMol copy(graph);
        ops::Kekulize(copy);
        graph = copy;
    } catch (const RDKit::MolSanitizeException&) {
        // The rings keep their aromatic bonds.
    }
}

bool IsDrawing(const RDKit::RWMol& graph) {
    constexpr double flat = 0.05;
    if (graph.getNumConformers() == 0)
        return false;
    const RDGeom::POINT3D_VECT& points = graph.getConformer().getPositions();
    const auto apart = [&](const RDGeom::Point3D& point) { return point.x != points[0].x || point.y != points[0].y; };
    const auto level = [&](const RDGeom::Point3D& point) { return std::abs(point.z - points[0].z) < flat; };
    return std::ranges::all_of(points, level) && (points.size() < 2 || std::ranges::any_of(points, apart));
}

/// The time of a layout grows much faster than the atoms: a chain of 5000 takes minutes and gigabytes. A MOL file holds
/// no more than this anyway.
constexpr unsigned mostLaidOutAtoms = 999;

/// No element forms more bonds than this, even with the rings of a sandwich compound drawn as bonds to its metal; more
/// is a fault of the drawing.
constexpr unsigned mostBondsOfAnAtom = 16;

void CheckBonds(const RDKit::RWMol& graph) {
    for (const RDKit::Atom* atom : graph.atoms()) {
        if (atom->getDegree() > mostBondsOfAnAtom)
            throw Error("atom {} has {} bonds, which no element forms", atom->getIdx() + 1, atom->getDegree());
    }
}

/// Before RDKit reads the table, whose search for rings walks a chain of atoms one call deeper for each.
void CheckAtomCount(std::string_view text) {
    constexpr std::string_view v3000 = "M  V30";
    constexpr std::string_view counts = "COUNTS";
    for (std::size_t start = text.find(v3000); start != std::string_view::npos; start = text.find(v3000, start + 1)) {
        std::string_view line = text.substr(start + v3000.size());
        line = Trim(line.substr(0, line.find('\n')));
        if (!StartsWithIgnoringCase(line, counts))
            continue;
        line.remove_prefix(counts.size());
        const auto atoms = TakeNumber<std::size_t>(line).value_or(0);
        CheckStructureSize(atoms, TakeNumber<std::size_t>(line).value_or(0));
        return;
    }
}

/// A V2000 atom block gives a doublet radical as the value 4 of its charge column, which the parser passes over. A
/// "M  CHG" or "M  RAD" line replaces every charge and radical of the block.
void ReadAtomBlockRadicals(std::string_view text, RDKit::RWMol& graph) {
    constexpr std::size_t headerLines = 3;
    constexpr std::size_t chargeColumn = 36;
    constexpr std::size_t chargeWidth = 3;
    constexpr int doubletRadical = 4;
    std::vector<std::string_view> lines;
    for (std::string_view rest = text; const auto line = TakeLine(rest);) {
        if (line->starts_with("M  CHG") || line->starts_with("M  RAD"))
            return;
        if (line->starts_with("M  END"))
            break;
        lines.push_back(*line);
    }
    if (lines.size() <= headerLines || lines[headerLines].find("V3000") != std::string_view::npos)
        return;
    for (unsigned atom = 0; atom < graph.getNumAtoms() && headerLines + 1 + atom < lines.size(); ++atom) {
        const std::string_view line = lines[headerLines + 1 + atom];
        if (line.size() >= chargeColumn + chargeWidth &&
            ParseNumber<int>(Trim(line.substr(chargeColumn, chargeWidth))) == doubletRadical)
            graph.getAtomWithIdx(atom)->setNumRadicalElectrons(1);
    }
}

/// Some writers pad the lines of a MOL file with blanks, which the parser keeps in the text of an alias: "NO2  " named
/// no known group and was an unknown atom. An alias of blanks alone names nothing.
void TrimAliases(RDKit::RWMol& graph) {
    namespace property = RDKit::common_properties;
    for (RDKit::Atom* atom : graph.atoms()) {
        std::string alias;
        if (!atom->getPropIfPresent(property::molFileAlias, alias))
            continue;
        if (const std::string_view trimmed = Trim(alias); trimmed.empty())
            atom->clearProp(property::molFileAlias);
        else
            atom->setProp(property::molFileAlias, std::string(trimmed));
    }
}

/// Whether the coordinates put the atoms that the bond's geometry is stated by on one side of it.
bool IsDrawnCis(const RDKit::RWMol& graph, const RDKit::Bond& bond) {
    const RDKit::Conformer& drawing = graph.getConformer();
    const RDGeom::Point3D from = drawing.getAtomPos(bond.getBeginAtomIdx());
    const RDGeom::Point3D along = drawing.getAtomPos(bond.getEndAtomIdx()) - from;
    const auto side = [&](int atom) {
        const RDGeom::Point3D towards = drawing.getAtomPos(atom) - from;
        return along.x * towards.y - along.y * towards.x > 0;
    };
    return side(bond.getStereoAtoms()[0]) == side(bond.getStereoAtoms()[1]);
}

/// Whether the layout drew the geometry that the source stated, which it may fail to do in a ring.
bool IsDrawnAsStated(const RDKit::RWMol& graph, const RDKit::Bond& bond) {
    // Named through an alias: clang 16 crashes on a `using enum` of an enumeration declared in a class.
    using Stereo = RDKit::Bond::BondStereo;
    const Stereo stereo = bond.getStereo();
    if (bond.getStereoAtoms().size() != 2)
        return false;
    return IsDrawnCis(graph, bond) == (stereo == Stereo::STEREOZ || stereo == Stereo::STEREOCIS);
}

/// Whether the atom is the middle of cumulated double bonds, as the central nitrogen of an azide or carbon of an
/// allene is, and so linear.
bool IsCumulated(const RDKit::RWMol& graph, const RDKit::Atom& atom) {
    int doubles = 0;
    for (const RDKit::Bond* bond : graph.atomBonds(&atom))
        doubles += bond->getBondType() == RDKit::Bond::DOUBLE;
    return doubles > 1;
}

/// A MOL file reads the geometry of a double bond from the coordinates unless the bond is marked "either". A layout
/// puts the ends of every double bond on one side or the other, so one whose geometry the source did not state, or
/// that the layout could not draw as stated, gets that mark, lest the structure claim a cis or trans form that nobody
/// gave it. A bond with one linear end has no such form, whatever the perception offers: the bonds of an azide or an
/// allene stay plain, and the geometry of a longer cumulene is told by its middle bond, whose two ends are linear.
void MarkDoubleBondsOfUnknownGeometry(RDKit::RWMol& graph) {
    constexpr unsigned either = static_cast<unsigned>(BondStereo::Crossed);
    for (const RDKit::Chirality::StereoInfo& found : RDKit::Chirality::findPotentialStereo(graph)) {
        if (found.type != RDKit::Chirality::StereoType::Bond_Double)
            continue;
        RDKit::Bond& bond = *graph.getBondWithIdx(found.centeredOn);
        if (IsCumulated(graph, *bond.getBeginAtom()) != IsCumulated(graph, *bond.getEndAtom()))
            continue;
        if (found.specified != RDKit::Chirality::StereoSpecified::Specified || !IsDrawnAsStated(graph, bond))
            bond.setProp(property::_MolFileBondStereo, either);
    }
}

LayoutFaults FaultsOf(const RDKit::RWMol& graph) {
    const RDKit::Conformer& drawing = graph.getConformer();
    std::vector<Point2> points;
    points.reserve(graph.getNumAtoms());
    for (const RDGeom::Point3D& point : drawing.getPositions())
        points.push_back({point.x, point.y});
    std::vector<std::pair<int, int>> bonds;
    bonds.reserve(graph.getNumBonds());
    for (const RDKit::Bond* bond : graph.bonds())
        bonds.emplace_back(bond->getBeginAtomIdx(), bond->getEndAtomIdx());
    return CountLayoutFaults(points, bonds);
}

/// CoordGen keeps the ring templates that its first layout loads, and the rest of its state, in globals of its own
/// that nothing guards: two layouts at once, on the threads of a library build, load the templates into the same lists
/// and search them while they grow. So every call into it is made under this one lock, for the whole process.
std::mutex coordGenLock;

void LayOutByRdkit(RDKit::RWMol& graph, bool permuteBranches = false) {
    // Asked for by name: RDKit's own choice between the layouts is a flag of the whole library, which a call that
    // names its layout does not read.
    RDDepict::compute2DCoords(graph, nullptr, /*canonOrient=*/true, /*clearConfs=*/true, 0, 0, 0, permuteBranches,
                              /*forceRDKit=*/true);
}

/// CoordGen draws large rings as wide polygons that the rest is hung on, where RDKit's own layout crushes them into
/// a few fused rings; its bonds are scaled to those of the other layouts.
void LayOutByCoordGen(RDKit::RWMol& graph) {
    {
        const std::scoped_lock lock(coordGenLock);
        // RDKit reaches CoordGen only through its flag, which is set for this call alone, under the lock, and is down
        // again when the call ends, however it ends.
        struct Chosen {
            Chosen() { RDDepict::preferCoordGen = true; }
            ~Chosen() { RDDepict::preferCoordGen = false; }
            Chosen(const Chosen&) = delete;
            Chosen& operator=(const Chosen&) = delete;
        } chosen;
        RDDepict::compute2DCoords(graph);
    }
    RDKit::Conformer& drawing = graph.getConformer();
    double sum = 0;
    for (const RDKit::Bond* bond : graph.bonds())
        sum += (drawing.getAtomPos(bond->getBeginAtomIdx()) - drawing.getAtomPos(bond->getEndAtomIdx())).length();
    if (graph.getNumBonds() == 0 || !(sum > 0))
        return;
    const double scale = standardBondLength * graph.getNumBonds() / sum;
    for (RDGeom::Point3D& point : drawing.getPositions())
        point *= scale;
}

/// RDKit's usual layout, which draws most structures well and is kept for them. Where it draws atoms over each other,
/// bonds across each other or bonds of odd lengths, CoordGen and a search among flipped branches are tried too, and the
/// drawing with the fewest such faults is taken; the usual one where they tie.
void LayOutWithFewestFaults(RDKit::RWMol& graph) {
    LayOutByRdkit(graph);
    LayoutFaults fewest = FaultsOf(graph);
    if (fewest.Total() == 0)
        return;
    RDKit::Conformer best = graph.getConformer();
    const auto consider = [&](const auto& layOut) {
        try {
            layOut(graph);
        } catch (const std::exception&) {
            return;  // The drawing that there is stays.
        }
        if (const LayoutFaults faults = FaultsOf(graph); faults.Total() < fewest.Total()) {
            fewest = faults;
            best = graph.getConformer();
        }
    };
    consider(LayOutByCoordGen);
    if (fewest.Total() > 0)
        consider([](RDKit::RWMol& same) { LayOutByRdkit(same, true); });
    graph.clearConformers();
    graph.addConformer(new RDKit::Conformer(best), true);
}

void LayOut(RDKit::RWMol& graph) {
    if (graph.getNumAtoms() > mostLaidOutAtoms)
        throw Error("a structure of {} atoms is too large to be laid out", graph.getNumAtoms());
    ops::symmetrizeSSSR(graph);
    ops::setConjugation(graph);
    ops::setHybridization(graph);
    for (RDKit::Bond* bond : graph.bonds()) {
        bond->clearProp(property::_MolFileBondStereo);
        bond->clearProp(property::_MolFileBondCfg);
    }
    ops::assignStereochemistry(graph, true, true);
    LayOutWithFewestFaults(graph);
    RDDepict::straightenDepiction(graph, -1, /*minimizeRotation=*/true);
    RDKit::WedgeMolBonds(graph, &graph.getConformer());
    MarkDoubleBondsOfUnknownGeometry(graph);
}

BondOrder OrderOf(const RDKit::Bond& bond) {
    switch (bond.getBondType()) {
        case RDKit::Bond::DOUBLE: return BondOrder::Double;
        case RDKit::Bond::TRIPLE: return BondOrder::Triple;
        case RDKit::Bond::AROMATIC: return BondOrder::Aromatic;
        default: return BondOrder::Single;
    }
}

/// The mark that the file drew on the bond, or else the one that the layout gave it.
BondStereo StereoOf(const RDKit::Bond& bond) {
    using enum BondStereo;
    const bool isDouble = bond.getBondType() == RDKit::Bond::DOUBLE;
    if (unsigned code = 0; bond.getPropIfPresent(property::_MolFileBondStereo, code)) {
        const auto stereo = static_cast<BondStereo>(code);
        return (isDouble ? stereo == Crossed : stereo == Wedge || stereo == Wavy || stereo == Hash) ? stereo : None;
    }
    if (unsigned v3000 = 0; bond.getPropIfPresent(property::_MolFileBondCfg, v3000)) {
        if (isDouble)
            return v3000 == 2 ? Crossed : None;
        return v3000 == 1 ? Wedge : v3000 == 2 ? Wavy : v3000 == 3 ? Hash : None;
    }
    return bond.getBondDir() == RDKit::Bond::BEGINWEDGE  ? Wedge
           : bond.getBondDir() == RDKit::Bond::BEGINDASH ? Hash
                                                         : None;
}

/// The elements of an atom list, one of which the atom may be, as "[Cl,Br]", or "![Cl,Br]" for any other; nothing for
/// an atom of one element. The parser gives such an atom the first element of its list.
std::optional<std::string> AtomListOf(const RDKit::Atom& source) {
    if (!source.hasQuery() || source.getQuery()->getDescription() != "AtomOr")
        return std::nullopt;
    std::vector<std::string> symbols;
    for (auto child = source.getQuery()->beginChildren(); child != source.getQuery()->endChildren(); ++child) {
        const auto* element = dynamic_cast<const RDKit::ATOM_EQUALS_QUERY*>(child->get());
        if (!element || element->getDescription() != "AtomAtomicNum")
            return std::nullopt;
        symbols.push_back(RDKit::PeriodicTable::getTable()->getElementSymbol(element->getVal()));
    }
    return fmt::format("{}[{}]", source.getQuery()->getNegation() ? "!" : "", fmt::join(symbols, ","));
}

Atom AtomOf(const RDKit::Atom& source, const RDGeom::Point3D& position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y))
        throw Error("an atom has no valid position");
    Atom atom{.element = source.getAtomicNum(), .x = position.x, .y = position.y, .charge = source.getFormalCharge()};
    atom.radicalElectrons = static_cast<int>(source.getNumRadicalElectrons());
    // A query of several elements is none of them: drawn as the first, it gave a formula that the file does not.
    if (auto list = AtomListOf(source)) {
        atom.element = 0;
        atom.label = *std::move(list);
        return atom;
    }
    if (atom.element != 0)
        atom.isotope = static_cast<int>(source.getIsotope());
    if (source.getPropIfPresent(property::molFileAlias, atom.label) || atom.element != 0)
        return atom;
    if (unsigned group = 0; source.getPropIfPresent(property::_MolFileRLabel, group))
        atom.label = "R" + std::to_string(group);
    else if (!source.getPropIfPresent(property::dummyLabel, atom.label))
        atom.label = "*";
    return atom;
}

Molecule MoleculeOf(const RDKit::RWMol& graph) {
    Molecule molecule;
    graph.getPropIfPresent(property::_Name, molecule.name);
    for (const RDKit::Atom* atom : graph.atoms())
        molecule.atoms.push_back(AtomOf(*atom, graph.getConformer().getAtomPos(atom->getIdx())));
    for (const RDKit::Bond* bond : graph.bonds()) {
        molecule.bonds.push_back({static_cast<int>(bond->getBeginAtomIdx()), static_cast<int>(bond->getEndAtomIdx()),
                                  OrderOf(*bond), StereoOf(*bond)});
    }
    FillImplicitHydrogens(molecule);
    for (const RDKit::Atom* atom : graph.atoms()) {
        const bool stated = atom->getNoImplicit() || atom->getNumExplicitHs() > 0;
        if (stated && molecule.atoms[atom->getIdx()].element != 0)
            molecule.atoms[atom->getIdx()].hydrogens = static_cast<int>(atom->getTotalNumHs());
    }
    return molecule;
}

}  // namespace

void CheckStructureSize(std::size_t atoms, std::size_t bonds) {
    if (atoms > mostTableRows || bonds > mostTableRows)
        throw Error("it has {} atoms and {} bonds, more than the {} that a structure may have", atoms, bonds,
                    mostTableRows);
}

Molecule ReadMolText(std::string_view source) {
    SilenceRdkit();
    try {
        // The parser knows lines that end in LF or CR LF, not those that end in CR alone.
        std::string text;
        text.reserve(source.size());
        for (std::string_view rest = source; const auto line = TakeLine(rest);)
            text.append(*line).push_back('\n');
        CheckAtomCount(text);
        // Neither checked nor stripped of hydrogens: the structure stays as its author drew it.
        const std::unique_ptr<RDKit::RWMol> graph = ReadMolBlock(text, false, false, false);
        if (!graph)
            throw Error("there is no connection table");
        TrimAliases(*graph);
        ReadAtomBlockRadicals(text, *graph);
        CheckBonds(*graph);
        Kekulize(*graph);
        if (graph->getNumAtoms() > 0 && !IsDrawing(*graph))
            LayOut(*graph);
        Molecule molecule = MoleculeOf(*graph);
        ReadGlycanLines(text, molecule);
        return molecule;
    } catch (const std::exception& failure) {
        throw Error("invalid MOL structure: {}", failure.what());
    }
}

namespace {

/// The graph of a SMILES with its hydrogens as counts of their atoms, before it is kekulized and laid out.
std::unique_ptr<RDKit::RWMol> ReadSmilesGraph(std::string_view smiles) {
    SilenceRdkit();
    RDKit::SmilesParserParams parameters;
    parameters.sanitize = false;
    parameters.removeHs = false;
    std::unique_ptr<RDKit::RWMol> graph(RDKit::SmilesToMol(std::string(smiles), parameters));
    if (!graph || graph->getNumAtoms() == 0)
        throw Error("syntax error");
    CheckBonds(*graph);
    graph->updatePropertyCache(false);
    ops::removeHs(*graph, ops::RemoveHsParameters{}, false);
    graph->updatePropertyCache(false);
    return graph;
}

}  // namespace

Molecule MoleculeFromSmiles(std::string_view smiles) {
    try {
        const std::unique_ptr<RDKit::RWMol> graph = ReadSmilesGraph(smiles);
        ops::Kekulize(*graph);
        LayOut(*graph);
        return MoleculeOf(*graph);
    } catch (const std::exception& failure) {
        throw Error("invalid SMILES \"{}\": {}", smiles, failure.what());
    }
}

std::optional<std::size_t> CountSmilesBonds(std::string_view smiles) {
    try {
        return ReadSmilesGraph(smiles)->getNumBonds();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> FormulaOfSmiles(std::string_view smiles) {
    try {
        const std::unique_ptr<RDKit::RWMol> graph = ReadSmilesGraph(smiles);
        ops::Kekulize(*graph);
        // The atoms all at the origin: the formula does not need the layout, which takes most of the time.
        graph->addConformer(new RDKit::Conformer(graph->getNumAtoms()), true);
        return FormulaText(MoleculeOf(*graph));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

namespace {

/// A SMILES has no place for a label, so an abbreviated group that hangs on one atom is written out atom by atom;
/// it would otherwise be an unknown atom when the SMILES is read back. The labelled atom becomes the group's first
/// atom, which keeps the order of its neighbour's bonds and with it that neighbour's stereochemistry.
void ExpandAbbreviations(RDKit::RWMol& graph) {
    bool expanded = false;
    for (unsigned index = 0, atoms = graph.getNumAtoms(); index < atoms; ++index) {
        RDKit::Atom* atom = graph.getAtomWithIdx(index);
        std::string label;
        // An alias stands for the group on an element's atom too, as it does in the formula.
        if (atom->getDegree() != 1 || !atom->getPropIfPresent(property::molFileAlias, label))
            continue;
        const AbbreviatedGroup* abbreviation = FindAbbreviation(label);
        if (!abbreviation)
            continue;
        const std::unique_ptr<RDKit::RWMol> group(RDKit::SmilesToMol(std::string(abbreviation->smiles)));
        const RDKit::Atom* first = group->getAtomWithIdx(0);
        atom->setAtomicNum(first->getAtomicNum());
        atom->setFormalCharge(first->getFormalCharge());
        atom->setIsAromatic(first->getIsAromatic());
        atom->setIsotope(0);
        atom->setNoImplicit(false);
        atom->setNumExplicitHs(0);
        atom->clearProp(property::molFileAlias);
        atom->clearProp(property::dummyLabel);
        const unsigned offset = graph.getNumAtoms();
        graph.insertMol(*group);
        for (const RDKit::Bond* bond : group->bonds()) {
            const unsigned from = bond->getBeginAtomIdx(), to = bond->getEndAtomIdx();
            const auto place = [&](unsigned member) { return member == 0 ? index : offset + member; };
            if (from == 0 || to == 0) {
                graph.addBond(place(from), place(to), bond->getBondType());
                if (bond->getIsAromatic())
                    graph.getBondBetweenAtoms(place(from), place(to))->setIsAromatic(true);
            }
        }
        graph.removeAtom(offset);
        expanded = true;
    }
    if (expanded)
        ops::sanitizeMol(graph);
}

}  // namespace

std::string WriteSmiles(const Molecule& molecule) {
    if (molecule.glycan)
        return {};
    SilenceRdkit();
    try {
        // It is the MOL reader that perceives stereochemistry from wedges and coordinates.
        const std::unique_ptr<RDKit::RWMol> graph = ReadMolBlock(WriteMolText(molecule), true, true, true);
        if (!graph)
            return {};
        const std::string smiles = RDKit::MolToSmiles(*graph);
        try {
            ExpandAbbreviations(*graph);
        } catch (const std::exception&) {
            return smiles;
        }
        return RDKit::MolToSmiles(*graph);
    } catch (const std::exception&) {
        return {};
    }
}

std::string CanonicalSmiles(const Molecule& molecule) {
    return molecule.glycan ? std::string() : RDKit::MolToSmiles(*ToGraph(molecule), false);
}

}  // namespace zarnms::chem
