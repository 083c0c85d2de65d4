/*
 * Unpacks the fixed-size constraint block of an engine call into `Constraints`.
 * `ReadConstraintBlock` takes elements and peaks before the texts that `TagQuery` and
 * `PeptidePattern` parse, so a bad element is reported ahead of a bad text. Ranges that exclude
 * nothing become empty optionals. The first entry that cannot be read throws, and the caller gets
 * no partial result.
 */
#include "engine/api/constraint_conversion.h"

#include <algorithm>

#include "base/error.h"
#include "base/fixed_text.h"
#include "base/text.h"
#include "chem/elements.h"
#include "engine/api/constraint_block.h"

namespace zarnms::engine {
namespace {

constexpr int exactlyTheseElements = 0;
constexpr int relativePeaks = 0;

// The count comes from the caller's block: 12 reads 10 entries and -1 reads none, so the loops
// stay within the arrays.
int Listed(int count) {
    return std::clamp(count, 0, EngineConstraintBlock::maxEntries);
}

int ElementOf(const char (&field)[2]) {
    const std::string_view symbol = Trim(FieldText(field));
    const chem::Element* element = chem::FindElementIgnoringCase(symbol);
    if (element == nullptr)
        throw Error("invalid element: {}", symbol);
    return element->number;
}

IntRange CountsWhere(char relation, int value) {
    // The relation becomes inclusive bounds: "< 5" ends at 4, "> 5" starts at 6, and "< 0" ends at
    // -1, which no count meets. The cap at one below the largest int keeps `count + 1` from
    // overflowing.
    const int count = std::clamp(value, 0, std::numeric_limits<int>::max() - 1);
    switch (relation) {
        case '<': return {.high = count - 1};
        case '>': return {.low = count + 1};
        case '=': return {count, count};
        default: throw Error("an element count has no relation");
    }
}

/// Nothing when the range leaves out no value from `lowest` up.
std::optional<IntRange> ReadRange(const EngineRange& bounds, int lowest = IntRange().low) {
    const IntRange range{bounds.low, bounds.high};
    // 0 to the largest int is no condition when `lowest` is 0, as for the molecular weight. For a
    // charge it is kept, since it rules out the negative ones.
    return range.low <= lowest && range.high == IntRange().high ? std::nullopt : std::optional(range);
}

void ReadElements(const EngineConstraintBlock& block, Constraints& constraints) {
    constraints.everyElement = block.presentMode == exactlyTheseElements;
    for (int i = 0; i < Listed(block.presentCount); ++i)
        constraints.elements.push_back(ElementOf(block.presentSymbols[i]));
    for (int i = 0; i < Listed(block.elementCount); ++i) {
        constraints.atomCounts.push_back(
            {ElementOf(block.elementSymbols[i]), CountsWhere(block.elementRelations[i], block.elementValues[i])});
    }
}

void ReadPeaks(const EngineConstraintBlock& block, Constraints& constraints) {
    constraints.relativePeaks = block.peaksMode == relativePeaks;
    for (int i = 0; i < Listed(block.peakCount); ++i) {
        const auto type = NominalPeakTypeOf(block.peakTypes[i]);
        if (!type)
            throw Error("a peak constraint has no type");
        constraints.peaks.push_back({*type, block.peakMz[i], {block.peakLowest[i], block.peakHighest[i]}});
    }
}

/// What `read` makes of a text, whose failure names the field as the constraints page does: the user has to find the
/// text to mend it.
template <typename Read>
auto Named(std::string_view field, Read read) {
    try {
        // Called inside the try block, so that an `Error` from parsing gets the field's name in
        // front. Exceptions of other types pass through as they are.
        return read();
    } catch (const Error& error) {
        throw Error("{}: {}", field, error.what());
    }
}

}  // namespace

Constraints ReadConstraintBlock(const EngineConstraintBlock* block) {
    Constraints constraints;
    if (block == nullptr)
        return constraints;

    constraints.molecularWeight = ReadRange(block->molecularWeight, 0);
    if (block->exactMass.low != 0 && block->exactMass.high != -1) {
        constraints.exactMass = ReadMassWindow(block->exactMass.low, block->exactMass.high);
        // Taken over only along with a window; otherwise the default stays.
        constraints.isotopeCount = block->isotopeCount;
    }
    ReadElements(*block, constraints);
    ReadPeaks(*block, constraints);
    constraints.nameFragment = FieldText(block->nameFragment);
    constraints.tags = Named("Tags in Comment", [&] { return TagQuery(FieldText(block->tags)); });
    constraints.peptide = Named("Peptide Sequence", [&] { return PeptidePattern(FieldText(block->peptideSequence)); });
    constraints.charge = ReadRange(block->charge);
    constraints.mobileProtons = ReadRange(block->mobileProtons);
    constraints.residues = ReadRange(block->residues);
    // The cast keeps all 32 bits, so a set top bit, which makes the int32 negative, is not lost.
    constraints.instrumentTypes = static_cast<std::uint32_t>(block->instrumentTypes.Get());
    constraints.precursorTypes = static_cast<std::uint32_t>(block->precursorTypes.Get());
    return constraints;
}

MassWindow ReadMassWindow(std::int32_t low, std::int32_t high) {
    return Unpack({static_cast<std::uint32_t>(low), static_cast<std::uint32_t>(high)});
}

}  // namespace zarnms::engine
