#include "dravo/components/refinement.h"

#include <algorithm>
#include <cmath>

#include "dravo/components/perception.h"

namespace zarnms::dravo {
namespace {

/// Whether the base peak of a component stays level from its apex to `other`, and for longer than any peak's top does.
bool LiesOnPlateau(const IonTraces& traces, const Model& model, const Extraction& extraction, double other,
                   double typicalWidth) {
    constexpr double levelRatio = 1.5;
    constexpr double leastLengthInWidths = 2.5;
    constexpr double furthestInWidths = 30;
    const int top = static_cast<int>(std::lround(model.apex));
    const int reach = static_cast<int>(furthestInWidths * typicalWidth);
    const std::size_t ion = std::ranges::max(extraction.ions, {}, &ExtractedIon::intensity).ion;
    const Series trace = traces.ions[ion].Intensities({top - reach, top + reach});
    const auto isLevel = [&](int scan) {
        return trace.At(scan) * levelRatio > trace.At(top) && trace.At(scan) < trace.At(top) * levelRatio;
    };
    ScanRange plateau{top, top};
    while (isLevel(plateau.first - 1))
        --plateau.first;
    while (isLevel(plateau.last + 1))
        ++plateau.last;
    return plateau.Size() > leastLengthInWidths * typicalWidth && other > plateau.first - 1 && other < plateau.last + 1;
}

/// The stronger model that `index` is only a piece of, having its spectrum and no valley before it; else `index`.
std::size_t WholeOf(const IonTraces& traces, std::span<const Model> models, std::span<const Extraction> extractions,
                    std::size_t index, double typicalWidth) {
    constexpr double sameSpectrum = 0.9;
    // Overloading distorts a spectrum.
    constexpr double sameSpectrumOnPlateau = 0.75;
    constexpr double leastOverlap = 0.5;
    constexpr std::size_t furthestPosition = 12;
    const Extraction& own = extractions[index];
    const std::size_t end = std::min(models.size(), index + furthestPosition + 1);
    for (std::size_t other = index - std::min(index, furthestPosition); other < end; ++other) {
        if (extractions[other].signalToNoise <= own.signalToNoise)
            continue;
        const double likeness = Likeness(own, extractions[other]);
        if ((likeness > sameSpectrum && Overlap(models[index], models[other]) > leastOverlap) ||
            (likeness > sameSpectrumOnPlateau &&
             LiesOnPlateau(traces, models[index], own, models[other].apex, typicalWidth)))
            return other;
    }
    return index;
}

void AddCurve(Series& sum, const Series& curve, double factor) {
    const ScanRange own = curve.Range();
    const ScanRange other = sum.Values().empty() ? own : sum.Range();
    Series joined({std::min(own.first, other.first), std::max(own.last, other.last)});
    for (int scan = joined.Range().first; scan <= joined.Range().last; ++scan)
        joined[scan] = sum.At(scan) + factor * curve.At(scan);
    sum = std::move(joined);
}

}  // namespace

bool IsCredible(const Extraction& extraction, const Settings& settings) {
    return extraction.signalToNoise >= settings.LeastComponentSignal() &&
           std::ranges::count(extraction.ions, false, &ExtractedIon::uncertain) >= settings.LeastCertainIons();
}

std::vector<Model> Refined(const IonTraces& traces, std::span<const Model> models,
                           std::span<const Extraction> extractions, double typicalWidth, const Settings& settings) {
    std::vector<std::size_t> wholes;
    for (std::size_t i = 0; i < models.size(); ++i)
        wholes.push_back(WholeOf(traces, models, extractions, i, typicalWidth));
    std::vector<Series> curves(models.size());
    for (std::size_t i = 0; i < models.size(); ++i) {
        std::size_t whole = i;
        while (wholes[whole] != whole)
            whole = wholes[whole];
        AddCurve(curves[whole], extractions[i].elution, extractions[i].Height());
    }

    std::vector<Model> refined;
    for (std::size_t i = 0; i < models.size(); ++i) {
        Model model = models[i];
        if (wholes[i] == i && IsCredible(extractions[i], settings) && model.SetProfile(curves[i]))
            refined.push_back(std::move(model));
    }
    RemoveRedundantModels(refined, settings);
    return refined;
}

}  // namespace zarnms::dravo
