/*
 * Parses formula texts by recursive descent. `Formula::Parse` drops blanks, cuts off a closing
 * charge and runs `Parser` on the rest; if that fails on a text in a single letter case, it
 * guesses the capitals and parses once more. Within `Parser`, `Parts` splits at the dots,
 * `Sequence` reads units with their counts, and `Group` may call `Parts` again. Errors only set
 * `failed`, which ends the loops and is turned into an empty result at the end.
 */
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "base/text.h"
#include "chem/elements.h"
#include "chem/formula.h"

namespace zarnms::chem {

namespace {

/// Limits that keep every count and mass within an int, and the parser's stack shallow.
constexpr int maxAtoms = 1'000'000;
constexpr int maxDepth = 16;
constexpr int maxCharge = 999;

constexpr std::string_view digits = "0123456789";

std::int64_t AtomCount(const Formula& formula) {
    std::int64_t count = 0;
    for (const Formula::Term& term : formula.Terms())
        count += term.count;
    return count;
}

class Parser {
public:
    Parser(std::string_view text, FormulaSyntax syntax) : rest(text), syntax(syntax) {}

    std::optional<Formula> Parse() {
        Formula formula = Parts(0);
        // Text left over is an error too: the loops simply stop at a character they cannot use.
        return failed || !rest.empty() ? std::nullopt : std::optional(std::move(formula));
    }

private:
    bool Take(char c) {
        if (!rest.starts_with(c))
            return false;
        rest.remove_prefix(1);
        return true;
    }

    int Number(int whenAbsent) {
        if (rest.empty() || !IsDigit(rest[0]))
            return whenAbsent;
        int value = 0;
        // A number too large for an int sets `error`, and so fails the whole parse.
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        failed |= error != std::errc{};
        rest.remove_prefix(end - rest.data());
        return value;
    }

    void AddWithinLimit(Formula& sum, const Formula& part, int times) {
        // Checked in 64 bits before adding, so that the int products and sums in `Formula::Add`
        // cannot overflow.
        failed |= AtomCount(sum) + AtomCount(part) * times > maxAtoms;
        if (!failed)
            sum.Add(part, times);
    }

    Formula Parts(int depth) {
        Formula sum = Sequence(depth);
        while (!failed && syntax == FormulaSyntax::Extended && (Take('.') || Take('*') || Take('\xB7'))) {
            // The multiplier stands before its part, as in ".3H2O", so it has to be read before
            // `Sequence` runs.
            const int times = Number(1);
            AddWithinLimit(sum, Sequence(depth), times);
        }
        return sum;
    }

    Formula Sequence(int depth) {
        Formula sum;
        while (!failed && !rest.empty() && (IsUpper(rest[0]) || rest[0] == '(' || rest[0] == '[')) {
            const Formula unit = Take('(') ? Group(')', depth) : Take('[') ? Group(']', depth) : OneAtom(0);
            // Here the count follows its unit, so the unit is read first, in a statement of its
            // own.
            AddWithinLimit(sum, unit, Number(1));
        }
        // Rejects empty brackets, a dot with nothing after it, and "C0", whose zero count adds no
        // term.
        failed |= sum.Empty();
        return sum;
    }

    Formula Group(char closing, int depth) {
        // The outermost bracket has depth 0, so 16 nested levels are accepted and the 17th fails.
        failed |= depth >= maxDepth;
        if (failed)
            return {};
        // A number right after the bracket is a mass number and allows just one atom: "[13C]6" is
        // valid, while "[13CH3]" fails because the bracket does not close after C.
        const int isotope = Number(0);
        Formula inner = isotope ? OneAtom(isotope) : Parts(depth + 1);
        failed |= !Take(closing);
        return inner;
    }

    Formula OneAtom(int isotope) {
        // A small letter always belongs to the capital before it, so "Co" is cobalt and "CO" two
        // atoms. At the end of the text the symbol is empty, which fails below.
        const std::string_view symbol = rest.substr(0, rest.size() > 1 && IsLower(rest[1]) ? 2 : 1);
        rest.remove_prefix(symbol.size());
        Formula atom;
        const Element* found = FindElement(symbol);
        // An isotope must be known to the table. D and T are no symbols there, so they are mapped
        // to labelled hydrogen and give the same term as "[2H]" and "[3H]".
        if (found && (isotope == 0 || found->FindIsotope(isotope)))
            atom.Add(found->number, 1, isotope);
        else if (isotope == 0 && (symbol == "D" || symbol == "T"))
            atom.Add(element::H, 1, symbol == "D" ? deuteriumMassNumber : tritiumMassNumber);
        else
            failed = true;
        return atom;
    }

