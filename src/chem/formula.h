#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarnms::chem {

enum class FormulaSyntax {
    /// Symbols with counts, bracketed groups, D and T, isotopes as "[13C]"; blanks are ignored. A text in one letter
    /// case that cannot be read as it stands ("c6h5cl", "C6H5CL") is read as a chemist would mean it.
    Plain,
    /// Also the parts of salts and solvates ("C17H19NO3.HCl.3H2O") and a closing charge ("C4H12N+", "[C6H6]2+",
    /// "SO4^2-", "C6H6+2").
    Extended,
};

/// An elemental composition with a net charge.
class Formula {
public:
    struct Term {
        int element = 0;
        /// The mass number of a labelled atom, 0 for the natural mixture.
        int isotope = 0;
        int count = 0;

        bool operator==(const Term&) const = default;
    };

    /// Nothing for a malformed text or an unknown element. An empty text is the empty formula.
    static std::optional<Formula> Parse(std::string_view text, FormulaSyntax syntax = FormulaSyntax::Extended);

    /// A negative count takes atoms away; the result may then hold negative counts.
    void Add(int element, int count, int isotope = 0);
    void Add(const Formula& other, int times = 1);
    void SetCharge(int value) { charge = value; }

    /// Ordered by atomic number, then isotope; no count is zero.
    const std::vector<Term>& Terms() const { return terms; }
    /// Atoms of the element, labelled ones included.
    int Count(int element) const;
    int Charge() const { return charge; }
    bool Empty() const { return terms.empty(); }

    /// Hill order: carbon, hydrogen, then the alphabet; the alphabet alone without carbon. The charge is left out.
    std::string HillText() const;
    /// `HillText` followed by the charge: "+", "-", "^2+".
    std::string HillTextWithCharge() const;

    /// The masses take each element's most abundant isotope, and ignore the electrons of a charge.
    int NominalMass() const;
    double ExactMass() const;

    bool operator==(const Formula&) const = default;

private:
    std::vector<Term> terms;
    int charge = 0;
};

/// The modes of `standard_hill`: `FormulaSyntax::Plain` and `FormulaSyntax::Extended`.
inline constexpr int hillModePlain = 16;
inline constexpr int hillModeExtended = 18;

/// Rewrites `formula` in Hill order and returns its nominal mass (0 for an empty text). Returns -1 and leaves the text
/// as it was when the formula is invalid in that mode.
int standard_hill(std::string& formula, int mode);

}  // namespace zarnms::chem
