#pragma once

#include <functional>

#include "engine/constraints/constraints.h"
#include "engine/lookup/posting_index.h"

namespace zarnms::engine {

extern const IndexDefinition peakIndex;

/// The largest loss and the lowest rank by which spectra can be looked up.
inline constexpr int maxIndexedLoss = 64;
inline constexpr int maxIndexedRank = 16;

/// The whole m/z from which losses are counted: the precursor's, or else the molecular ion's.
int ParentMz(const Summary& summary);

/// Whether `abundance` lies within a range given in percent of `reference`, to the nearest tenth of a percent.
bool IsWithinPercent(int abundance, int reference, const IntRange& percent);

/// The integer peaks of a library by m/z, by loss and by rank. Trace peaks count as absent.
class PeakIndex {
public:
    PeakIndex(const Library& library, Progress& progress);

    /// Visits each spectrum that has the peak, with an abundance or rank in its range.
    void ForEachWith(const NominalQueryPeak& peak, const std::function<void(int number)>& visit) const;

    /// 0 when the spectrum has no such peak.
    int Abundance(int number, int mz) const;
    /// Equal peaks share a rank. 0 beyond `maxIndexedRank`.
    int Rank(int number, int mz) const;
    /// Whether this is the spectrum's last peak.
    bool IsHighest(int number, int mz) const;

private:
    PostingIndex postings;
};

}  // namespace zarnms::engine
