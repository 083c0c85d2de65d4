/*
 * Reduces a full spectrum record to the fixed-size catalogue row that is looked at in its place.
 * `Summarize` starts from an empty row and fills in composition, identity, retention indexes and
 * measurement facts. `SummarizeRetention` is its retention step, which can also run alone on an
 * existing row and leaves the other fields untouched.
 */
#include "engine/library/summary.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/fixed_text.h"
#include "base/hash.h"
#include "base/text.h"
#include "chem/formula.h"
#include "formats/spectrum_record.h"

namespace zarnms::engine {
namespace {

using formats::ColumnType;

// Negative values become 0, which a row reads as unknown, and 70000 becomes 65535, where a plain
// cast would wrap it to 4464.
std::uint16_t Clamped(std::int64_t value) {
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(value, 0, UINT16_MAX));
}

std::uint64_t CompoundOf(const formats::Spectrum& spectrum) {
    if (spectrum.InchiKey().size() >= inchiKeySkeletonLength)
        return StableHash(spectrum.InchiKey().substr(0, inchiKeySkeletonLength));
    // The "#" keeps CAS number 50000 apart from a spectrum whose name is just "50000".
    if (spectrum.casNumber != 0)
        return StableHash(fmt::format("#{}", spectrum.casNumber));
    return StableHash(ToLower(spectrum.name));
}

std::uint16_t RetentionIndexOn(const formats::Spectrum& spectrum, ColumnType column) {
    auto index = spectrum.RetentionIndexOn(column);
    // A missing index falls back to the `Definition` one, except for `Unspecified`, so a single
    // definition value can fill three fields of the row.
    if (!index && column != ColumnType::Unspecified)
        index = spectrum.RetentionIndexOn(ColumnType::Definition);
    return index ? Clamped(index->value) : 0;
}

void SummarizeComposition(const formats::Spectrum& spectrum, Summary& summary) {
    summary.nominalMass = spectrum.nominalMass;
    summary.exactMass = spectrum.exactMass;
    const auto formula = chem::Formula::Parse(spectrum.formula);
    // A formula that does not parse is kept as written; one that `SetFieldText` refuses leaves the
    // field blank.
    if (!SetFieldText(summary.formula, formula ? formula->HillText() : spectrum.formula))
        std::ranges::fill(summary.formula, '\0');
    if (formula && summary.nominalMass == 0)
        summary.nominalMass = formula->NominalMass();
    if (formula && summary.exactMass == 0)
        summary.exactMass = formula->ExactMass();
}

}  // namespace

void SummarizeRetention(const formats::Spectrum& spectrum, Summary& summary) {
    summary.semiStandardRi = RetentionIndexOn(spectrum, ColumnType::SemiStandardNonPolar);
    summary.standardRi = RetentionIndexOn(spectrum, ColumnType::StandardNonPolar);
    summary.polarRi = RetentionIndexOn(spectrum, ColumnType::Polar);
    summary.unspecifiedRi = RetentionIndexOn(spectrum, ColumnType::Unspecified);
    summary.predictedRi = Clamped(spectrum.predictedRi.value);
}

// The row is returned with `number` 0, so `IsDeleted` holds until the caller numbers it.
Summary Summarize(const formats::Spectrum& spectrum) {
    Summary summary;
    SummarizeComposition(spectrum, summary);
    summary.compound = CompoundOf(spectrum);
    summary.casNumber = spectrum.casNumber;
    summary.registryNumber = spectrum.registryNumber;
    summary.compoundId = spectrum.compoundId;
    SetFieldText(summary.inchiKey, spectrum.InchiKey());

    SummarizeRetention(spectrum, summary);

    summary.precursorMz = spectrum.precursorMz;
    summary.precursorBits = ClassifyPrecursor(spectrum.PrecursorType(), spectrum.SpectrumType());
    summary.instrument = ClassifyInstrument(spectrum.InstrumentType());
    summary.polarity = static_cast<char>(spectrum.polarity);
    summary.peakCount = Clamped(std::ssize(spectrum.peaks));
    summary.hasAccuratePeaks = spectrum.IsAccurate();
    return summary;
}

}  // namespace zarnms::engine
