#include "formats/import_options.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "formats/text/outside_text.h"

namespace zarnms::formats {
namespace {

/// Leaves room to add up any number of peaks.
constexpr double largestIntensity = 1e100;
/// Enough for any instrument, and few enough to hide the error of binary fractions.
constexpr int usefulMzDecimals = 8;
constexpr int intensityDecimals = 2;
constexpr int smallIntensityDecimals = 4;

bool KeepsAccuratePeaks(const Spectrum& spectrum, WithoutPrecursor kind) {
    if (spectrum.HasPrecursor() || kind == WithoutPrecursor::InSource || kind == WithoutPrecursor::Accurate)
        return true;
    const auto hasFraction = [](const AccuratePeak& peak) { return peak.mz != std::floor(peak.mz); };
    return kind == WithoutPrecursor::AsWritten && std::ranges::any_of(spectrum.accuratePeaks, hasFraction);
}

void CheckPeaks(const std::vector<AccuratePeak>& peaks) {
    for (const AccuratePeak& peak : peaks) {
        if (!(peak.mz >= 0 && peak.mz <= maxPeakMz))
            throw Error("m/z {} is out of range", peak.mz);
        if (!(peak.intensity >= 0 && peak.intensity <= largestIntensity))
            throw Error("the intensity {} at m/z {} is out of range", peak.intensity, peak.mz);
    }
}

double LargestIntensity(const std::vector<AccuratePeak>& peaks) {
    return peaks.empty() ? 0 : std::ranges::max_element(peaks, {}, &AccuratePeak::intensity)->intensity;
}

void SortAndMerge(std::vector<AccuratePeak>& peaks) {
    if (!std::ranges::is_sorted(peaks, {}, &AccuratePeak::mz))
        std::ranges::stable_sort(peaks, {}, &AccuratePeak::mz);
    std::size_t kept = 0;
    for (AccuratePeak& peak : peaks) {
        if (kept > 0 && peaks[kept - 1].mz == peak.mz) {
            AccuratePeak& same = peaks[kept - 1];
            same.intensity += peak.intensity;
            if (same.annotation.empty())
                same.annotation = std::move(peak.annotation);
        } else if (&peaks[kept++] != &peak) {
            peaks[kept - 1] = std::move(peak);
        }
    }
    peaks.resize(kept);
}

void ScaleToBase(std::vector<AccuratePeak>& peaks) {
    const double largest = LargestIntensity(peaks);
    if (largest == 0 || largest == baseAbundance)
        return;
    for (AccuratePeak& peak : peaks) {
        const double scaled = peak.intensity / largest * baseAbundance;
        peak.intensity = RoundToDecimals(scaled, scaled < 1 ? smallIntensityDecimals : intensityDecimals);
    }
}

void FinishPeaks(Spectrum& spectrum, const ImportOptions& options, bool asWritten) {
    std::vector<AccuratePeak>& peaks = spectrum.accuratePeaks;
    CheckPeaks(peaks);
    const bool accurate = asWritten || KeepsAccuratePeaks(spectrum, options.withoutPrecursor);
    const auto chosen = spectrum.HasPrecursor() ? options.productDecimals : options.noPrecursorDecimals;
    const int decimals = asWritten ? usefulMzDecimals : accurate ? chosen.value_or(usefulMzDecimals) : 0;
    for (AccuratePeak& peak : peaks)
        peak.mz = RoundToDecimals(peak.mz * options.mzFactor + options.mzOffset, decimals);
    const bool hadPeaks = !peaks.empty();
    std::erase_if(peaks, [](const AccuratePeak& peak) { return !(peak.mz >= 1 && peak.mz <= maxPeakMz); });
    // Listed without a peak, the entry would show nothing and match nothing, with no word of why.
    if (hadPeaks && peaks.empty())
        throw Error("no peak lies between m/z 1 and {}", maxPeakMz);
    SortAndMerge(peaks);
    // Trace peaks alone show nothing, match nothing and cannot be scaled to a base peak.
    if (!peaks.empty() && LargestIntensity(peaks) == 0)
        throw Error("every peak has intensity 0");

    const double threshold = std::max(options.absoluteThreshold, options.relativeThreshold * LargestIntensity(peaks));
    std::erase_if(peaks, [&](const AccuratePeak& peak) { return peak.intensity < threshold; });

    if (accurate)
        ScaleToBase(peaks);
    spectrum.peaks = ToIntegerPeaks(peaks, &spectrum.peaksLeftOut);
    if (!accurate)
        peaks = std::vector<AccuratePeak>();
}

void RoundPrecursor(Spectrum& spectrum, int decimals) {
    const double rounded = RoundToDecimals(spectrum.precursorMz, decimals);
    if (rounded == spectrum.precursorMz)
        return;
    spectrum.precursorMz = rounded;
    // The field of an MSn spectrum names the earlier precursors before this one.
    const std::string_view text = spectrum.tags.Get(Tag::PrecursorMz);
    const std::string_view earlier = text.substr(0, text.rfind(',') + 1);
    const std::string written = fmt::format("{}{:.{}f}", earlier, rounded, decimals);
    // "343,191" would read back as one m/z with a decimal comma; "343,191.0" is the same two precursors.
    spectrum.tags.Set(Tag::PrecursorMz,
                      WithDecimalPoint(written) == written ? written : fmt::format("{}{:.1f}", earlier, rounded));
}

}  // namespace

void ApplyImportOptions(Spectrum& spectrum, const ImportOptions& options) {
    // An entry that says its m/z are accurate comes finished, with both lists, and keeps all its decimals.
    const bool asWritten = !spectrum.peaks.empty();
    FinishPeaks(spectrum, options, asWritten);
    if (!options.synonyms)
        spectrum.synonyms.clear();
    if (options.precursorDecimals && !asWritten)
        RoundPrecursor(spectrum, *options.precursorDecimals);
    // A structure without peaks was measured by no scan, so it has no stage either: its export read back in this mode
    // would otherwise come in as an MS1 spectrum.
    if (options.withoutPrecursor == WithoutPrecursor::InSource && !spectrum.HasPrecursor() && !spectrum.peaks.empty() &&
        !spectrum.tags.Has(Tag::SpectrumType))
        spectrum.tags.Add(Tag::SpectrumType, "ms1");
    if (!spectrum.RetentionIndexOn(options.unspecifiedColumn)) {
        for (RetentionIndex& index : spectrum.retentionIndexes) {
            if (index.column == ColumnType::Unspecified)
                index.column = options.unspecifiedColumn;
        }
    }
}

}  // namespace zarnms::formats
