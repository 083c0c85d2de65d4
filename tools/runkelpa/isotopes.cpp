#include "runkelpa/isotopes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chem/elements.h"

namespace zarnms::kelpa {
namespace {

constexpr int highestCharge = 6;
/// Below this m/z, peptides are rare and nearly all ions have one charge.
constexpr double lowestUsualMultiplyCharged = 350;
constexpr int isotopeCount = 6;
/// An average organic ion has one heavy atom in this much mass.
constexpr double massPerHeavyAtom = 1800;
/// Real ions, from sugar phosphates to aromatic hydrocarbons, stay within these multiples of the average's ratios.
constexpr double lowestRatio = 0.3;
constexpr double highestRatio = 2.2;
/// Nitrogen and sulfur move an isotope peak from where carbon alone would put it.
constexpr double isotopeShiftSpread = 0.002;
/// Weaker isotope peaks depend on elements other than carbon more than on the mass.
constexpr double leastTellingShare = 0.05;

/// Of an isotope peak to the one before it, by Poisson's distribution.
double ExpectedRatio(const Ion& ion, int isotope) {
    return ion.mz * ion.charge / massPerHeavyAtom / isotope;
}

double IsotopeTolerance(const Survey& survey, const Ion& ion) {
    return survey.ToleranceAt(ion.mz) + isotopeShiftSpread / ion.charge;
}

double IntensityOf(const Survey& survey, std::span<const SurveyScan> scans, const Ion& ion, int isotope) {
    double sum = 0;
    for (const SurveyScan& scan : scans)
        sum += scan.StrongestAround(ion.IsotopeMz(isotope), IsotopeTolerance(survey, ion)).intensity;
    return sum;
}

/// Whether the peaks up to that isotope are all there, in credible ratios.
bool HasIsotopesUpTo(const Survey& survey, std::span<const SurveyScan> scans, const Ion& ion, int lastIsotope) {
    double previous = IntensityOf(survey, scans, ion, 0);
    for (int isotope = 1; isotope <= lastIsotope; ++isotope) {
        const double expected = previous * ExpectedRatio(ion, isotope);
        previous = IntensityOf(survey, scans, ion, isotope);
        if (previous <= lowestRatio * expected || previous > highestRatio * expected)
            return false;
    }
    return true;
}

/// Whether the first isotope peak is absent although it would have been strong enough to be recorded.
bool LacksFirstIsotope(const Survey& survey, std::span<const SurveyScan> scans, const Ion& ion) {
    double threshold = 0;
    for (const SurveyScan& scan : scans)
        threshold += scan.threshold;
    return IntensityOf(survey, scans, ion, 1) == 0 &&
           IntensityOf(survey, scans, ion, 0) * ExpectedRatio(ion, 1) * lowestRatio > threshold;
}

}  // namespace

double Ion::IsotopeMz(int isotope) const {
    return mz + isotope * chem::carbon13Shift / charge;
}

Ion AssignIon(const Survey& survey, std::span<const SurveyScan> scans, double mz, int statedCharge) {
    constexpr int highestSelectedIsotope = 3;
    constexpr double tolerancesPerSpacing = 3;
    // Every second peak of a higher charge would pass for a lower one, so the higher comes first.
    for (int charge = highestCharge; charge >= 1; --charge) {
        const Ion selected{mz, charge};
        if (chem::carbon13Shift / charge < tolerancesPerSpacing * survey.ToleranceAt(mz))
            continue;
        for (int isotope = highestSelectedIsotope; isotope >= 0; --isotope) {
            const Ion ion{selected.IsotopeMz(-isotope), charge};
            if (HasIsotopesUpTo(survey, scans, ion, std::max(isotope, 1)))
                return ion;
        }
    }
    const Ion stated{mz, std::max(1, std::abs(statedCharge))};
    // Data from which the isotope peaks were taken out lack them too, so that speaks only against an unlikely charge.
    return mz < lowestUsualMultiplyCharged && LacksFirstIsotope(survey, scans, stated) ? Ion{mz} : stated;
}

double IsotopeFit(const Survey& survey, std::span<const SurveyScan> scans, const Ion& ion) {
    double shared = 0;
    double measuredSum = 0;
    double expectedSum = 0;
    double expected = 1;
    for (int isotope = 0; isotope < isotopeCount && (isotope < 2 || expected >= leastTellingShare); ++isotope) {
        const double measured = IntensityOf(survey, scans, ion, isotope);
        shared += std::sqrt(measured * expected);
        measuredSum += measured;
        expectedSum += expected;
        expected *= ExpectedRatio(ion, isotope + 1);
    }
    return measuredSum > 0 ? shared / std::sqrt(measuredSum * expectedSum) : 0;
}

double Purity(const Survey& survey, const SurveyScan& scan, const Ion& ion, double centre, double width) {
    double own = 0;
    double all = 0;
    for (const Centroid& centroid : scan.Around(centre, width / 2)) {
        const int isotope = static_cast<int>(std::lround((centroid.mz - ion.mz) * ion.charge / chem::carbon13Shift));
        if (isotope >= 0 && std::abs(centroid.mz - ion.IsotopeMz(isotope)) <= IsotopeTolerance(survey, ion))
            own += centroid.intensity;
        all += centroid.intensity;
    }
    return all > 0 ? own / all : 0;
}

}  // namespace zarnms::kelpa
