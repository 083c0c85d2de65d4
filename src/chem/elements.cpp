/*
 * Builds the list of elements once, from RDKit's periodic table, and answers lookups by number and
 * by symbol from it. `Elements` owns the list and fills it on its first call; `FindElement` keeps
 * an index of pointers into it, so the list must not change afterwards.
 */
#include "chem/elements.h"

#include <GraphMol/PeriodicTable.h>

#include <algorithm>
#include <array>

#include "base/error.h"
#include "base/text.h"

namespace zarnms::chem {

namespace {

constexpr int elementCount = 118;
constexpr int heaviestIsotope = 300;
constexpr int letters = 26;

Element LoadElement(int number) {
    const RDKit::PeriodicTable& table = *RDKit::PeriodicTable::getTable();
    Element element{number, table.getElementSymbol(number), table.getMostCommonIsotope(number),
                    table.getMostCommonIsotopeMass(number)};
    // No nucleus has fewer nucleons than protons, so the search starts at the atomic number. A
    // mass of 0 means that RDKit does not know the isotope. Counting upwards keeps the list
    // lightest first, and the division turns per cent into a fraction.
    for (int massNumber = number; massNumber <= heaviestIsotope; ++massNumber) {
        if (const double mass = table.getMassForIsotope(number, massNumber); mass > 0)
            element.isotopes.push_back({massNumber, mass, table.getAbundanceForIsotope(number, massNumber) / 100});
    }
    // The masses then agree with the `isotopes` list. An element with no natural abundance keeps
    // the values that RDKit gave above.
    const auto commonest = std::ranges::max_element(element.isotopes, {}, &Isotope::abundance);
    if (commonest != element.isotopes.end() && commonest->abundance > 0) {
        element.nominalMass = commonest->massNumber;
        element.exactMass = commonest->mass;
    }
    return element;
}

/// A slot for each text that has the shape of a symbol; -1 for any other.
int SymbolSlot(std::string_view symbol) {
    if (symbol.empty() || symbol.size() > 2 || !IsUpper(symbol[0]))
        return -1;
    // Each capital has 27 slots, one for the letter alone and 26 for a second letter: "C" is 2 *
    // 27 = 54 and "Cl" is 54 + 1 + 11 = 66.
    const int row = (symbol[0] - 'A') * (letters + 1);
    if (symbol.size() == 1)
        return row;
    return IsLower(symbol[1]) ? row + 1 + symbol[1] - 'a' : -1;
}

}  // namespace

const Isotope* Element::FindIsotope(int massNumber) const {
    const auto found = std::ranges::find(isotopes, massNumber, &Isotope::massNumber);
    return found == isotopes.end() ? nullptr : &*found;
}

std::span<const Element> Elements() {
    static const std::vector<Element> elements = [] {
        std::vector<Element> all;
        for (int number = 1; number <= elementCount; ++number)
            all.push_back(LoadElement(number));
        return all;
    }();
    return elements;
}

const Element* FindElement(std::string_view symbol) {
    static const auto bySymbol = [] {
        // Slots without an element stay null, so a well-shaped but unknown symbol gives null. `at`
        // throws if a symbol in the table ever has another shape, since its slot would be -1.
        std::array<const Element*, letters*(letters + 1)> slots{};
        for (const Element& element : Elements())
            slots.at(SymbolSlot(element.symbol)) = &element;
        return slots;
    }();
    const int slot = SymbolSlot(symbol);
    return slot < 0 ? nullptr : bySymbol[slot];
}

const Element* FindElementIgnoringCase(std::string_view symbol) {
    std::string proper;
    // "CL", "cl" and "cL" all become "Cl".
    for (const char c : symbol)
        proper += proper.empty() ? ToUpper(c) : ToLower(c);
    return FindElement(proper);
}

const Element& ElementByNumber(int number) {
    if (number < 1 || number > elementCount)
        throw Error("there is no element with the atomic number {}", number);
    // The list starts with hydrogen, so number 1 is at index 0.
    return Elements()[number - 1];
}

std::vector<std::string> ElementSymbols() {
    std::vector<std::string> symbols;
    for (const Element& element : Elements())
        symbols.push_back(element.symbol);
    std::ranges::sort(symbols);
    return symbols;
}

}  // namespace zarnms::chem
