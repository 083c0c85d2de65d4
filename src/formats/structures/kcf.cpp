#include "formats/structures/kcf.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"
#include "chem/elements.h"
#include "chem/molecule.h"
#include "chem/molecule_text.h"
#include "formats/text/outside_text.h"

namespace zarnms::formats {
namespace {

constexpr std::string_view recordEnd = "///";
constexpr double largestCoordinate = 1e6;
constexpr int largestCharge = 15;
constexpr int largestLinkPosition = 15;

using Row = std::vector<std::string_view>;
/// The columns of an atom's line and of a bond's; the last of each may be missing.
enum AtomColumn : std::size_t { AtomNumber, AtomType, AtomElement, AtomX, AtomY, AtomCharge };
enum BondColumn : std::size_t { BondNumber, BondFrom, BondTo, BondOrder, BondWedge };
/// The columns of a glycan's node and edge lines. A node's coordinates are read from its last two columns.
enum NodeColumn : std::size_t { NodeNumber, NodeResidue, NodeX, NodeY };
enum EdgeColumn : std::size_t { EdgeNumber, EdgeFrom, EdgeTo };

/// One end of a glycan's edge, such as "4:a1": the node, and the anomer and position at which it is linked.
struct LinkEnd {
    std::string_view node;
    chem::Anomer anomer = chem::Anomer::Unknown;
    int position = 0;
};

LinkEnd ParseLinkEnd(std::string_view word) {
    const auto [node, detail] = SplitKey(word, ':').value_or(KeyAndValue{word, ""});
    LinkEnd end{node};
    if (detail.starts_with('a') || detail.starts_with('b'))
        end.anomer = detail.starts_with('a') ? chem::Anomer::Alpha : chem::Anomer::Beta;
    const int position = LeadingNumber<int>(Trim(detail, "ab"));
    end.position = position >= 0 && position <= largestLinkPosition ? position : 0;
    return end;
}

/// "#+", "#-", "#2+" or "#+2".
int ChargeOf(std::string_view note) {
    const int size = std::clamp(LeadingNumber<int>(Trim(note, "#+-")), 1, largestCharge);
    return note.find('-') != std::string_view::npos ? -size : note.find('+') != std::string_view::npos ? size : 0;
}

chem::BondStereo StereoOf(std::string_view note) {
    if (note == "#Up")
        return chem::BondStereo::Wedge;
    if (note == "#Down")
        return chem::BondStereo::Hash;
    return note == "#Either" ? chem::BondStereo::Wavy : chem::BondStereo::None;
}

class KcfParser {
public:
    /// The points come first, whatever the order of the blocks: the bonds and edges name them.
    chem::Molecule Parse(std::string_view record) {
        std::map<std::string_view, Block> blocks;
        Block* block = nullptr;
        while (const auto whole = TakeLine(record)) {
            const Row row = Words(*whole);
            if (row.empty())
                continue;
            if (IsDigit(row.front().front())) {
                if (block)
                    block->lines.push_back(*whole);
            } else {
                block = &blocks[row.front()];
                block->header = *whole;
                block->announced = row.size() > 1 ? ParseNumber<std::size_t>(row[1]) : std::nullopt;
            }
        }
        Read(blocks["ATOM"], &KcfParser::AddAtom);
        Read(blocks["NODE"], &KcfParser::AddNode);
        Read(blocks["BOND"], &KcfParser::AddBond);
        Read(blocks["EDGE"], &KcfParser::AddEdge);
        if (molecule.Empty())
            throw Error("the entry has no atoms");
        chem::CheckStructureSize(molecule.atoms.size(), molecule.bonds.size());
        if (!molecule.glycan)
            chem::FillImplicitHydrogens(molecule);
        return std::move(molecule);
    }

private:
    /// The lines of a block, such as "ATOM 9" and its rows.
    struct Block {
        std::string_view header;
        std::optional<std::size_t> announced;
        std::vector<std::string_view> lines;
    };

