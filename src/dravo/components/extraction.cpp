#include "dravo/components/extraction.h"

#include <algorithm>
#include <cmath>

#include "dravo/components/least_squares.h"
#include "dravo/signal/statistics.h"

namespace zarnms::dravo {
namespace {

/// One ion fitted over the window.
struct IonFit {
    double amount = 0;
    double deviation = 0;
    /// The root mean square of what noise does not explain of the residuals under the profile, as a share of `amount`.
    double misfit = 0;
    /// The component's share of the ion at the apex.
    double share = 0;
    std::vector<double> residuals;
    std::vector<double> weights;
};

class Extractor {
public:
    Extractor(const IonTraces& traces, const Noise& noise, const Model& model, std::span<const Series* const> curves,
              double widest)
        : traces(traces),
          noise(noise),
          model(model),
          widest(widest),
          top(static_cast<int>(std::lround(model.apex))),
          window(WindowOf(model, traces)),
          fit(window, curves),
          curveSum(window),
          curveWeight(window) {}

    Extraction Run(const Settings& settings) {
        // In standard deviations of an ion's fitted intensity.
        constexpr double leastSignificance = 2.5;
        constexpr double certainSignificance = 4;
        const double tolerance = (model.joined ? Settings{.shape = Level::Low} : settings).ShapeTolerance();
        Extraction extraction;
        double total = 0;
        double own = 0;
        for (const std::size_t ion : traces.ionsOfScan[static_cast<std::size_t>(top)]) {
            const Series measured = traces.ions[ion].Intensities(window);
            const IonFit result = Fit(ion, measured);
            total += measured.At(top);
            if (!(result.amount > leastSignificance * result.deviation))
                continue;
            const bool uncertain = result.amount < certainSignificance * result.deviation || result.misfit > tolerance;
            extraction.ions.push_back({ion, MeanMz(ion), result.amount, uncertain});
            own += result.share * measured.At(top);
            if (!uncertain)
                extraction.signalToNoise += Square(result.amount) / noise.Variance(ion, measured.At(top));
            AddToElution(result);
        }
        extraction.signalToNoise = std::sqrt(extraction.signalToNoise);
        extraction.purity = total > 0 ? own / total : 0;
        extraction.elution = Elution();
        return extraction;
    }

private:
    /// The profile and enough on both sides to show the background.
    static ScanRange WindowOf(const Model& model, const IonTraces& traces) {
        const int margin = 2 + static_cast<int>(model.width / 2);
        return traces.Clamped({model.profile.Range().first - margin, model.profile.Range().last + margin});
    }

    int ScanAt(std::size_t index) const { return window.first + static_cast<int>(index); }

    /// The inverse variances. A saturated reading says next to nothing.
    std::vector<double> Weights(std::size_t ion, const Series& measured) const {
        constexpr double clippedWeight = 1e-4;
        // No model is exact. It may be off by these shares of the intensity in a scan, and of that at the apex.
        constexpr double modelErrorInScan = 0.04;
        constexpr double modelErrorOfApex = 0.01;
        Series weights(window);
        for (int scan = window.first; scan <= window.last; ++scan) {
            weights[scan] = 1 / (noise.Variance(ion, measured.At(scan)) + Square(modelErrorInScan * measured.At(scan)) +
                                 Square(modelErrorOfApex * measured.At(top)));
        }
        for (const TracePoint& point : traces.ions[ion].Within(window))
            weights[point.scan] *= point.clipped ? clippedWeight : 1;
        return weights.Values();
    }

    /// What no model accounts for can only add to an ion, so scans that lie far above the fit lose their weight.
    IonFit Fit(std::size_t ion, const Series& measured) const {
        constexpr int mostRounds = 4;
        constexpr double outlier = 2;
        // This share of an ion's greatest intensity nearby may be left over from a neighbour that was taken off.
        constexpr double leftOver = 0.005;
        const std::vector<double>& values = measured.Values();
        const std::vector<double> trust = Weights(ion, measured);
        IonFit result{.residuals = values, .weights = trust};
        CurveFit::Result solution;
        bool hasOutliers = true;
        for (int round = 0; round < mostRounds && hasOutliers; ++round) {
            solution = fit.Solve(values, result.weights);
            hasOutliers = false;
            for (std::size_t i = 0; i < values.size(); ++i) {
                result.residuals[i] = values[i] - fit.ValueAt(solution, i);
                const double excess = Square(std::max(result.residuals[i], 0.0) / outlier) * trust[i];
                result.weights[i] = trust[i] / std::max(excess, 1.0);
                hasOutliers = hasOutliers || excess > 1;
            }
        }
        result.amount = solution.amounts[0];
        if (result.amount > 0)
            Judge(result, solution.firstVariance, trust);
        result.deviation = std::hypot(result.deviation, leftOver * HighestNearby(measured));
        result.share = std::min(1.0, result.amount * model.profile.At(top) / measured.At(top));
        return result;
    }

