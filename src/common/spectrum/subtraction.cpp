/*
 * Subtracts spectrum B from spectrum A. B is scaled so that its strongest peak cancels the
 * matching peak of A, the scaled peaks are taken away, and the rest is scaled to a common base
 * peak; the factor of that last step is returned with it. Integer peaks match by equal m/z and
 * accurate ones within a tolerance window. When the reference peak has no usable counterpart in A,
 * the peaks of A come back unchanged.
 */
#include "common/spectrum/subtraction.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <ranges>

namespace zarnms {
namespace {

constexpr double normalisedBasePeak = 998;

CSpectrumData NewDifference(const CSpectrum& a, const CSpectrum& b) {
    // Only the name is set, so the difference has default locators and does not inherit the
    // identity of A or B.
    return {.name = "Subtraction: [" + a->name + "] - [" + b->name + "]"};
}

QString IntensityText(double intensity) {
    // This format keeps six significant digits, so 1234567 becomes "1.23457e+06".
    return QString::number(intensity, 'g');
}

/// On a logarithmic axis a window of fixed width is a relative tolerance.
PeakPoint ToPoint(const AnnotatedPeak& peak, bool absolute) {
    const double mz = peak.MzValue();
    // With a tolerance of 0.00001 the window at m/z 500 is about 0.005 to each side. A value that
    // is not positive has no logarithm and is kept as it is.
    return {absolute || mz <= 0 ? mz : std::log(mz), peak.IntensityValue()};
}

/// The spectrum to subtract, and its strongest peak outside the precursor's window.
struct Subtrahend {
    // `reference` is an index into `points`, not into the peaks they came from, because peaks
    // without a positive m/z are left out.
    std::vector<PeakPoint> points;
    std::optional<std::size_t> reference;
};

Subtrahend ToSubtrahend(const std::vector<AnnotatedPeak>& peaks, double precursorMz, double tolerance, bool absolute) {
    Subtrahend b;
    for (const AnnotatedPeak& peak : peaks) {
        const double mz = peak.MzValue();
        if (mz <= 0) {
            continue;
        }
        const PeakPoint point = ToPoint(peak, absolute);
        // The tolerance is in m/z units when `absolute` is set, and otherwise a fraction of the
        // peak's m/z.
        const bool isPrecursor = std::abs(mz - precursorMz) / (absolute ? 1 : mz) <= tolerance;
        // The comparison with 0 means that a reference has a positive intensity, which
        // `SubtractAccuratePeaks` relies on when it divides. Of equal peaks the first is kept.
        if (!isPrecursor && point.intensity > (b.reference ? b.points[*b.reference].intensity : 0)) {
            b.reference = b.points.size();
        }
        // The precursor is subtracted like the other peaks; it just cannot set the scale.
        b.points.push_back(point);
    }
    return b;
}

}  // namespace

Difference<std::vector<SpectrumPeak>> SubtractScaledPeaks(const std::vector<SpectrumPeak>& a,
                                                          const std::vector<SpectrumPeak>& b) {
    // `std::ranges::max` needs at least one element.
    if (b.empty()) {
        return {a};
    }
    // Of equal peaks `max` returns the first, so going backwards picks the one with the highest
    // m/z: with 999 at both 50 and 80, the reference is 80.
    const SpectrumPeak reference = std::ranges::max(b | std::views::reverse, {}, &SpectrumPeak::abundance);
    const auto counterpart = std::ranges::find(a, reference.mz, &SpectrumPeak::mz);
    if (counterpart == a.end() || counterpart->abundance <= 0 || reference.abundance <= 0) {
        return {a};
    }

    std::map<int, int> abundancesOfB;
    for (const SpectrumPeak& peak : b) {
        abundancesOfB.emplace(peak.mz, peak.abundance);
    }
    std::vector<SpectrumPeak> rest;
    for (SpectrumPeak peak : a) {
        if (const auto inB = abundancesOfB.find(peak.mz); inB != abundancesOfB.end()) {
            // Whole numbers throughout: a rounded ratio would leave 1 of the very peak that is to cancel.
            const std::int64_t scaled = std::int64_t{inB->second} * counterpart->abundance / reference.abundance;
            // With a reference of 999 in B and 500 in A, a peak of 200 in B scales to 100000 / 999
            // = 100, and 150 in A leaves 50. A trace peak of A goes whenever B has a peak at its
            // m/z.
            if (scaled >= peak.abundance) {
                continue;
            }
            peak.abundance -= static_cast<std::int32_t>(scaled);
        }
        rest.push_back(peak);
    }
    if (rest.empty()) {
        return {};
    }

    const int highest = std::ranges::max(rest, {}, &SpectrumPeak::abundance).abundance;
    if (highest <= 0) {
        // Only trace peaks remain, and there is no base peak to scale them to: the factor tells how much of B went.
        return {std::move(rest), static_cast<double>(counterpart->abundance) / reference.abundance};
    }
    for (SpectrumPeak& peak : rest) {
        // Multiplying first gives the highest peak exactly 998. Fractions are cut off, so with a
        // highest peak of 1000 a peak of 1 becomes 0, a trace peak.
        peak.abundance = static_cast<std::int32_t>(peak.abundance * normalisedBasePeak / highest);
    }
    return {std::move(rest), normalisedBasePeak / highest};
}

Difference<CSpectrum> SubtractSpectra(const CSpectrum& a, const CSpectrum& b, int shift) {
    std::vector<SpectrumPeak> shifted = b->peaks;
    for (SpectrumPeak& peak : shifted) {
        // The shift is applied to a copy, before the match, so B itself is untouched and its order
        // is kept.
        peak.mz += shift;
    }
    auto [peaks, factor] = SubtractScaledPeaks(a->peaks, shifted);
    CSpectrumData difference = NewDifference(a, b);
    difference.peaks = std::move(peaks);
    return {CSpectrum(std::move(difference)), factor};
}

std::vector<std::optional<std::size_t>> MatchPeaksInWindow(std::span<const PeakPoint> a, std::span<const PeakPoint> b,
                                                           double tolerance) {
    // Both inputs must be in ascending position for the binary searches. The result has one entry
    // for each peak of A: an index into `b`, or nothing.
    std::vector<std::optional<std::size_t>> matches(a.size());
    auto start = b.begin();
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto first =
            std::ranges::lower_bound(start, b.end(), a[i].position - tolerance, {}, &PeakPoint::position);
        const auto last = std::ranges::upper_bound(first, b.end(), a[i].position + tolerance, {}, &PeakPoint::position);
        if (first != last) {
            // The next search may start at the strongest peak: those before it are weaker and drop
            // out of the later windows no later than it does. It is not skipped itself, so two
            // close peaks of A can match the same peak of B.
            start = std::ranges::max_element(first, last, {}, &PeakPoint::intensity);
            matches[i] = start - b.begin();
        }
    }
    return matches;
}

