#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "engine/search/matchers/lanes.h"
#include "engine/search/reference.h"
#include "engine/search/search_options.h"

namespace zarnms::engine {

/// The whole masses over which an unknown is compared. Instruments start scanning at different masses, so peaks below
/// the later start of two spectra say nothing.
class MassRange {
public:
    MassRange(std::span<const NominalPeak> unknown, const PeakLimits& limits)
        : weakest(limits.minimumAbundance), last(limits.maximumMz > 0 ? limits.maximumMz : highestNominalMz) {
        // A spectrum's heavier peaks are evidence too, and a maximum leaves them out: a reference that lists nothing
        // below m/z 73 was compared from 70 to a maximum of 100 alone, where one shared peak made a perfect match.
        latestStart = std::max(0, std::min(latestStart, last - leastComparedWidth));
        if (limits.minimumIsCeiling) {
            latestStart = std::min(latestStart, limits.minimumMz);
        } else if (limits.minimumMz > 1) {
            first = latestStart = limits.minimumMz;
        }
        if (!unknown.empty()) {
            first = StartWith(unknown);
        }
    }

    /// Whether a peak of either spectrum is in the range that the unknown and the limits set.
    bool Holds(int mz) const { return mz >= first && mz <= last; }
    bool Holds(NominalPeak peak) const { return Holds(peak.mz) && peak.abundance >= weakest; }
    IntegerLanes Holds(IntegerLanes mz, IntegerLanes abundance) const {
        return (mz >= first) & (mz <= last) & (abundance >= weakest);
    }
    int Weakest() const { return weakest; }
    int Last() const { return last; }

    /// The lowest m/z compared with a spectrum, which must have peaks.
    int StartWith(std::span<const NominalPeak> peaks) const {
        return std::max(first, std::min<int>(peaks.front().mz, latestStart));
    }

private:
    int weakest;
    int first = 0;
    int last;
    /// A spectrum that begins later than any usual scan has no peaks there.
    int latestStart = 70;
    /// The masses that the later start leaves to compare up to a maximum m/z, at the least.
    static constexpr int leastComparedWidth = 100;
};

/// A value for each whole m/z, and one for all that lie beyond.
template <typename Value>
class MassTable {
public:
    explicit MassTable(int highestMz, const Value& initial = {}) : values(highestMz + 2, initial) {}

    int Beyond() const { return static_cast<int>(values.size()) - 1; }
    /// A negative m/z counts as beyond too.
    const Value& operator[](int mz) const { return values[Place(mz)]; }
    Value& operator[](int mz) { return values[Place(mz)]; }

private:
    std::size_t Place(int mz) const { return std::min<std::size_t>(static_cast<unsigned>(mz), values.size() - 1); }

    std::vector<Value> values;
};

}  // namespace zarnms::engine
