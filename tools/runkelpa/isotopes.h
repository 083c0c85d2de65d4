#pragma once

#include <span>

#include "runkelpa/survey.h"

// An ion's isotope peaks in the survey scans. Its formula is unknown, so they are held against an average organic ion.
namespace zarnms::kelpa {

struct Ion {
    /// Of the monoisotopic peak.
    double mz = 0;
    int charge = 1;

    double IsotopeMz(int isotope) const;
};

/// The ion to which the peak at `mz` belongs. Where the isotope peaks neither tell its charge nor refute the
/// `statedCharge`, it has that.
Ion AssignIon(const Survey& survey, std::span<const SurveyScan> scans, double mz, int statedCharge);

/// How well the isotope peaks in these scans fit the ion's mass, from 0 to 1.
double IsotopeFit(const Survey& survey, std::span<const SurveyScan> scans, const Ion& ion);

/// The ion's share, with its isotope peaks, of all that a scan has in an isolation window.
double Purity(const Survey& survey, const SurveyScan& scan, const Ion& ion, double centre, double width);

}  // namespace zarnms::kelpa
