#include "engine/search/probability.h"

#include <cmath>

namespace zarnms::engine {
namespace {

/// Fitted to searches with known answers; see docs/scoring.md.
struct Calibration {
    /// A lead of this many points makes a compound e times as likely.
    double pointsPerFold;
    /// All that is not listed competes like one hit of this score.
    double unlistedScore;
};

Calibration CalibrationOf(SearchType type, bool rated) {
    if (rated)
        return {29, 520};
    switch (type) {
        case SearchType::Tandem: return {45, -150};
        case SearchType::HighResolution: return {50, 450};
        case SearchType::TandemHybrid: return {40, 600};
        case SearchType::Normal: return {23, 550};
        case SearchType::Quick: return {25, 600};
        default: return {29, 600};
    }
}

}  // namespace

void ScoresToProbabilities(SearchType type, std::span<double> scores, bool rated) {
    const Calibration calibration = CalibrationOf(type, rated);
    double total = 1;
    for (double& score : scores) {
        score = std::exp((score - calibration.unlistedScore) / calibration.pointsPerFold);
        total += score;
    }
    for (double& score : scores) {
        score /= total;
    }
}

int InLibraryFactor(SearchType type, double best, double runnerUp) {
    // Logistic fits to searches made with and without the unknown's compound in the library: each type's scores of a
    // held compound lie elsewhere.
    struct Fit {
        double evenScore;
        double perPoint;
        double perPointOfLead;
    };
    const Fit fit = type == SearchType::Quick ? Fit{918, 0.80, 0.87} : Fit{901, 1.11, 1.24};
    return static_cast<int>(
        std::lround(fit.perPoint * (best - fit.evenScore) + fit.perPointOfLead * (best - runnerUp)));
}

}  // namespace zarnms::engine
