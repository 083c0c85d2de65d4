#pragma once

#include <span>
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

/// Weak peaks of a raw scan are mostly background, which would match whichever reference has the most peaks. So the
/// quick and the normal search raise abundances to a higher power, in both spectra, the noisier the unknown is.
class NoiseDamping {
public:
    /// Damps nothing.
    NoiseDamping() = default;
    explicit NoiseDamping(std::span<const NominalPeak> unknown);

    /// The factor on a peak's weight; 1 for the base peak, and for all peaks of a clean unknown.
    float Of(int abundance) const;
    bool IsActive() const { return power > 0; }
    /// The power added to the abundances' own, from 0 for a clean unknown to 0.5.
    float Power() const { return power; }

private:
    float power = 0;
};

/// The neutral-loss search looks this far below the molecular weight.
inline constexpr int largestNeutralLoss = 100;

}  // namespace zarnms::engine
