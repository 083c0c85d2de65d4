/*
 * Stores a glycan's links as text lines and restores them, tying a line to its bond by the bond's
 * place in the list, counted from 1. Reading fills in bonds that are already there and creates
 * none, so the molecule's bonds must be read first, in the order in which they were written.
 */
#include "chem/glycan_lines.h"

#include <fmt/format.h>

#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"

namespace zarnms::chem {

namespace {

constexpr std::string_view glycanTag = "M  GLY";
constexpr std::string_view linkTag = "M  GLK";

}  // namespace

std::string GlycanLines(const Molecule& molecule) {
    if (!molecule.glycan)
        return {};
    std::string lines = fmt::format("{}\n", glycanTag);
    for (int number = 0; const Bond& bond : molecule.bonds)
        lines +=
            fmt::format("{} {:3} {:3} {:3}\n", linkTag, ++number, static_cast<int>(bond.anomer), bond.linkPosition);
    return lines;
}

void ReadGlycanLines(std::string_view molText, Molecule& molecule) {
    // Text behind the end line is not searched; without such a line, the whole text is.
    molText = molText.substr(0, molText.find("\nM  END"));
    const std::size_t start = molText.find(glycanTag);
    if (start == std::string_view::npos)
        return;
    molecule.glycan = true;
    for (const std::string_view line : Lines(molText.substr(start))) {
        if (!line.starts_with(linkTag))
            continue;
        std::string_view rest = line.substr(linkTag.size());
        const auto number = TakeNumber<int>(rest);
        const auto anomer = TakeNumber<int>(rest);
        const auto position = TakeNumber<int>(rest);
        // With 3 bonds, the numbers 1 to 3 pass, while 0 and 4 throw before they can serve as an
        // index.
        if (!number || !anomer || !position || *number < 1 || *number > std::ssize(molecule.bonds) || *anomer < 0 ||
            *anomer > static_cast<int>(Anomer::Beta))
            throw Error("malformed glycan link \"{}\"", line);
        molecule.bonds[*number - 1].anomer = static_cast<Anomer>(*anomer);
        molecule.bonds[*number - 1].linkPosition = *position;
    }
}

}  // namespace zarnms::chem
