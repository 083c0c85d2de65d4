/*
 * Finds library spectra by accurate mass. Write flattens a library into three lists of mass,
 * spectrum number and weight, sorted by mass, and Around cuts a mass window out of one of them by
 * binary search. WithPrecursor returns the spectra in such a window as they come, while Closest
 * sums products of peak weights over many windows into one score per spectrum. Both sides of that
 * product come from StrongestPeaks, so a change to its weighting calls for indexes to be written
 * anew.
 */
#include "engine/search/indexes/ion_lists.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ranges>

#include "engine/library/library.h"
#include "engine/search/indexes/peak_table.h"
#include "engine/search/indexes/tally.h"

namespace zarnms::engine {
namespace {

// Applies to the library side only; a search chooses its own number of peaks, and each side is
// scaled over the peaks it keeps.
constexpr std::size_t indexedPeaks = 24;
/// The tally of two equal spectra; half of what it can hold, since fragments and losses add up.
constexpr float fullTally = 32000;

/// With the square roots of their intensities, scaled to a vector of length 1.
std::vector<ExactPeak> StrongestPeaks(const Reference& spectrum, std::size_t count) {
    std::vector<ExactPeak> peaks(std::min(count, spectrum.exactPeaks.size()));
    std::ranges::partial_sort_copy(spectrum.exactPeaks, peaks, std::greater(), &ExactPeak::intensity,
                                   &ExactPeak::intensity);
    // A precursor that is left over would drown the fragments, which the search may be all about.
    constexpr float precursorReach = 2;
    const auto isFragment = [&](const ExactPeak& peak) {
        return std::abs(peak.mz - spectrum.traits.mass) > precursorReach;
    };
    // The copy is sorted by falling intensity, so the first fragment met is the strongest. With
    // none, the infinite ceiling leaves the intensities as they are.
    const auto strongestFragment = std::ranges::find_if(peaks, isFragment);
    const float ceiling = strongestFragment == peaks.end() ? HUGE_VALF : strongestFragment->intensity;
    float total = 0;
    for (ExactPeak& peak : peaks) {
        peak.intensity = std::min(peak.intensity, ceiling);
        total += peak.intensity;
    }
    for (ExactPeak& peak : peaks) {
        // The squares add up to 1. A precursor of 900 with fragments of 90 and 10 is cut to 90,
        // the total is 190, and the weights are about 0.69, 0.69 and 0.23.
        peak.intensity = std::sqrt(peak.intensity / total);
    }
    return peaks;
}

}  // namespace

void IonLists::Write(const Library& library, IndexWriter& writer, Progress& progress) {
    const PeakTable table(library, PeakKind::Exact, progress);
    std::vector<Entry> precursors;
    std::vector<Entry> fragments;
    std::vector<Entry> losses;
    const int spectra = table.HighestNumber();
    for (int number = 1; number <= spectra; ++number) {
        if (number % spectraPerProgressStep == 0) {
            progress.Advance(number, spectra);
        }
        const Reference spectrum = table.Find(number);
        const float precursor = spectrum.traits.mass;
        if (precursor > 0) {
            precursors.push_back({precursor, number, 1});
        }
        for (const ExactPeak& peak : StrongestPeaks(spectrum, indexedPeaks)) {
            fragments.push_back({peak.mz, number, peak.intensity});
            if (precursor > 0) {
                losses.push_back({precursor - peak.mz, number, peak.intensity});
            }
        }
    }
    // The lists must be added in the order of the Section enum, by which Around addresses them.
    for (std::vector<Entry>* list : {&precursors, &fragments, &losses}) {
        // Around's binary search relies on this order; among equal masses, the entries stay in the
        // order of their spectra.
        std::ranges::stable_sort(*list, {}, &Entry::mass);
        writer.Add(std::move(*list));
    }
}

IonLists::IonLists(std::shared_ptr<const Index> index) : index(std::move(index)) {}

std::span<const IonLists::Entry> IonLists::Around(Section section, double mass, double reach) const {
    // Only the entries that the binary search looks at are read, and checked.
    const auto rows = std::views::iota(std::size_t{0}, index->Unchecked<Entry>(section).size());
    const auto massAt = [&](std::size_t row) { return index->Checked<Entry>(section, row, 1).front().mass; };
    const std::size_t first = *std::ranges::lower_bound(rows, mass - reach, {}, massAt);
    // Both ends of the window are inclusive, and a window without entries gives an empty span.
    const std::size_t end = *std::ranges::upper_bound(rows.begin() + first, rows.end(), mass + reach, {}, massAt);
    return index->Checked<Entry>(section, first, end - first);
}

std::vector<int> IonLists::WithPrecursor(double mz, Tolerance tolerance) const {
    std::vector<int> numbers;
    for (const Entry& entry : Around(PrecursorSection, mz, tolerance.At(mz))) {
        numbers.push_back(entry.number);
    }
    AddUnindexed(*index, numbers);
    return numbers;
}

std::vector<int> IonLists::Closest(const Reference& unknown, Tolerance tolerance, bool withLosses,
                                   std::size_t peakCount, std::size_t count) const {
    Tally tally(index->HighestNumber());
    const auto credit = [scores = tally.Scores()](std::span<const Entry> entries, float weight) {
        constexpr float most = std::numeric_limits<std::uint16_t>::max();
        for (const Entry& entry : entries) {
            std::uint16_t& score = scores[entry.number - 1];
            // Two weights of 0.5 add 1 + 32000 * 0.25 = 8001. The 1 lets even the faintest match
            // count, and the cap keeps the sum within 16 bits.
            score = static_cast<std::uint16_t>(std::min(most, score + 1 + fullTally * weight * entry.weight));
        }
    };
    const float precursor = unknown.traits.mass;
    for (const ExactPeak& peak : StrongestPeaks(unknown, peakCount)) {
        credit(Around(FragmentSection, peak.mz, tolerance.At(peak.mz)), peak.intensity);
        if (withLosses && precursor > 0) {
            // A peak above the precursor gives a negative loss, which Write stores alike, so the
            // two still meet.
            credit(Around(LossSection, precursor - peak.mz, tolerance.At(peak.mz)), peak.intensity);
        }
    }
    std::vector<int> numbers = tally.Best(count);
    // Spectra added after the index was built have no entries to score, so they join after the
    // ranking.
    AddUnindexed(*index, numbers);
    return numbers;
}

}  // namespace zarnms::engine
