#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zarnms::chem {

inline constexpr double electronMass = 0.000548579909;
inline constexpr double protonMass = 1.007276466621;
/// The distance between the first two peaks of an organic ion's isotope cluster.
inline constexpr double carbon13Shift = 1.003354835;
/// The mass numbers of the hydrogen isotopes that formulas write as D and T.
inline constexpr int deuteriumMassNumber = 2;
inline constexpr int tritiumMassNumber = 3;

/// Atomic numbers that code refers to by name.
namespace element {
// NOLINTBEGIN(readability-identifier-naming): the symbols of chemistry, in their own case
inline constexpr int H = 1, B = 5, C = 6, N = 7, O = 8, F = 9, Na = 11, Si = 14, P = 15, S = 16, Cl = 17, K = 19,
                     Ge = 32, As = 33, Se = 34, Br = 35, Te = 52, I = 53;
// NOLINTEND(readability-identifier-naming)
}  // namespace element

struct Isotope {
    int massNumber = 0;
    double mass = 0;
    /// Natural abundance, 0 to 1.
    double abundance = 0;
};

struct Element {
    int number = 0;
    std::string symbol;
    /// Mass number and mass of the most abundant isotope.
    int nominalMass = 0;
    double exactMass = 0;
    /// Every known isotope, natural or not, lightest first.
    std::vector<Isotope> isotopes;

    /// Null for an unknown mass number.
    const Isotope* FindIsotope(int massNumber) const;
};

/// The periodic table in order of atomic number, hydrogen first.
std::span<const Element> Elements();

/// The element of a symbol in its proper case ("Cl"), or null.
const Element* FindElement(std::string_view symbol);
const Element* FindElementIgnoringCase(std::string_view symbol);

/// Throws `Error` for a number outside the periodic table.
const Element& ElementByNumber(int number);

/// All symbols in alphabetical order; none is longer than two letters.
std::vector<std::string> ElementSymbols();

}  // namespace zarnms::chem
