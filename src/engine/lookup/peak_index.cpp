/*
 * Indexes the whole-number peaks of each spectrum by m/z, loss, rank and last peak, and answers
 * questions about them from one posting index. `Key` packs type and m/z the same way for building
 * and for searching, and the value of a posting is an abundance or, for ranks, the rank. Peaks
 * without abundance are dropped before they are listed, so no value is 0 and a result of 0 can
 * mean that the peak is absent.
 */
#include "engine/lookup/peak_index.h"

#include <algorithm>
#include <cmath>

#include "engine/library/library.h"
#include "formats/spectrum_record.h"

namespace zarnms::engine {
namespace {

constexpr int mzLimit = 1 << 14;
/// A key that no spectrum has.
constexpr std::uint32_t noKey = 1;

/// Type and m/z fill the upper half of the key, so that the postings of each come ready sorted.
std::uint32_t Key(NominalPeakType type, int mz) {
    constexpr std::string_view types = "NLRM";
    if (mz < 0 || mz >= mzLimit)
        return noKey;
    // The place of the letter picks one of four blocks of 16384 values: "L" with 18 gives 16384 +
    // 18 = 16402. The largest, 65535, just fits into 16 bits, and the lower half stays 0, so
    // `noKey` equals none of these keys.
    return static_cast<std::uint32_t>(types.find(static_cast<char>(type)) * mzLimit + mz) << 16;
}

void ListPeaks(std::vector<formats::Peak> peaks, int parentMz, std::vector<IndexTerm>& terms) {
    using enum NominalPeakType;
    std::erase_if(peaks, [](const formats::Peak& peak) { return peak.abundance <= 0; });
    const auto add = [&](NominalPeakType type, int mz, int value) {
        if (Key(type, mz) != noKey)
            terms.push_back({Key(type, mz), std::min(value, formats::baseAbundance)});
    };
    for (const formats::Peak& peak : peaks) {
        add(Normal, peak.mz, peak.abundance);
        // A peak above the parent gives a negative loss, which `Key` turns away.
        if (parentMz > 0 && parentMz - peak.mz <= maxIndexedLoss)
            add(Loss, parentMz - peak.mz, peak.abundance);
    }
    // Has to run before the sort by abundance, which changes which peak is last.
    if (!peaks.empty())
        add(Maxmass, peaks.back().mz, peaks.back().abundance);

    std::ranges::sort(peaks, std::greater(), &formats::Peak::abundance);
    for (std::size_t i = 0, rank = 1; i < peaks.size(); ++i) {
        // Abundances of 100, 80, 80 and 50 get the ranks 1, 2, 2 and 4.
        if (i > 0 && peaks[i].abundance < peaks[i - 1].abundance)
            rank = i + 1;
        if (rank > maxIndexedRank)
            break;
        add(Rank, peaks[i].mz, static_cast<int>(rank));
    }
}

TermLister PeakLister(const Library& library) {
    return [&library](const Summary& summary, std::vector<IndexTerm>& terms) {
        if (auto spectrum = library.Read(summary.number))
            ListPeaks(std::move(spectrum->peaks), ParentMz(summary), terms);
    };
}

}  // namespace

const IndexDefinition peakIndex = PostingDefinition<PeakLister>("anypeaks");

int ParentMz(const Summary& summary) {
    return summary.precursorMz > 0 ? static_cast<int>(std::lround(summary.precursorMz)) : summary.nominalMass;
}

bool IsWithinPercent(int abundance, int reference, const IntRange& percent) {
    if (reference <= 0)
        return false;
    // The share is rounded to a tenth of a percent before it is compared.
    constexpr int tenthsPerPercent = 10;
    // Adding half the reference rounds to the nearest: 333 of 999 is 333499 / 999 = 333 tenths, or
    // 33.3 percent.
    const int tenths = (abundance * 100 * tenthsPerPercent + reference / 2) / reference;
    // The limits are widened first, so that a very large one does not overflow when multiplied.
    return tenths >= std::int64_t{percent.low} * tenthsPerPercent &&
           tenths <= std::int64_t{percent.high} * tenthsPerPercent;
}

PeakIndex::PeakIndex(const Library& library, Progress& progress)
    : postings(library, peakIndex, PeakLister(library), progress) {}

void PeakIndex::ForEachWith(const NominalQueryPeak& peak, const std::function<void(int)>& visit) const {
    const std::uint32_t key = Key(peak.type, peak.mz);
    postings.ForEach(key, key, [&](int number, int value) {
        if (peak.type == NominalPeakType::Rank ? peak.range.Contains(value)
                                               : IsWithinPercent(value, formats::baseAbundance, peak.range))
            visit(number);
    });
}

int PeakIndex::Abundance(int number, int mz) const {
    return postings.Find(Key(NominalPeakType::Normal, mz), number);
}

int PeakIndex::Rank(int number, int mz) const {
    return postings.Find(Key(NominalPeakType::Rank, mz), number);
}

bool PeakIndex::IsHighest(int number, int mz) const {
    // The value is the abundance of the last peak, at least 1, so anything but 0 is a match.
    return postings.Find(Key(NominalPeakType::Maxmass, mz), number) != 0;
}

}  // namespace zarnms::engine
