/*
 * Fills in what a spectrum record lacks from what it holds: the precursor's number or its text
 * from the other, the masses from the formula, the formula from the structure. Values already
 * there stay, except that a polarity stated in the fields replaces the one set. `DeriveFields`
 * derives masses but no formula, so `DeriveFormula` has to run first where the masses are to come
 * from a structure. The retention index functions write a list as tokens and read it back through
 * one table of column names.
 */
#include "formats/derived_fields.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "base/numbers.h"
#include "base/text.h"
#include "chem/formula.h"
#include "chem/molecule_text.h"
#include "formats/text/outside_text.h"

namespace zarnms::formats {
namespace {

constexpr int exactMassDecimals = 6;

// The letter is what gets written. In reading it must be the whole name, while `wordStart` need
// only begin it.
struct ColumnName {
    ColumnType column;
    std::string_view letter;
    std::string_view wordStart;
};

constexpr std::array<ColumnName, 5> columnNames{{
    {ColumnType::SemiStandardNonPolar, "s", "semi"},
    {ColumnType::StandardNonPolar, "n", "stdn"},
    {ColumnType::Polar, "p", "stdp"},
    {ColumnType::Definition, "a", "any"},
    {ColumnType::Unspecified, "u", "unspec"},
}};

ColumnType ColumnNamed(std::string_view name) {
    for (const ColumnName& known : columnNames) {
        if (EqualsIgnoringCase(name, known.letter) || StartsWithIgnoringCase(name, known.wordStart))
            return known.column;
    }
    return ColumnType::Unspecified;
}

// Blanks, dots and asterisks are trimmed first, so that "[M]+." still ends with its sign. Signs
// further in don't count: "[M+H]+" and "[M-H]-" are told apart by their last character. The
// leading minus serves a charge such as "-1".
std::optional<Polarity> PolarityOfSign(std::string_view text) {
    text = Trim(text, " .*");
    if (text.ends_with('-') || text.starts_with('-'))
        return Polarity::Negative;
    return text.ends_with('+') ? std::optional(Polarity::Positive) : std::nullopt;
}

}  // namespace

void DeriveFormula(Spectrum& spectrum) {
    if (!spectrum.formula.empty() || (!spectrum.molecule && spectrum.Smiles().empty()) ||
        std::ranges::find(spectrum.unreadValues, "formula", &UnreadValue::field) != spectrum.unreadValues.end())
        return;
    const std::string formula = spectrum.molecule ? chem::FormulaText(*spectrum.molecule)
                                                  : chem::FormulaOfSmiles(spectrum.Smiles()).value_or("");
    if (!formula.ends_with('?'))
        spectrum.formula = formula;
}

void DeriveMasses(Spectrum& spectrum) {
    if (spectrum.formula.empty() || (spectrum.nominalMass != 0 && spectrum.exactMass != 0))
        return;
    const auto formula = chem::Formula::Parse(spectrum.formula);
    if (!formula)
        return;
    // Each mass is filled in by itself, as 0 means that it is lacking and the record may give just
    // one.
    if (spectrum.nominalMass == 0)
        spectrum.nominalMass = formula->NominalMass();
    if (spectrum.exactMass == 0)
        spectrum.exactMass = RoundToDecimals(formula->ExactMass(), exactMassDecimals);
}

void DeriveFields(Spectrum& spectrum) {
    spectrum.polarity = StatedPolarity(spectrum).value_or(spectrum.polarity);
    // The number goes before the text: the text is read only without a number, and written only
    // where it is empty.
    if (!spectrum.HasPrecursor())
        spectrum.precursorMz = PrecursorMzOf(spectrum.tags.Get(Tag::PrecursorMz));
    else if (!spectrum.tags.Has(Tag::PrecursorMz))
        spectrum.tags.Add(Tag::PrecursorMz, fmt::to_string(spectrum.precursorMz));
    DeriveMasses(spectrum);
}

std::optional<Polarity> StatedPolarity(const Spectrum& spectrum) {
    const std::string_view mode = spectrum.tags.Get(Tag::IonMode);
    if (EqualsIgnoringCase(mode, "P") || StartsWithIgnoringCase(mode, "pos"))
        return Polarity::Positive;
    if (EqualsIgnoringCase(mode, "N") || StartsWithIgnoringCase(mode, "neg"))
        return Polarity::Negative;
    // The ion mode comes up again here because it may be a bare sign, which the words above don't
    // match. The first field with a sign decides.
    for (const Tag tag : {Tag::IonMode, Tag::PrecursorType, Tag::Charge, Tag::Ionization}) {
        if (const auto polarity = PolarityOfSign(spectrum.tags.Get(tag)))
            return polarity;
    }
    return std::nullopt;
}

double PrecursorMzOf(std::string_view text) {
    // Without a comma `rfind` gives `npos`, which wraps to 0 when 1 is added, so the whole text is
    // read. "343,191.0" gives 191.
    const double mz = LeadingNumber<double>(text.substr(text.rfind(',') + 1));
    return mz >= 1 && mz <= maxPeakMz ? mz : 0;
}

std::string RetentionIndexText(std::span<const RetentionIndex> indexes) {
    std::vector<std::string> tokens;
    for (const RetentionIndex& index : indexes) {
        const auto* name = std::ranges::find(columnNames, index.column, &ColumnName::column);
        tokens.push_back(fmt::format("{}={}", name == columnNames.end() ? "u" : name->letter, index.value));
        // Both are written if either is known, since they are told apart by their place alone.
        if (index.deviation != 0 || index.measurements != 0)
            tokens.back() += fmt::format("/{}/{}", index.deviation, index.measurements);
    }
    return fmt::to_string(fmt::join(tokens, " "));
}

std::vector<RetentionIndex> ParseRetentionIndexes(std::string_view text) {
    std::vector<RetentionIndex> indexes;
    for (const std::string_view token : Words(text, " \t;")) {
        // Without "=" the 1 added to `npos` wraps to 0, and the whole token is taken as the
        // numbers.
        const std::size_t equals = token.find('=');
        auto numbers = Split(token.substr(equals + 1), '/');
        // A token may stop after the index; the empty texts added here make the accesses below
        // valid.
        numbers.resize(3);
        const double value = LeadingNumber<double>(WithDecimalPoint(numbers[0]));
        const ColumnType column =
            equals == std::string_view::npos ? ColumnType::Unspecified : ColumnNamed(token.substr(0, equals));
        // The first index of a column type wins. Unknown names count as unspecified, so of "1234
        // 1300" only 1234 is kept.
        if (value < 1 || value > largestRetentionIndex ||
            std::ranges::count(indexes, column, &RetentionIndex::column) > 0)
            continue;
        indexes.push_back({column, static_cast<int>(std::lround(value)), LeadingNumber<int>(numbers[1]),
                           LeadingNumber<int>(numbers[2])});
    }
    return indexes;
}

}  // namespace zarnms::formats
