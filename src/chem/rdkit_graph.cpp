/*
 * Builds RDKit molecules along two paths: from the text of a MOL block and from the program's own
 * `Molecule`. For text, the four header lines are read here, RDKit's V2000 or V3000 parser takes
 * the same stream from there to the end of the table, and RDKit's finishing step completes the
 * result. For a `Molecule`, the graph is put together atom by atom with fixed hydrogen counts,
 * then its rings and aromaticity are perceived without a full sanitization. Only the second path
 * turns RDKit's logs off by itself.
 */
#include "chem/rdkit_graph.h"

#include <GraphMol/MolOps.h>
#include <GraphMol/RWMol.h>
// After RWMol.h, whose classes it names without including them.
#include <GraphMol/FileParsers/FileParserUtils.h>
#include <GraphMol/FileParsers/FileParsers.h>
#include <RDGeneral/FileParseException.h>
#include <RDGeneral/LocaleSwitcher.h>
#include <RDGeneral/RDLog.h>
#include <fmt/format.h>

#include <mutex>
#include <sstream>
#include <utility>

#include "chem/skeleton.h"

namespace zarnms::chem {

namespace {

// An order without a case of its own becomes a single bond.
RDKit::Bond::BondType BondType(BondOrder order) {
    switch (order) {
        case BondOrder::Double: return RDKit::Bond::DOUBLE;
        case BondOrder::Triple: return RDKit::Bond::TRIPLE;
        case BondOrder::Aromatic: return RDKit::Bond::AROMATIC;
        default: return RDKit::Bond::SINGLE;
    }
}

/// A line without the CR of a CR LF.
std::string NextLine(std::istream& in) {
    // At the end of the text this gives an empty line and no error, so a missing line is noticed
    // only by what the caller checks next.
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// Throws RDKit's own exception type, so a caller handles refusals made here and those of RDKit's
// parsers alike.
template <typename... Values>
[[noreturn]] void Refuse(fmt::format_string<Values...> format, Values&&... values) {
    throw RDKit::FileParseException(fmt::format(format, std::forward<Values>(values)...));
}

}  // namespace

// Null means a text that ends within its first line, or a feature that RDKit does not handle;
// other failures throw. "abc" gives null, but "abc" with a line end goes on and is refused for its
// empty counts line.
std::unique_ptr<RDKit::RWMol> ReadMolBlock(const std::string& text, bool sanitize, bool removeHs, bool strictParsing) {
    namespace property = RDKit::common_properties;
    namespace parse = RDKit::FileParserUtils;
    std::istringstream in(text);
    // Keeps the decimal point a point while numbers are parsed, whatever the user's locale; it
    // must live until the parsers are done.
    const RDKit::Utils::LocaleSwitcher locale;
    unsigned line = 1;
    const std::string name = NextLine(in);
    if (in.eof())
        return nullptr;
    auto molecule = std::make_unique<RDKit::RWMol>();
    molecule->setProp(property::_Name, name);
    ++line;
    const std::string info = NextLine(in);
    molecule->setProp("_MolFileInfo", info);
    // The length is tested first because `substr` throws when it starts beyond the end.
    if (info.size() >= 22 && (info.substr(20, 2) == "3d" || info.substr(20, 2) == "3D"))
        molecule->setProp(property::_3DConf, 1);
    ++line;
    molecule->setProp("_MolFileComments", NextLine(in));
    ++line;
    const std::string counts = NextLine(in);
    if (counts.size() < 6)
        Refuse("Counts line too short: '{}' on line{}", counts, line);
    unsigned atoms = 0;
    unsigned bonds = 0;
    // Tells the handler below which of the two fields failed. They are three columns wide with no
    // separator: "100105" is 100 atoms and 105 bonds.
    std::size_t column = 0;
    try {
        atoms = parse::toUnsigned(counts.substr(column, 3));
        column = 3;
        bonds = parse::toUnsigned(counts.substr(column, 3));
    } catch (const boost::bad_lexical_cast&) {
        Refuse("Cannot convert '{}' to unsigned int on line {}", counts.substr(column, 3), line);
    }
    unsigned chiral = 0;
    try {
        // The count of atom lists, unused, and then the flag: where one is no number, neither is read.
        if (counts.size() >= 9)
            parse::toUnsigned(counts.substr(6, 3));
        if (counts.size() >= 15)
            chiral = parse::toUnsigned(counts.substr(12, 3));
    } catch (const boost::bad_lexical_cast&) {
        // Some files leave out what follows the counts of atoms and bonds.
    }
    // A shorter line states no version and is accepted, then read as V2000.
    if (strictParsing && counts.size() > 35) {
        if (counts.size() < 39 || counts[34] != 'V')
            Refuse("CTAB version string invalid at line {}", line);
        if (const std::string version = counts.substr(34, 5); version != "V2000" && version != "V3000")
            Refuse("Unsupported CTAB version: '{}' at line {}", version, line);
    }
    const bool v3000 = counts.size() >= 39 && counts.compare(34, 5, "V3000") == 0;
    // A V3000 table states its counts in its own body.
    if (v3000 && strictParsing && (atoms != 0 || bonds != 0))
        Refuse("V3000 mol blocks should have 0s in the initial counts line. (line: {})", line);
    if (chiral != 0)
        molecule->setProp(property::_MolFileChiralFlag, chiral);
    // The parsers hand the drawing to the molecule once its atoms are read; until then it is ours.
    RDKit::Conformer* drawing = nullptr;
    bool chiralityPossible = false;
    bool complete = false;
    try {
        complete = v3000 ? parse::ParseV3000CTAB(&in, line, molecule.get(), drawing, chiralityPossible, atoms, bonds,
                                                 strictParsing)
                         : parse::ParseV2000CTAB(&in, line, molecule.get(), drawing, chiralityPossible, atoms, bonds,
                                                 strictParsing);
    } catch (const RDKit::MolFileUnhandledFeatureException&) {
        // Still null if the parser failed before making a drawing or after handing it over;
        // deleting null does nothing.
        delete drawing;
        return nullptr;
    } catch (...) {
        delete drawing;
        throw;
    }
    if (!complete) {
        delete drawing;
        Refuse("Problems encountered parsing Mol data, M  END missing around line {}", line);
    }
    // It deletes the molecule itself when the molecule fails the checks of a sanitization.
    RDKit::RWMol* const finished = molecule.release();
    parse::finishMolProcessing(finished, chiralityPossible, sanitize, removeHs);
    return std::unique_ptr<RDKit::RWMol>(finished);
}

// The switch holds for the whole process; `call_once` lets several threads arrive here together.
void SilenceRdkit() {
    static std::once_flag once;
    std::call_once(once, [] { boost::logging::disable_logs("rdApp.*"); });
}

// Atom indices in the graph are those of the copy without hydrogen atoms, not necessarily those of
// `molecule`.
std::unique_ptr<RDKit::RWMol> ToGraph(const Molecule& molecule) {
    SilenceRdkit();
    const Molecule heavy = WithoutHydrogenAtoms(molecule);
    auto graph = std::make_unique<RDKit::RWMol>();
    for (const Atom& atom : heavy.atoms) {
        RDKit::Atom& added = *graph->getAtomWithIdx(graph->addAtom(false));
        added.setAtomicNum(atom.element);
        added.setFormalCharge(atom.charge);
        added.setNumExplicitHs(atom.hydrogens);
        // Without this RDKit would add hydrogens to fill up the valence; a carbon stated with none
        // must stay bare.
        added.setNoImplicit(true);
    }
    for (const Bond& bond : heavy.bonds) {
        // `addBond` refuses a loop or a second bond between the same atoms. The first one listed
        // wins: a single bond 1-2 followed by a double 1-2 stays single.
        if (bond.from != bond.to && !graph->getBondBetweenAtoms(bond.from, bond.to))
            graph->addBond(bond.from, bond.to, BondType(bond.order));
    }
    // `false` lets unusual valences pass instead of throwing. The update is repeated after
    // `cleanUp`, which may change charges and bond orders.
    graph->updatePropertyCache(false);
    RDKit::MolOps::cleanUp(*graph);  // one form for nitro groups and their like
    graph->updatePropertyCache(false);
    // Aromaticity is judged on rings, so they are found first.
    RDKit::MolOps::symmetrizeSSSR(*graph);
    RDKit::MolOps::setAromaticity(*graph);
    return graph;
}

}  // namespace zarnms::chem
