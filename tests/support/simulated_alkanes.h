#pragma once

#include <cmath>

#include "support/simulated_run.h"

namespace zarnms::test {

/// An n-alkane with the series of alkyl and alkenyl ions that all of them have.
inline Elution Alkane(int carbons, double apex, bool withMolecularIon = true) {
    Elution alkane{.peaks = {}, .apex = apex};
    for (int length = 3; length < carbons - 1; ++length) {
        const double alkyl = 999 * std::pow(0.55, std::abs(length - 4));
        alkane.peaks.insert(alkane.peaks.end(),
                            {{14 * length - 1, alkyl / 4}, {14 * length + 1, alkyl}, {14 * length + 2, alkyl / 20}});
    }
    if (withMolecularIon)
        alkane.peaks.emplace_back(14 * carbons + 2, 40);
    return alkane;
}

}  // namespace zarnms::test