    // Only a view: the text must live until `Parse` returns.
    std::string_view rest;
    FormulaSyntax syntax;
    bool failed = false;
};

/// Cuts a closing charge off the text. Nothing when it is malformed.
std::optional<int> TakeCharge(std::string& text) {
    const std::size_t signAt = text.find_first_of("+-");
    if (signAt == std::string::npos)
        return 0;
    const char sign = text[signAt];
    std::string tail = text.substr(signAt);
    text.erase(signAt);
    if (tail.ends_with('.'))
        tail.pop_back();  // the dot of a radical ion

    // Counts repeated signs, so "++" is a charge of 2. What follows them is the size, as in "+2".
    const std::size_t signs = std::min(tail.find_first_not_of(sign), tail.size());
    std::string size = tail.substr(signs);
    // Digits before the sign count atoms, unless a caret or a square bracket sets them apart.
    const std::size_t mark = text.find_last_not_of(digits);
    // "SO4^2-" gives the size 2 and leaves "SO4^", whose caret is dropped below. In "NH4+" the
    // digit follows a letter, so it stays a count and the charge is 1.
    if (size.empty() && mark != std::string::npos && (text[mark] == '^' || text[mark] == ']')) {
        size = text.substr(mark + 1);
        text.erase(mark + 1);
    }
    if (text.ends_with('^'))
        text.pop_back();

    int value = static_cast<int>(signs);
    if (!size.empty()) {
        const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), value);
        // Repeated signs and a number exclude each other: "+2" and "++" are valid, "++2" is not.
        if (signs > 1 || error != std::errc{} || end != size.data() + size.size())
            return std::nullopt;
    }
    if (value < 1 || value > maxCharge)
        return std::nullopt;
    return sign == '+' ? value : -value;
}

/// Whether two capitals stand for one element: "CL" and "SI" do, "CO" and "NH" do not.
bool IsOneSymbol(std::string_view pair) {
    constexpr std::string_view everyday = "BCDFHIKNOPS";
    // Read as two elements, these would be out of Hill order.
    constexpr std::array<std::string_view, 5> preferred{"NI", "PB", "SB", "SI", "SN"};
    if (pair.size() != 2 || !FindElementIgnoringCase(pair))
        return false;
    // A letter outside `everyday` decides for one element, as in "NA" or "CL". Two everyday
    // letters are two elements unless the pair is preferred.
    return pair.find_first_not_of(everyday) != std::string_view::npos || std::ranges::count(preferred, pair) > 0;
}

std::string WithProperCase(std::string text) {
    text = ToUpper(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsOneSymbol(std::string_view(text).substr(i, 2))) {
            // Skips the letter just lowered, so that it cannot pair with the next one: in "NACL"
            // the "aC" would otherwise pass for Ac, and "NaCl" would be lost.
            ++i;
            text[i] = ToLower(text[i]);
        }
    }
    return text;
}

}  // namespace

std::optional<Formula> Formula::Parse(std::string_view text, FormulaSyntax syntax) {
    std::string compact(text);
    std::erase_if(compact, [](char c) { return c == ' ' || c == '\t'; });
    if (compact.empty())
        return Formula{};

    // In Plain syntax a sign stays in the text, and the parser then rejects it.
    const std::optional<int> charge = syntax == FormulaSyntax::Extended ? TakeCharge(compact) : 0;
    if (!charge)
        return std::nullopt;
    std::optional<Formula> formula = Parser(compact, syntax).Parse();
    // The second reading comes only after a failure, so "SI" remains sulfur and iodine while "si"
    // becomes silicon. Text in mixed case is never reinterpreted.
    if (!formula && (std::ranges::none_of(compact, IsLower) || std::ranges::none_of(compact, IsUpper)))
        formula = Parser(WithProperCase(compact), syntax).Parse();
    if (formula)
        formula->SetCharge(*charge);
    return formula;
}

}  // namespace zarnms::chem
