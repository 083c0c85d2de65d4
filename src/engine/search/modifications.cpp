/*
 * Explains a mass difference by changes of formula drawn from a fixed table. The first call
 * expands the table into gains, losses and pairs of these, and keeps them by nominal mass for the
 * life of the program. Each call then takes the range of masses in reach, drops what the exact
 * mass or the formula rules out, and ranks the rest by frequency. A change's share is its
 * frequency over the sum of those that fit.
 */
#include "engine/search/modifications.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "chem/elements.h"
#include "chem/formula.h"

namespace zarnms::engine {
namespace {

struct CommonChange {
    std::string_view gained;
    std::string_view lost;
    /// A rough guess at how often related compounds differ by it, against the others.
    double frequency;
    /// Typical on a non-polar column; nothing for what does not pass through one.
    std::optional<int> retentionShift;
};

// Each row is also used in reverse, so a loss needs no row of its own. The formulas must parse:
// value() would throw when the list is first built.
constexpr CommonChange commonChanges[] = {
    {"CH2", "", 100, 100},  // homologue, methylation
    {"C2H4", "", 50, 200},
    {"C3H6", "", 25, 290},
    {"C4H8", "", 18, 380},
    {"H2", "", 35, -10},   // hydrogenation
    {"O", "", 60, 200},    // hydroxylation
    {"O", "H2", 15, 180},  // methylene to carbonyl
    {"H2O", "", 15, 170},
    {"CH2O", "", 30, 240},    // methoxy
    {"CO", "", 12, 290},      // formyl
    {"CO2", "", 12, 480},     // carboxyl
    {"C2H2O", "", 25, 140},   // acetylation
    {"C2H2O2", "", 12, 400},  // acetoxy, methyl ester
    {"NH", "", 15, 290},      // amino
    {"NH", "O", 8, 30},       // amine for alcohol, amide for acid
    {"N", "CH", 8, 70},       // aza
    {"NO2", "H", 12, 410},    // nitro
    {"CN", "H", 8, 310},      // cyano
    {"F", "H", 15, 0},
    {"Cl", "H", 35, 180},
    {"Br", "H", 18, 270},
    {"I", "H", 6, 380},
    {"Br", "Cl", 6, 90},
    {"CF3", "H", 6, 20},
    {"S", "", 6, 300},
    {"S", "O", 6, 190},
    {"C4H2", "", 8, 510},              // fused benzene ring
    {"C6H4", "", 12, 650},             // phenyl
    {"C7H6", "", 8, 730},              // benzyl
    {"C3H8Si", "", 25, 90},            // TMS
    {"C6H14Si", "", 6, 320},           // TBDMS
    {"C2F3O", "H", 5, -20},            // trifluoroacetyl
    {"SO3", "", 4, std::nullopt},      // sulfate
    {"HPO3", "", 3, std::nullopt},     // phosphate
    {"C6H10O5", "", 6, std::nullopt},  // hexoside
    {"C6H8O6", "", 4, std::nullopt},   // glucuronide
    {"Na", "H", 3, std::nullopt},      // another adduct
};

/// Two changes at once are about this much rarer than the product of their frequencies.
constexpr double combinationRarity = 1000;
/// Equal masses mostly mean the compound itself or an isomer.
constexpr double isomerFrequency = 300;

// The atoms hold signed counts, negative for what is lost. Text and exact mass stay unset until
// ListChanges fills them in.
struct Change {
    chem::Formula atoms;
    double frequency = 0;
    std::optional<int> retentionShift;
    bool isCombination = false;
    // Derived from the atoms.
    std::string text{};
    double exactMass = 0;
};

// Gained atoms, then a minus and the lost ones, as in "O-H2". ListChanges also uses the text as
// the key by which it recognises equal changes, so it must depend on the atoms alone.
std::string DifferenceText(const chem::Formula& atoms) {
    chem::Formula gained;
    chem::Formula lost;
    for (const chem::Formula::Term& term : atoms.Terms()) {
        (term.count > 0 ? gained : lost).Add(term.element, std::abs(term.count));
    }
    return atoms.Empty() ? "0" : gained.HillText() + (lost.Empty() ? "" : "-" + lost.HillText());
}

// Rings and double bonds that the atoms add, without the 1 of a whole molecule: CH2 gives 0, H2
// gives -1 and C6H4 gives 6 - 4 / 2 = 4. Divalent atoms such as O and S do not count.
double Unsaturation(const chem::Formula& atoms) {
    using namespace chem::element;
    const auto count = [&atoms](auto... elements) { return (atoms.Count(elements) + ...); };
    return count(C, Si) + 0.5 * (count(N, P) - count(H, F, Cl, Br, I, Na));
}

std::vector<Change> SingleChanges() {
    std::vector<Change> changes;
    for (const CommonChange& common : commonChanges) {
        for (const int sign : {1, -1}) {
            Change& change = changes.emplace_back(Change{.frequency = common.frequency});
            change.atoms.Add(chem::Formula::Parse(common.gained).value(), sign);
            change.atoms.Add(chem::Formula::Parse(common.lost).value(), -sign);
            if (common.retentionShift) {
                // The reverse change moves retention the other way; an unknown shift stays
                // unknown.
                change.retentionShift = *common.retentionShift * sign;
            }
        }
    }
    return changes;
}

Change Combine(const Change& a, const Change& b) {
    // CH2 (100) with O (60) gets 100 × 60 / 1000 = 6, well below the 30 of CH2O as a row of its
    // own.
    Change both{a.atoms, a.frequency * b.frequency / combinationRarity, std::nullopt, true};
    both.atoms.Add(b.atoms);
    if (a.retentionShift && b.retentionShift) {
        both.retentionShift = *a.retentionShift + *b.retentionShift;
    }
    return both;
}

/// By nominal mass, the most frequent first, and each change of formula once.
std::multimap<int, Change> ListChanges() {
    const std::vector<Change> singles = SingleChanges();
    std::vector<Change> all = singles;
    all.push_back({{}, isomerFrequency, 0});
    for (std::size_t i = 0; i < singles.size(); ++i) {
        // Starting at i counts each pair once and lets a change occur twice.
        for (std::size_t j = i; j < singles.size(); ++j) {
            all.push_back(Combine(singles[i], singles[j]));
        }
    }
    // Must come before duplicates are dropped, since the first of equal texts stays: a row beats a
    // rarer pair of the same atoms, and the isomer entry beats pairs that cancel out.
    std::ranges::stable_sort(all, std::greater(), &Change::frequency);

    std::multimap<int, Change> changes;
    std::set<std::string> seen;
    for (Change& change : all) {
        change.text = DifferenceText(change.atoms);
        change.exactMass = change.atoms.ExactMass();
        if (seen.insert(change.text).second) {
            // A multimap keeps equal keys in order of insertion, so each nominal mass lists its
            // changes by falling frequency.
            changes.emplace(change.atoms.NominalMass(), change);
        }
    }
    return changes;
}

// For methane, 1 + Unsaturation is 0, so adding H2 would give -1 and is refused. The empty change
// skips that test, so an isomer stays possible for any formula.
bool CanApply(const Change& change, const chem::Formula& formula) {
    const bool hasAtoms = std::ranges::all_of(change.atoms.Terms(), [&](const chem::Formula::Term& term) {
        return formula.Count(term.element) + term.count >= 0;
    });
    // A molecule has one more ring or double bond than a difference of the same atoms.
    return hasAtoms && (change.atoms.Empty() || 1 + Unsaturation(formula) + Unsaturation(change.atoms) >= 0);
}

}  // namespace

std::vector<Modification> ExplainMassDifference(double deltaMass, std::optional<double> tolerance,
                                                std::string_view formulaText, int limit) {
    static const std::multimap<int, Change> changes = ListChanges();
    // A formula that does not parse counts as none: no change is ruled out by its atoms, and no
    // formula is predicted.
    const chem::Formula formula = chem::Formula::Parse(formulaText).value_or(chem::Formula());

    std::vector<const Change*> fitting;
    double total = 0;
    const double reach = tolerance.value_or(0);
    const auto last = changes.upper_bound(static_cast<int>(std::lround(deltaMass + reach)));
    // A negative tolerance would put the start beyond the end, so the loop then does not run at
    // all.
    for (auto entry = changes.lower_bound(static_cast<int>(std::lround(deltaMass - reach)));
         reach >= 0 && entry != last; ++entry) {
        const Change& change = entry->second;
        // At nominal mass 14 lie both CH2 (14.0157) and O-H2 (13.9793); a tolerance of 0.01 around
        // 14.0157 keeps only the first.
        if ((!tolerance || std::abs(change.exactMass - deltaMass) <= reach) &&
            (formula.Empty() || CanApply(change, formula))) {
            fitting.push_back(&change);
            // Summed before the list is cut to the limit, so the shares returned may add up to
            // less than 1.
            total += change.frequency;
        }
    }
    // The range may span several nominal masses, each sorted only within itself.
    std::ranges::stable_sort(fitting, std::greater(), &Change::frequency);
    // A negative limit counts as 0, and the minimum keeps resize from adding null pointers.
    fitting.resize(std::min<std::size_t>(fitting.size(), std::max(limit, 0)));

    std::vector<Modification> modifications;
    for (const Change* change : fitting) {
        chem::Formula predicted = formula;
        predicted.Add(change->atoms);
        modifications.push_back({.difference = change->text,
                                 .predictedFormula = formula.Empty() ? "" : predicted.HillText(),
                                 .unsaturation = Unsaturation(change->atoms),
                                 .retentionShift = change->retentionShift,
                                 .share = change->frequency / total,
                                 .isCombination = change->isCombination});
    }
    return modifications;
}

}  // namespace zarnms::engine
