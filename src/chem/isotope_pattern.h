#pragma once

#include <vector>

#include "chem/formula.h"

namespace zarnms::chem {

/// All isotopologues of one nominal mass.
struct IsotopePeak {
    int nominalMass = 0;
    /// Their abundance-weighted mean mass.
    double mass = 0;
    /// Relative to the largest peak of the pattern, which has 1.
    double abundance = 0;
};

/// The isotope cluster at unit resolution, lightest first, without the peaks below `minAbundance`. Labelled atoms
/// count as pure. Empty for an empty formula or one with a negative count.
std::vector<IsotopePeak> IsotopePattern(const Formula& formula, double minAbundance = 1e-4);

}  // namespace zarnms::chem
