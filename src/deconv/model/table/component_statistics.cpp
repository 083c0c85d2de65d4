#include "deconv/model/table/component_statistics.h"

#include <algorithm>
#include <cmath>

namespace zarnms {
namespace {

// What a component needs to take part in the fit. Its abundance is in percent of the largest.
constexpr int minFitScore = 800;
constexpr double minFitAbundance = 1;
constexpr int minFitPeaks = 10;
constexpr std::size_t minFitRows = 3;

/// A hit loses this much of its score for each tolerance by which its index is off. The tolerance is the fit's sigma
/// and the margin.
constexpr double penaltyPerTolerance = 20;
constexpr double toleranceMargin = 15;
/// Beyond any real index; keeps a wild extrapolation within an int.
constexpr double riLimit = 1e6;
/// What the sums of a fit lose to rounding, in index units: a fit through exact points gives their indexes, and not
/// one less once truncated.
constexpr double riRounding = 1e-6;

struct FitPoint {
    double time = 0;
    double ri = 0;
    /// A spectrum of few peaks matches too much to steer the fit, though it counts for the sigma.
    bool steers = true;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return (values[(values.size() - 1) / 2] + values[values.size() / 2]) / 2;
}

/// By least squares, with the origin as one more point.
std::optional<RetentionIndexFit> FitParabola(std::vector<FitPoint> points) {
    points.emplace_back();
    const auto sum = [&](int timePower, int riPower) {
        double total = 0;
        for (const FitPoint& point : points)
            total += point.steers ? std::pow(point.time, timePower) * std::pow(point.ri, riPower) : 0;
        return total;
    };
    const double n = sum(0, 0), t = sum(1, 0), tt = sum(2, 0), y = sum(0, 1);
    if (n <= minFitRows)
        return std::nullopt;
    const double centredTt = tt - t * t / n;
    const double centredTtt = sum(3, 0) - tt * t / n;
    const double centredTttt = sum(4, 0) - tt * tt / n;
    const double centredTy = sum(1, 1) - y * t / n;
    const double centredTty = sum(2, 1) - y * tt / n;
    const double determinant = centredTttt * centredTt - centredTtt * centredTtt;
    // Points at fewer than three times fix no parabola; all that is left of the determinant then is rounding.
    constexpr double rounding = 1e-12;
    if (!(determinant > rounding * centredTttt * centredTt))
        return std::nullopt;

    RetentionIndexFit fit;
    fit.c2 = (centredTty * centredTt - centredTy * centredTtt) / determinant;
    fit.c1 = (centredTy * centredTttt - centredTty * centredTtt) / determinant;
    fit.c0 = (y - t * fit.c1 - tt * fit.c2) / n;
    // Indexes grow with the time: a parabola that falls from the start is no fit, and one that bends down serves only
    // up to its top.
    if (!(fit.c1 > 0))
        return std::nullopt;
    fit.lastTime = 0;
    for (const FitPoint& point : points)
        fit.lastTime = point.steers ? std::max(fit.lastTime, point.time) : fit.lastTime;
    if (fit.c2 < 0)
        fit.lastTime = std::min(fit.lastTime, -fit.c1 / (2 * fit.c2));
    double squares = 0;
    for (const FitPoint& point : points)
        squares += std::pow(point.ri - fit.At(point.time), 2);
    fit.sigma = std::sqrt(squares / static_cast<double>(points.size()));
    return fit;
}

}  // namespace

void ComputePeakStatistics(const formats::Spectrum& spectrum, EiResultRow& row) {
    std::vector<double> abundances;
    double sum = 0, largest = 0, uncertainSum = 0, uncertainCount = 0;
    const auto add = [&](double abundance, bool uncertain) {
        abundances.push_back(abundance);
        sum += abundance;
        largest = std::max(largest, abundance);
        uncertainSum += uncertain ? abundance : 0;
        uncertainCount += uncertain ? 1 : 0;
    };
    const bool accurate = !spectrum.accuratePeaks.empty();
    if (accurate) {
        // An accurate peak's mark is its whole annotation, or follows a TAB in it.
        for (const formats::AccuratePeak& peak : spectrum.accuratePeaks)
            add(peak.intensity, peak.annotation.size() == 1 || peak.annotation.find('\t') != std::string::npos);
    } else {
        for (const formats::Peak& peak : spectrum.peaks)
            add(peak.abundance, peak.mark != 0);
    }

    row.integerPeakCount = static_cast<int>(spectrum.peaks.size());
    row.pkUncertPct = abundances.empty() ? 0 : uncertainCount * hundredPercent / static_cast<double>(abundances.size());
    row.abUncertPct = sum > 0 ? uncertainSum * hundredPercent / sum : 0;
    row.sumAb = largest > 0 ? sum / largest : 0;
    row.max2Med = 1;
    if (largest > 0) {
        const double median = accurate ? Median(std::move(abundances)) : std::trunc(Median(std::move(abundances)));
        // When most peaks are traces, the median counts as the least abundance that a whole number can tell.
        row.max2Med = largest / (median > 0 ? median : 1);
    }
}

std::optional<RetentionIndexFit> FitRetentionIndex(const std::vector<EiResultRow>& rows) {
    double largest = 0;
    for (const EiResultRow& row : rows)
        largest = std::max(largest, row.relAbundance);
    std::vector<FitPoint> points;
    for (const EiResultRow& row : rows) {
        if (row.libraryRi > 0 && row.scoreNoRi >= minFitScore &&
            row.relAbundance >= largest * minFitAbundance / hundredPercent)
            points.push_back(
                {row.retentionTime, static_cast<double>(row.libraryRi), row.integerPeakCount >= minFitPeaks});
    }
    const auto first = FitParabola(points);
    if (!first)
        return std::nullopt;
    std::erase_if(points,
                  [&](const FitPoint& point) { return std::abs(point.ri - first->At(point.time)) > first->sigma; });
    return FitParabola(points).value_or(*first);
}

void ApplyRetentionIndexFit(EiResultRow& row, const RetentionIndexFit& fit) {
    row.estimatedRi = 0;
    if (row.retentionTime > fit.lastTime)
        return;
    const double estimate = fit.At(row.retentionTime);
    row.estimatedRi = static_cast<int>(std::clamp(estimate + std::copysign(riRounding, estimate), -riLimit, riLimit));
    const double distance = std::abs(static_cast<double>(row.libraryRi) - row.estimatedRi);
    const double tolerance = fit.sigma + toleranceMargin;
    if (row.libraryRi > 0 && distance >= tolerance)
        row.score = static_cast<int>(std::max(row.score - std::trunc(distance * penaltyPerTolerance / tolerance), 0.0));
}

}  // namespace zarnms
