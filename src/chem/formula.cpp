/*
 * Keeps a composition as a sorted list of terms and derives its Hill text and masses from that
 * list. Changes to the terms go through the first `Add`, which holds one term for each pair of
 * element and isotope and none with a count of zero; the defaulted comparison relies on this to
 * find equal compositions equal. `standard_hill` joins parsing, rewriting and the nominal mass in
 * one call.
 */
#include "chem/formula.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "chem/elements.h"

namespace zarnms::chem {

namespace {

std::string TermSymbol(const Formula::Term& term) {
    const std::string& symbol = ElementByNumber(term.element).symbol;
    if (term.isotope == 0)
        return symbol;
    if (term.element == element::H && term.isotope == deuteriumMassNumber)
        return "D";
    if (term.element == element::H && term.isotope == tritiumMassNumber)
        return "T";
    // The same notation that the parser reads, such as "[13C]".
    return fmt::format("[{}{}]", term.isotope, symbol);
}

double LabelledMass(const Formula::Term& term) {
    const Isotope* isotope = ElementByNumber(term.element).FindIsotope(term.isotope);
    // `Add` does not check isotopes, so one that the table lacks counts with its mass number.
    return isotope ? isotope->mass : term.isotope;
}

}  // namespace

void Formula::Add(int element, int count, int isotope) {
    if (count == 0)
        return;
    const auto key = [](const Term& term) { return std::pair(term.element, term.isotope); };
    // Finds the first term not below the key: either the term itself or the place where a new one
    // keeps the order.
    const auto place = std::ranges::lower_bound(terms, std::pair(element, isotope), {}, key);
    if (place == terms.end() || key(*place) != std::pair(element, isotope)) {
        terms.insert(place, {element, isotope, count});
        return;
    }
    place->count += count;
    if (place->count == 0)
        terms.erase(place);
}

void Formula::Add(const Formula& other, int times) {
    // Iterates over a copy because `other` may be this very formula, and `Add` can insert or erase
    // terms during the loop.
    for (const Term& term : std::vector(other.terms))
        Add(term.element, term.count * times, term.isotope);
    charge += other.charge * times;
}

int Formula::Count(int element) const {
    int count = 0;
    for (const Term& term : terms)
        count += term.element == element ? term.count : 0;
    return count;
}

std::string Formula::HillText() const {
    const bool organic = Count(element::C) != 0;
    const auto hillKey = [organic](const Term& term) {
        // Without carbon, hydrogen gets no rank of its own, so HCl is written "ClH". D and T sort
        // under the symbol H, after unlabelled hydrogen, because the isotope is compared last.
        const int rank = organic && term.element == element::C ? 0 : organic && term.element == element::H ? 1 : 2;
        return std::tuple(rank, std::string_view(ElementByNumber(term.element).symbol), term.isotope);
    };
    std::vector<Term> ordered = terms;
    std::ranges::sort(ordered, {}, hillKey);
    std::string text;
    for (const Term& term : ordered) {
        text += TermSymbol(term);
        if (term.count != 1)
            text += std::to_string(term.count);
    }
    return text;
}

std::string Formula::HillTextWithCharge() const {
    std::string text = HillText();
    // The caret keeps the size of the charge apart from the last count: sulfate becomes "O4S^2-".
    // A single charge is the bare sign.
    if (std::abs(charge) > 1)
        text += fmt::format("^{}", std::abs(charge));
    if (charge != 0)
        text += charge > 0 ? '+' : '-';
    return text;
}

int Formula::NominalMass() const {
    int sum = 0;
    // A labelled atom adds its own mass number instead of that of the most abundant isotope.
    for (const Term& term : terms)
        sum += term.count * (term.isotope ? term.isotope : ElementByNumber(term.element).nominalMass);
    return sum;
}

double Formula::ExactMass() const {
    double sum = 0;
    for (const Term& term : terms)
        sum += term.count * (term.isotope ? LabelledMass(term) : ElementByNumber(term.element).exactMass);
    return sum;
}

int standard_hill(std::string& formula, int mode) {
    // Any mode other than `hillModePlain` is read as Extended.
    const auto parsed = Formula::Parse(formula, mode == hillModePlain ? FormulaSyntax::Plain : FormulaSyntax::Extended);
    if (!parsed)
        return -1;
    formula = parsed->HillTextWithCharge();
    return parsed->NominalMass();
}

}  // namespace zarnms::chem
