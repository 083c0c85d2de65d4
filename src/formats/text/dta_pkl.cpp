// Two formats of bare numbers: a line that describes the precursor, then a peak on each line.

#include <fmt/format.h>

#include <cmath>

#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"
#include "chem/elements.h"
#include "formats/text/outside_text.h"
#include "formats/text/peak_list.h"
#include "formats/text/readers.h"

namespace zarnms::formats {
namespace {

constexpr std::size_t dtaColumns = 2;  // the mass of [M+H]+, the charge
constexpr std::size_t pklColumns = 3;  // m/z, intensity, charge
constexpr double largestCharge = 200;
constexpr int precursorDecimals = 6;

/// Empty lines part the entries. With `threeColumnsStart`, a line of three numbers starts one even without them.
std::vector<EntrySpan> FindEntries(std::string_view text, bool threeColumnsStart) {
    EntryCollector entries(text);
    while (const auto whole = TakeLine(text)) {
        const std::string_view line = Trim(*whole);
        if (line.empty())
            entries.EndAt(*whole);
        else if (!IsRemark(line) && (!entries.IsOpen() || (threeColumnsStart && Words(line).size() == pklColumns)))
            entries.StartAt(line);
    }
    return entries.Finish();
}

/// The entry with the first number of its first line as the precursor m/z, and the last as the charge.
std::pair<Spectrum, int> ParseEntry(std::string_view entry, std::size_t columns) {
    const std::string_view first = TakeLine(entry).value_or("");
    const auto words = Words(first);
    const auto mass = words.size() == columns ? ParseNumber<double>(words.front()) : std::nullopt;
    const auto charge = mass ? ParseNumber<double>(words.back()) : std::nullopt;
    if (!charge || *mass < 1 || *mass > maxPeakMz || std::abs(*charge) > largestCharge ||
        *charge != std::floor(*charge))
        throw Error("\"{}\" does not describe a precursor", Excerpt(first));

    Spectrum spectrum;
    spectrum.precursorMz = *mass;
    spectrum.tags.Add(Tag::SpectrumType, "MS2");
    if (*charge != 0)
        spectrum.tags.Add(Tag::Charge, fmt::to_string(static_cast<int>(*charge)));
    while (const auto line = TakeLine(entry)) {
        if (!IsRemark(Trim(*line)))
            ParsePeakLine(*line, spectrum.accuratePeaks);
    }
    return {std::move(spectrum), static_cast<int>(*charge)};
}

Spectrum ParseDtaEntry(std::string_view entry) {
    auto [spectrum, charge] = ParseEntry(entry, dtaColumns);
    if (charge != 0) {
        const double ionMass = spectrum.precursorMz + (charge - 1) * chem::protonMass;
        spectrum.precursorMz = std::max(1.0, RoundToDecimals(ionMass / std::abs(charge), precursorDecimals));
    }
    return std::move(spectrum);
}

Spectrum ParsePklEntry(std::string_view entry) {
    return ParseEntry(entry, pklColumns).first;
}

}  // namespace

std::unique_ptr<SpectrumReader> OpenDta(std::string_view text) {
    return MakeReader(text, FindEntries(text, false), ParseDtaEntry);
}

std::unique_ptr<SpectrumReader> OpenPkl(std::string_view text) {
    return MakeReader(text, FindEntries(text, true), ParsePklEntry);
}

}  // namespace zarnms::formats