    double HighestNearby(const Series& measured) const {
        const int reach = static_cast<int>(std::ceil(widest));
        double highest = 0;
        for (int scan = top - reach; scan <= top + reach; ++scan)
            highest = std::max(highest, measured.At(scan));
        return highest;
    }

    void Judge(IonFit& result, double variance, const std::vector<double>& trust) const {
        double coverage = 0;
        double chiSquare = 0;
        double unexplained = 0;
        for (std::size_t i = 0; i < trust.size(); ++i) {
            const double level = model.profile.At(ScanAt(i));
            coverage += level;
            chiSquare += level * Square(result.residuals[i]) * result.weights[i];
            unexplained += level * (Square(result.residuals[i]) - 1 / trust[i]);
        }
        result.deviation = std::sqrt(variance * std::max(1.0, chiSquare / coverage));
        result.misfit = std::sqrt(std::max(0.0, unexplained / coverage)) / result.amount;
    }

    /// Averaged as differences, so that a whole mass stays exactly whole.
    double MeanMz(std::size_t ion) const {
        const double reference = traces.ions[ion].points.front().mz;
        double sum = 0;
        double moment = 0;
        for (const TracePoint& point : traces.ions[ion].Within(model.profile.Range())) {
            const double weight = point.intensity * model.profile.At(point.scan);
            sum += weight;
            moment += weight * (point.mz - reference);
        }
        return reference + (sum > 0 ? moment / sum : 0);
    }

    /// The ions that belong most to the component have the most say in its curve.
    void AddToElution(const IonFit& result) {
        const double say = Square(Square(result.share));
        for (std::size_t i = 0; i < result.weights.size(); ++i) {
            curveSum[ScanAt(i)] += say * result.weights[i] * result.amount * result.residuals[i];
            curveWeight[ScanAt(i)] += say * result.weights[i] * Square(result.amount);
        }
    }

    Series Elution() const {
        Series elution(window);
        for (int scan = window.first; scan <= window.last; ++scan) {
            const double weight = curveWeight.At(scan);
            elution[scan] = model.profile.At(scan) + (weight > 0 ? curveSum.At(scan) / weight : 0);
        }
        return elution;
    }

    const IonTraces& traces;
    const Noise& noise;
    const Model& model;
    /// The greatest width among the model and its neighbours.
    double widest;
    int top;
    ScanRange window;
    CurveFit fit;
    Series curveSum;
    Series curveWeight;
};

}  // namespace

Extraction Extract(const IonTraces& traces, const Noise& noise, std::span<const Model> models, std::size_t index,
                   const Settings& settings) {
    // Of the base peak. Less would be rounded to nothing in a library's scale.
    constexpr double leastIntensity = 0.0005;
    std::vector<const Series*> curves{&models[index].profile};
    double widest = models[index].width;
    for (const std::size_t neighbour : Neighbours(models, index, settings.NeighboursOnEachSide())) {
        curves.push_back(&models[neighbour].profile);
        widest = std::max(widest, models[neighbour].width);
    }
    Extraction extraction = Extractor(traces, noise, models[index], curves, widest).Run(settings);
    if (!extraction.ions.empty()) {
        const double base = extraction.BasePeak().intensity;
        std::erase_if(extraction.ions, [&](const ExtractedIon& ion) { return ion.intensity < leastIntensity * base; });
    }
    return extraction;
}

double Extraction::Height() const {
    double sum = 0;
    for (const ExtractedIon& ion : ions)
        sum += ion.intensity;
    return sum;
}

double Extraction::IntensityOf(std::size_t ion) const {
    const auto found = std::ranges::lower_bound(ions, ion, {}, &ExtractedIon::ion);
    return found != ions.end() && found->ion == ion ? found->intensity : 0;
}

const ExtractedIon& Extraction::BasePeak() const {
    return *std::ranges::max_element(ions, {}, &ExtractedIon::intensity);
}

double Likeness(const Extraction& a, const Extraction& b) {
    double shared = 0;
    for (const ExtractedIon& ion : a.ions)
        shared += std::sqrt(ion.intensity * b.IntensityOf(ion.ion));
    return shared > 0 ? shared / std::sqrt(a.Height() * b.Height()) : 0;
}

}  // namespace zarnms::dravo
