/*
 * Turns an atom into its drawn label and reads such a label back. The parser cuts one part after
 * another off the front of the text, so its steps must keep the order in which the label is
 * written.
 */
#include "engine/structures/atom_label.h"

#include <cstdlib>

#include "base/numbers.h"
#include "chem/elements.h"

namespace zarnms::engine {
namespace {

constexpr int deuterium = 2;
constexpr int tritium = 3;

std::string Counted(std::string_view symbol, int count) {
    return count == 0 ? "" : std::string(symbol) + (count == 1 ? "" : std::to_string(count));
}

bool TakePrefix(std::string_view& text, std::string_view prefix) {
    const bool found = text.starts_with(prefix);
    text.remove_prefix(found ? prefix.size() : 0);
    return found;
}

// A number above 999, or one that cannot be read as an int, counts as 999.
int TakeDigits(std::string_view& text, int withoutDigits) {
    constexpr int most = 999;
    const bool hasDigits = !text.empty() && IsDigit(text.front());
    return hasDigits ? std::min(TakeNumber<int>(text).value_or(most), most) : withoutDigits;
}

int TakeCounted(std::string_view& text, std::string_view symbol) {
    return TakePrefix(text, symbol) ? TakeDigits(text, 1) : 0;
}

}  // namespace

std::string AtomLabel(const chem::Atom& atom) {
    std::string text;
    if (atom.element == chem::element::H && (atom.isotope == deuterium || atom.isotope == tritium))
        text = atom.isotope == deuterium ? "D" : "T";
    else
        text = (atom.isotope == 0 ? "" : std::to_string(atom.isotope)) + chem::ElementByNumber(atom.element).symbol;
    text += Counted("H", atom.hydrogens);
    text += Counted(atom.charge < 0 ? "-" : "+", std::abs(atom.charge));
    // Three electrons give ":.", with the pairs first, which is the order that the parser expects.
    for (int left = atom.radicalElectrons; left > 0; left -= 2)
        text += left == 1 ? '.' : ':';
    return text;
}

std::optional<chem::Atom> ParseAtomLabel(std::string_view text) {
    chem::Atom atom;
    atom.isotope = TakeDigits(text, 0);
    // A lower-case second letter belongs to the symbol: "Cl" is taken whole, but "CH3" gives "C"
    // and leaves "H3".
    const std::string_view symbol = text.substr(0, text.size() > 1 && IsLower(text[1]) ? 2 : 1);
    text.remove_prefix(symbol.size());
    if (symbol == "D" || symbol == "T") {
        atom.element = chem::element::H;
        atom.isotope = symbol == "D" ? deuterium : tritium;
    } else if (const chem::Element* element = chem::FindElement(symbol)) {
        atom.element = element->number;
    } else {
        return std::nullopt;
    }
    atom.hydrogens = TakeCounted(text, "H");
    atom.charge = TakeCounted(text, "+");
    atom.charge -= TakeCounted(text, "-");
    while (TakePrefix(text, ":"))
        atom.radicalElectrons += 2;
    atom.radicalElectrons += TakePrefix(text, ".") ? 1 : 0;
    // Text left over makes the label invalid, as the 2 does in "H2", where the H has been read as
    // the symbol.
    return text.empty() ? std::optional(atom) : std::nullopt;
}

}  // namespace zarnms::engine
