#include "chem/glycan_lines.h"

#include <fmt/format.h>

#include <sstream>

#include "base/error.h"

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
    molText = molText.substr(0, molText.find("\nM  END"));
    const std::size_t start = molText.find(glycanTag);
    if (start == std::string_view::npos)
        return;
    molecule.glycan = true;
    std::istringstream lines{std::string(molText.substr(start))};
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with(linkTag))
            continue;
        int number = 0, anomer = 0, position = 0;
        const bool read =
            static_cast<bool>(std::istringstream(line.substr(linkTag.size())) >> number >> anomer >> position);
        if (!read || number < 1 || number > std::ssize(molecule.bonds) || anomer < 0 ||
            anomer > static_cast<int>(Anomer::Beta))
            throw Error("malformed glycan link \"{}\"", line);
        molecule.bonds[number - 1].anomer = static_cast<Anomer>(anomer);
        molecule.bonds[number - 1].linkPosition = position;
    }
}

}  // namespace zarnms::chem
