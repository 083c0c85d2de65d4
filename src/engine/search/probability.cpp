#include "engine/search/probability.h"

#include <algorithm>
#include <cmath>

namespace zarnms::engine {
namespace {

/// Fitted to searches with known answers; see docs/scoring.md.
struct Calibration {
    /// At a perfect match, a lead of this many points makes a compound e times as likely.
    double pointsPerFold;
    /// All that is not listed competes like one hit of this score, where `unlistedLead` is 1.
    double unlistedScore;
    /// Above 1, a lead counts for more the higher the scores: the weight of a score s of 1000 is
    /// exp(1000 / (T k) × (s / 1000)^k), so that an e-fold takes T (1000 / s)^(k − 1) points at s.
    double power = 1;
    /// The first compound's lead over all that is not listed counts this many times a lead over a listed compound:
    /// below 1, what is not listed keeps more of its share as the first compound's score rises.
    double unlistedLead = 1;

    double Exponent(double score) const {
        constexpr double scale = 1000;
        const double share = score / scale;
        const double raised = power == 1 ? share : std::copysign(std::pow(std::abs(share), power), share);
        return scale / (pointsPerFold * power) * raised;
    }
};

Calibration CalibrationOf(SearchType type, bool rated) {
    if (rated)
        return {29, 600};
    switch (type) {
        case SearchType::Tandem: return {45, -150};
        case SearchType::HighResolution: return {49, 450};
        case SearchType::TandemHybrid: return {32, 0, 1.9};
        case SearchType::Normal: return {19, 700, 1, 0.4};
        case SearchType::Quick: return {21, 650, 1, 0.2};
        case SearchType::TandemInEi: return {14, 0, 2.9};
        default: return {29, 600};
    }
}

}  // namespace

void ScoresToProbabilities(SearchType type, std::span<double> scores, bool rated) {
    if (scores.empty())
        return;
    const Calibration calibration = CalibrationOf(type, rated);
    const double first = calibration.Exponent(std::ranges::max(scores));
    const double atUnlisted = calibration.Exponent(calibration.unlistedScore);
    const double unlisted = atUnlisted + (1 - calibration.unlistedLead) * (first - atUnlisted);
    double total = 1;
    for (double& score : scores) {
        score = std::exp(calibration.Exponent(score) - unlisted);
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