Difference<std::vector<AnnotatedPeak>> SubtractAccuratePeaks(const std::vector<AnnotatedPeak>& a,
                                                             const std::vector<AnnotatedPeak>& b, double precursorMz,
                                                             double tolerance, bool absolute) {
    const auto [pointsOfB, reference] = ToSubtrahend(b, precursorMz, tolerance, absolute);
    std::vector<PeakPoint> pointsOfA;
    pointsOfA.reserve(a.size());
    for (const AnnotatedPeak& peak : a) {
        // No peak of A is left out, so one index serves `a`, `pointsOfA` and `matches` alike.
        pointsOfA.push_back(ToPoint(peak, absolute));
    }
    const auto matches = MatchPeaksInWindow(pointsOfA, pointsOfB, tolerance);
    const auto counterpart = std::ranges::find(matches, reference);
    // An empty reference would compare equal to the first unmatched peak of A, so finding a
    // counterpart is not enough.
    if (!reference || counterpart == matches.end()) {
        return {a};
    }
    const double referenceInA = pointsOfA[counterpart - matches.begin()].intensity;
    const double referenceInB = pointsOfB[*reference].intensity;
    // Only A needs this test, since the reference in B is above 0 by its choice.
    if (referenceInA <= 0) {
        return {a};
    }

    std::vector<AnnotatedPeak> rest;
    double highest = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        double intensity = pointsOfA[i].intensity;
        if (matches[i]) {
            // Dividing first makes the reference peak cancel exactly.
            intensity -= pointsOfB[*matches[i]].intensity / referenceInB * referenceInA;
            // With a reference of 200 in B and 100 in A, a peak of 50 in B takes 25 away: 40 in A
            // leaves 15, and 20 is dropped.
            if (intensity <= 0) {
                continue;
            }
        }
        // A matched peak keeps its m/z text but loses its annotation, while an unmatched one is
        // carried over whole.
        rest.push_back(matches[i] ? AnnotatedPeak{a[i].mz, IntensityText(intensity)} : a[i]);
        highest = std::max(highest, intensity);
    }
    if (rest.empty()) {
        return {};
    }
    // Only unmatched peaks without a positive intensity are left, and dividing by `highest` would
    // make no sense.
    if (highest <= 0) {
        return {std::move(rest)};
    }

    const double factor = normalisedBasePeak / highest;
    // At a factor of 1 the intensity texts stay as they were given.
    if (factor != 1) {
        for (AnnotatedPeak& peak : rest) {
            peak.intensity = IntensityText(peak.IntensityValue() * factor);
        }
    }
    return {std::move(rest), factor};
}

Difference<CSpectrum> SubtractAccurateSpectra(const CSpectrum& a, const CSpectrum& b, double tolerance, bool absolute) {
    // The precursor that may not serve as the reference is that of B, because the reference is
    // chosen among the peaks of B.
    auto [peaks, factor] = SubtractAccuratePeaks(a->annotatedPeaks.ToVector(), b->annotatedPeaks.ToVector(),
                                                 b.PrecursorMz(), tolerance, absolute);
    CSpectrumData difference = NewDifference(a, b);
    // Only the accurate peaks are filled in; the integer peaks of the difference stay empty. The
    // precursor, tagged fields, exact mass and polarity are those of A.
    difference.annotatedPeaks = std::move(peaks);
    difference.precursorMz = a->precursorMz;
    difference.taggedFields = a->taggedFields;
    difference.exactMass = a->exactMass;
    difference.polarity = a->polarity;
    difference.engineBytes = {a->engineBytes[0], 0, a->engineBytes[2]};
    return {CSpectrum(std::move(difference)), factor};
}

}  // namespace zarnms
