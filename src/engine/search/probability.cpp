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
        case SearchType::HighResolution:
        case SearchType::TandemHybrid: return {42, 550};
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

int InLibraryFactor(double best, double runnerUp) {
    // A logistic fit to searches made with and without the unknown's compound in the library.
    constexpr double evenScore = 906;
    constexpr double perPoint = 0.98;
    constexpr double perPointOfLead = 1.15;
    return static_cast<int>(std::lround(perPoint * (best - evenScore) + perPointOfLead * (best - runnerUp)));
}

}  // namespace zarnms::engine
