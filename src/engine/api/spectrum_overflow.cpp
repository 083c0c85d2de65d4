/*
 * Places a formula and a comment in the fixed fields of a buffer, or both in its long text when
 * one is too long, and finds them again on reading. Writer and readers agree through the text
 * count: exactly two texts mean that the long text holds the pair.
 */
#include "engine/api/spectrum_overflow.h"

#include <fmt/format.h>

#include "base/fixed_text.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/api/spectrum_buffer.h"
#include "engine/api/spectrum_conversion.h"

namespace zarnms {
namespace {

// The order is that of the texts in the long text; the last name is their number.
enum LongText { Formula, Comment, LongTextCount };

std::string_view WholeText(const EngineSpectrumBuffer& buffer, LongText which, std::span<const char> field) {
    const auto texts = engine::ReadTextList(buffer.longText);
    return texts.size() == LongTextCount ? texts[which] : FieldText(field);
}

}  // namespace

std::string PeaksLeftOut::Format() const {
    return fmt::format("{} {}", kept, listed);
}

std::optional<PeaksLeftOut> PeaksLeftOut::Parse(std::string_view text) {
    const auto numbers = Split(text, ' ');
    if (numbers.size() != 2)
        return std::nullopt;
    const auto kept = ParseNumber<std::size_t>(numbers[0]);
    const auto listed = ParseNumber<std::size_t>(numbers[1]);
    // "800 1234" is accepted, "800 800" is not, since nothing was left out.
    return kept && listed && *kept < *listed ? std::optional(PeaksLeftOut{*kept, *listed}) : std::nullopt;
}

std::uint8_t SetFormulaAndComment(EngineSpectrumBuffer& buffer, std::string_view formula, std::string_view comment) {
    // The start of a formula would be another formula.
    const bool formulaFits = formula.size() < sizeof buffer.formula;
    SetFieldText(buffer.formula, formulaFits ? formula : "");
    const bool commentFits = SetFieldText(buffer.comment, comment);
    buffer.longText.count = 0;
    if (formulaFits && commentFits)
        return 0;

    const std::span<char> room = buffer.longText.Room();
    // Demands room for the formula and at least a full comment field, so the long text never holds
    // less of the comment than the field. On refusal the count stays 0 and readers use the fields.
    if (formula.size() + sizeof buffer.comment >= room.size())
        return (formulaFits ? 0 : spectrumPart::formula) | (commentFits ? 0 : spectrumPart::comment);
    buffer.longText.count = LongTextCount;
    SetFieldText(room, formula);
    return SetFieldText(room.subspan(formula.size() + 1), comment) ? 0 : spectrumPart::comment;
}

std::string_view WholeFormula(const EngineSpectrumBuffer& buffer) {
    return WholeText(buffer, Formula, buffer.formula);
}

std::string_view WholeComment(const EngineSpectrumBuffer& buffer) {
    return WholeText(buffer, Comment, buffer.comment);
}

}  // namespace zarnms
