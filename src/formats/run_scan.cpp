#include "formats/run_scan.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include "base/error.h"
#include "base/text.h"
#include "formats/text/outside_text.h"
#include "formats/text/stored_note.h"

namespace zarnms::formats {
namespace {

/// Binary reals have further digits, which mean nothing.
constexpr int mzDecimals = 6;

/// A value that a 32-bit real holds exactly was most likely written as one, from the decimal that is the shortest to
/// give that real: 41.0265 is held as 41.02650070..., whose further digits the writer never had. They are taken off,
/// where a rounding to six decimals would keep some of them (41.026501).
double AsWritten(double value) {
    const auto single = static_cast<float>(value);
    if (!std::isfinite(value) || static_cast<double>(single) != value)
        return value;
    char digits[32];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), single);
    double shortest = value;
    std::from_chars(std::begin(digits), written.ptr, shortest);
    return shortest;
}

}  // namespace

double SpectrumMz(double mz) {
    return RoundToDecimals(AsWritten(mz), mzDecimals);
}

void Scan::CheckArrays() const {
    if (mz.size() != intensities.size())
        throw Error("the scan has {} m/z values and {} intensities", mz.size(), intensities.size());
}

void TakeImmediatePrecursor(Scan& scan) {
    if (scan.precursors.empty())
        return;
    auto immediate = std::ranges::find(scan.precursors, scan.msLevel - 1, &ScanPrecursor::msLevel);
    if (immediate == scan.precursors.end()) {
        // Each stage selects its ion in the scan after the one before, so the last stage's scan is the latest.
        immediate = std::ranges::max_element(scan.precursors, {}, &ScanPrecursor::scanNumber);
        if (immediate->scanNumber == 0)
            immediate = scan.precursors.begin();
    }
    // What the precursor leaves out, the scan may tell, as an mzXML scan its collision energy.
    const auto take = [](auto& field, auto value) { field = value != 0 ? value : field; };
    take(scan.precursorMz, immediate->mz);
    take(scan.precursorIntensity, immediate->intensity);
    take(scan.isolationWidth, immediate->isolationWidth);
    take(scan.charge, immediate->charge);
    take(scan.collisionEnergy, immediate->collisionEnergy);
}

std::optional<Polarity> PolarityOfFilterLine(std::string_view filterLine) {
    for (const std::string_view word : Words(filterLine)) {
        if (word == "+" || word == "-")
            return word == "+" ? Polarity::Positive : Polarity::Negative;
    }
    return std::nullopt;
}

std::optional<Polarity> PolarityNamed(std::string_view polarity) {
    polarity = Trim(polarity);
    if (polarity == "+" || StartsWithIgnoringCase(polarity, "pos"))
        return Polarity::Positive;
    if (polarity == "-" || StartsWithIgnoringCase(polarity, "neg"))
        return Polarity::Negative;
    return std::nullopt;
}

std::string ValueAsGiven(std::string_view name, std::string_view value) {
    value = Trim(value);
    const std::string_view quote = value.find(' ') == std::string_view::npos ? "" : "\"";
    return fmt::format("{0}={1}{2}{1}", name, quote, value);
}

Spectrum ToSpectrum(const Scan& scan) {
    Spectrum spectrum;
    spectrum.name = fmt::format("Scan {}", scan.number);
    if (scan.retentionTime > 0) {
        spectrum.name += fmt::format(" ({:.3f} min)", scan.retentionTime);
        spectrum.experimental.Add(Experimental::RetentionTime, fmt::format("{:.4f}", scan.retentionTime));
    }
    if (scan.msLevel > 0)
        spectrum.tags.Add(Tag::SpectrumType, fmt::format("MS{}", scan.msLevel));
    if (scan.precursorMz >= 1 && scan.precursorMz <= maxPeakMz) {
        spectrum.precursorMz = scan.precursorMz;
        spectrum.name += fmt::format(" precursor {:.4f}", scan.precursorMz);
    }
    if (scan.polarity)
        spectrum.tags.Add(Tag::IonMode, std::string{static_cast<char>(*scan.polarity)});
    if (scan.charge != 0)
        spectrum.tags.Add(Tag::Charge, fmt::to_string(scan.charge));
    if (scan.collisionEnergy != 0)
        spectrum.tags.Add(Tag::CollisionEnergy, fmt::to_string(scan.collisionEnergy));

    for (const auto& [field, given, what] : scan.unreadValues) {
        spectrum.comment += (spectrum.comment.empty() ? "" : " ") + ToStoredNote(given);
        spectrum.unreadValues.push_back({field, fmt::format("\"{}\" {}", Excerpt(given), what)});
    }

    for (std::size_t i = 0; i < scan.mz.size(); ++i) {
        if (scan.intensities[i] > 0)
            spectrum.accuratePeaks.push_back({SpectrumMz(scan.mz[i]), scan.intensities[i]});
    }
    return spectrum;
}

}  // namespace zarnms::formats
