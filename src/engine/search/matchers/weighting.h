#pragma once

#include <vector>

#include "engine/search/reference.h"

namespace zarnms::engine {

/// Weighs a peak by a power of its abundance times a power of its m/z.
class Weighting {
public:
    Weighting(double abundancePower, double massPower);

    /// Of the quick and the normal search: weak and heavy ions say most about a compound.
    static const Weighting& Identity();
    /// Of the similarity searches: the square root of the abundance alone.
    static const Weighting& Similarity();

    float OfAbundance(int abundance) const { return abundances[abundance]; }
    float OfMz(int mz) const { return masses[mz]; }
    float Of(NominalPeak peak) const { return OfAbundance(peak.abundance) * OfMz(peak.mz); }

private:
    std::vector<float> abundances;
    std::vector<float> masses;
};

/// The neutral-loss search looks this far below the molecular weight.
inline constexpr int largestNeutralLoss = 100;

}  // namespace zarnms::engine
