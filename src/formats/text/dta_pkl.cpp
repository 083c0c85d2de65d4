// Two formats of bare numbers: a line that describes the precursor, then a peak on each line.

#include <fmt/format.h>

#include <cmath>
#include <optional>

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

struct Precursor {
    double mass = 0;
    int charge = 0;
};

/// The first number of a line of `columns` numbers as the precursor's mass, and the last as its charge.
std::optional<Precursor> PrecursorOf(std::string_view line, std::size_t columns) {
    const auto words = Words(line);
    const auto mass = words.size() == columns ? ParseNumber<double>(words.front()) : std::nullopt;
    const auto charge = mass ? ParseNumber<double>(words.back()) : std::nullopt;
    if (!charge || *mass < 1 || *mass > maxPeakMz || std::abs(*charge) > largestCharge ||
        *charge != std::floor(*charge))
        return std::nullopt;
    return Precursor{*mass, static_cast<int>(*charge)};
}

/// Whether a DTA line of two numbers after an empty line starts a spectrum: it describes a precursor, and the next
/// line is a peak below its [M+H]+, as the first and lightest fragment is. An empty line left within a list of peaks
/// is followed by a peak and then by the rest of the list, in rising m/z, above it. Only the first peak counts,
/// since a spectrum given with a charge that is too small may hold fragments beyond the [M+H]+ it names.
bool StartsDtaSpectrum(std::string_view line, std::string_view rest) {
    const auto precursor = PrecursorOf(line, dtaColumns);
    if (!precursor)
        return false;
    while (const auto whole = TakeLine(rest)) {
        std::string_view peak = Trim(*whole);
        if (peak.empty())
            return false;
        if (IsRemark(peak))
            continue;
        const auto mz = TakeNumber<double>(peak);
        return mz && *mz < precursor->mass;
    }
    return false;
}

/// Files that join many DTA files put a line of equals signs before each, with the name of the file it was in quotes:
/// `===== "sample.1234.1234.2.dta" =====`. The name, without its extension; empty for a line that has none, and
/// nothing for any other line.
std::optional<std::string_view> JoinedFileName(std::string_view line) {
    constexpr std::string_view extension = ".dta";
    if (!line.starts_with("=="))
        return std::nullopt;
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    if (open == std::string_view::npos || close == open)
        return std::string_view{};
    const std::string_view name = line.substr(open + 1, close - open - 1);
    return EndsWithIgnoringCase(name, extension) ? name.substr(0, name.size() - extension.size()) : name;
}

/// A PKL entry starts with its line of three numbers, wherever that stands.
bool StartsPklEntry(std::string_view line, std::string_view) {
    return Words(line).size() == pklColumns;
}

/// Entries follow one another, in a DTA file after an empty line or the line that names a joined file. An empty line
/// that does not part two entries, as one left within a list of peaks, belongs to the entry around it, whose peaks
/// it would otherwise cut off.
std::vector<EntrySpan> FindEntries(std::string_view text, bool (*startsEntry)(std::string_view, std::string_view),
                                   bool onlyAfterEmptyLine) {
    EntryCollector entries(text);
    bool afterEmptyLine = true;
    bool afterFileName = false;
    while (const auto whole = TakeLine(text)) {
        const std::string_view line = Trim(*whole);
        if (line.empty()) {
            afterEmptyLine = true;
            continue;
        }
        if (IsRemark(line))
            continue;
        const bool fileName = JoinedFileName(line).has_value();
        if (fileName || !entries.IsOpen() ||
            (!afterFileName && (afterEmptyLine || !onlyAfterEmptyLine) && startsEntry(line, text)))
            entries.StartAt(line);
        afterEmptyLine = false;
        afterFileName = fileName;
    }
    return entries.Finish();
}

/// The entry with the first number of its first line as the precursor m/z, and the last as the charge.
std::pair<Spectrum, int> ParseEntry(std::string_view entry, std::size_t columns) {
    std::string_view first = TakeLine(entry).value_or("");
    const auto fileName = JoinedFileName(Trim(first));
    if (fileName) {
        do
            first = TakeLine(entry).value_or("");
        while (Trim(first).empty() && !entry.empty());
    }
    const auto precursor = PrecursorOf(first, columns);
    if (!precursor)
        throw Error("\"{}\" does not describe a precursor", Excerpt(first));

    Spectrum spectrum;
    if (fileName)
        spectrum.name = ToStoredText(*fileName);
    spectrum.precursorMz = precursor->mass;
    spectrum.tags.Add(Tag::SpectrumType, "MS2");
    if (precursor->charge != 0)
        spectrum.tags.Add(Tag::Charge, fmt::to_string(precursor->charge));
    while (const auto line = TakeLine(entry)) {
        if (!IsRemark(Trim(*line)))
            ParsePeakLine(*line, spectrum.accuratePeaks);
    }
    return {std::move(spectrum), precursor->charge};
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
    return MakeReader(text, FindEntries(text, StartsDtaSpectrum, true), ParseDtaEntry);
}

std::unique_ptr<SpectrumReader> OpenPkl(std::string_view text) {
    return MakeReader(text, FindEntries(text, StartsPklEntry, false), ParsePklEntry);
}

}  // namespace zarnms::formats