    /// A block of fewer rows than its header gives, as a file cut short has, would draw another structure.
    void Read(const Block& block, void (KcfParser::*add)(const Row&)) {
        if (block.announced && *block.announced != block.lines.size())
            throw Error("\"{}\" announces {} rows, but {} follow", Excerpt(Trim(block.header)), *block.announced,
                        block.lines.size());
        for (const std::string_view each : block.lines) {
            line = each;
            (this->*add)(Words(each));
        }
    }

    void Require(bool condition) const {
        if (!condition)
            throw Error("\"{}\" is not a line of a structure", Excerpt(line));
    }

    double Coordinate(std::string_view word) const {
        const auto value = ParseNumber<double>(word);
        Require(value && std::abs(*value) <= largestCoordinate);
        return *value;
    }

    chem::Atom& AddPoint(std::string_view number, std::string_view x, std::string_view y) {
        Require(indexes.emplace(number, static_cast<int>(molecule.atoms.size())).second);
        chem::Atom& atom = molecule.atoms.emplace_back();
        atom.x = Coordinate(x);
        atom.y = Coordinate(y);
        return atom;
    }

    chem::Bond& Connect(std::string_view from, std::string_view to) {
        Require(from != to && indexes.contains(from) && indexes.contains(to));
        return molecule.bonds.emplace_back(chem::Bond{.from = indexes[from], .to = indexes[to]});
    }

    void AddAtom(const Row& row) {
        Require(row.size() > AtomY);
        chem::Atom& atom = AddPoint(row[AtomNumber], row[AtomX], row[AtomY]);
        if (const chem::Element* element = chem::FindElement(row[AtomElement]))
            atom.element = element->number;
        else
            atom.label = ToStoredText(row[AtomElement]);
        atom.charge = row.size() > AtomCharge ? ChargeOf(row[AtomCharge]) : 0;
    }

    void AddBond(const Row& row) {
        const int order = row.size() > BondOrder ? LeadingNumber<int>(row[BondOrder]) : 0;
        Require(order >= 1 && order <= static_cast<int>(chem::BondOrder::Triple));
        chem::Bond& bond = Connect(row[BondFrom], row[BondTo]);
        bond.order = static_cast<chem::BondOrder>(order);
        bond.stereo = row.size() > BondWedge ? StereoOf(row[BondWedge]) : chem::BondStereo::None;
    }

    void AddNode(const Row& row) {
        Require(row.size() > NodeY);
        molecule.glycan = true;
        AddPoint(row[NodeNumber], row[row.size() - 2], row.back()).label = ToStoredText(row[NodeResidue]);
    }

    /// The linked residue or substituent may be either end.
    void AddEdge(const Row& row) {
        Require(row.size() > EdgeTo);
        LinkEnd from = ParseLinkEnd(row[EdgeFrom]);
        LinkEnd to = ParseLinkEnd(row[EdgeTo]);
        const bool reversed = to.anomer != chem::Anomer::Unknown || (to.position == 0 && from.position > 1);
        if (from.anomer == chem::Anomer::Unknown && reversed)
            std::swap(from, to);
        chem::Bond& bond = Connect(from.node, to.node);
        bond.anomer = from.anomer;
        bond.linkPosition = to.position;
    }

    chem::Molecule molecule;
    std::map<std::string_view, int> indexes;
    std::string_view line;
};

}  // namespace

bool LooksLikeKcf(std::string_view text) {
    return Trim(text).starts_with("ENTRY") && text.find("M  END") == std::string_view::npos;
}

std::vector<EntrySpan> FindKcfRecords(std::string_view text) {
    EntryCollector records(text);
    while (const auto line = TakeLine(text)) {
        if (line->starts_with(recordEnd))
            records.EndAt(*line);
        else if (line->starts_with("ENTRY") || (!records.IsOpen() && !Trim(*line).empty()))
            records.StartAt(*line);
    }
    return records.Finish();
}

std::string KcfName(std::string_view record) {
    const Row entry = Words(TakeLine(record).value_or(""));
    return entry.size() > 1 && entry.front() == "ENTRY" ? ToStoredText(entry[1]) : "";
}

chem::Molecule ReadKcf(std::string_view record) {
    chem::Molecule molecule = KcfParser().Parse(record);
    molecule.name = KcfName(record);
    return molecule;
}

}  // namespace zarnms::formats
