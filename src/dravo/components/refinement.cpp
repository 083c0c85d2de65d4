#include "dravo/components/refinement.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "dravo/components/perception.h"

namespace zarnms::dravo {
namespace {

std::vector<ExtractedIon> MainIons(const Extraction& extraction) {
    constexpr double leastShare = 0.15;
    const double least = leastShare * extraction.BasePeak().intensity;
    std::vector<ExtractedIon> ions = extraction.ions;
    std::erase_if(ions, [&](const ExtractedIon& ion) { return ion.intensity < least; });
    return ions;
}

/// The lowest point between `from` and `to` as a share of the lower of the highest points of `within` on its two sides.
double DeepestValley(const Series& trace, ScanRange within, int from, int to) {
    const int first = std::max(std::min(from, to), within.first) + 1;
    const int end = std::min(std::max(from, to), within.last);
    if (first >= end)
        return 1;
    // The highest point after each scan between, to the end of `within`.
    std::vector<double> after(static_cast<std::size_t>(end - first));
    double highest = 0;
    for (int scan = within.last; scan > first; --scan) {
        highest = std::max(highest, trace.At(scan));
        if (scan <= end)
            after[static_cast<std::size_t>(scan - 1 - first)] = highest;
    }
    double before = 0;
    for (int scan = within.first; scan < first; ++scan)
        before = std::max(before, trace.At(scan));
    double deepest = 1;
    for (int valley = first; valley < end; ++valley) {
        deepest =
            std::min(deepest, trace.At(valley) / std::min(before, after[static_cast<std::size_t>(valley - first)]));
        before = std::max(before, trace.At(valley));
    }
    return deepest;
}

/// Whether a component many times as strong as `models[index]` elutes within `plateau` and gives most of the current
/// of `ion` at its apex there. The pieces of an overloaded or broad peak, and a sharp compound on its top, are of a
/// strength with it; a peak so much stronger is where the level stretch comes from.
bool FarStrongerSharesPlateau(std::span<const Model> models, std::span<const Extraction> extractions, std::size_t index,
                              std::size_t ion, const Series& trace, ScanRange plateau) {
    constexpr double manyTimes = 5;
    constexpr double most = 0.5;
    const auto first = std::ranges::lower_bound(models, plateau.first, {}, &Model::apex);
    for (auto model = first; model != models.end() && model->apex <= plateau.last; ++model) {
        const auto other = static_cast<std::size_t>(model - models.begin());
        if (extractions[other].signalToNoise > manyTimes * extractions[index].signalToNoise &&
            extractions[other].IntensityOf(ion) > most * trace.At(static_cast<int>(std::lround(model->apex))))
            return true;
    }
    return false;
}

/// Whether the base peak of `models[index]` stays level from its apex to `other`, and for longer than any peak's top
/// does. Unlike a level background, it must fall away on both sides, and it must be the component's own: where a far
/// stronger compound gives most of the ion, the level stretch is two compounds that share it, one rising as the other
/// falls.
bool LiesOnPlateau(const IonTraces& traces, std::span<const Model> models, std::span<const Extraction> extractions,
                   std::size_t index, double other, double typicalWidth) {
    constexpr double levelRatio = 1.5;
    constexpr double leastLengthInWidths = 2.5;
    constexpr double furthestInWidths = 60;
    constexpr double flankInWidths = 8;
    constexpr double footLevel = 0.15;
    // The top of an overloaded peak ripples by a tenth or less; two peaks side by side have a valley between them.
    constexpr double shallowestValley = 0.85;
    const Model& model = models[index];
    const int top = static_cast<int>(std::lround(model.apex));
    const int reach = static_cast<int>(furthestInWidths * typicalWidth);
    const std::size_t ion = extractions[index].BasePeak().ion;
    const Series trace = traces.ions[ion].Intensities({top - reach, top + reach});
    const auto isLevel = [&](int scan) {
        return trace.At(scan) * levelRatio > trace.At(top) && trace.At(scan) < trace.At(top) * levelRatio;
    };
    ScanRange plateau{top, top};
    while (isLevel(plateau.first - 1))
        --plateau.first;
    while (isLevel(plateau.last + 1))
        ++plateau.last;
    const auto fallsAway = [&](int edge, int step) {
        for (int distance = 1; distance < flankInWidths * typicalWidth; ++distance) {
            if (trace.At(edge + step * distance) < footLevel * trace.At(top))
                return true;
        }
        return false;
    };
    return plateau.Size() > leastLengthInWidths * typicalWidth && other > plateau.first - typicalWidth / 2 &&
           other < plateau.last + typicalWidth / 2 && fallsAway(plateau.first, -1) && fallsAway(plateau.last, 1) &&
           DeepestValley(trace, plateau, top, static_cast<int>(std::lround(other))) > shallowestValley &&
           !FarStrongerSharesPlateau(models, extractions, index, ion, trace, plateau);
}

/// Whether a component could be what overloading makes of the other, which distorts a spectrum: it is still much like
/// it, or its base peak is a lesser part of one of the other's ions and it shows little of its own.
bool CouldBeRippleOf(const Extraction& ripple, const Extraction& other) {
    constexpr double muchAlike = 0.75;
    constexpr double somewhatAlike = 0.5;
    const double likeness = Likeness(ripple, other);
    const ExtractedIon& base = ripple.BasePeak();
    const bool borrowsBase = other.IntensityOf(base.ion) > base.intensity;
    return likeness > muchAlike || (borrowsBase && (base.uncertain || likeness > somewhatAlike));
}

/// Some instruments drop a weak ion while a much stronger one is beside it. What is left ends at its top, within one
/// scan, as nothing does that comes off a column.
bool IsCutOff(const Model& model, double typicalWidth) {
    constexpr double cliff = 0.02;
    const int top = static_cast<int>(std::lround(model.apex));
    return model.width < typicalWidth / 2 && std::min(model.profile.At(top - 1), model.profile.At(top + 1)) < cliff;
}

/// A hump many times as wide as the run's peaks that never outweighs what lies beneath it: column bleed, mostly.
bool IsDrift(const Model& model, const Extraction& extraction, double typicalWidth) {
    constexpr double leastWidths = 10;
    constexpr double mostPurity = 0.3;
    return model.width > leastWidths * typicalWidth && extraction.purity < mostPurity;
}

/// Whether a main ion of a spectrum is far weaker in the other, as happens between isomers but not along one peak.
bool HasIonOfItsOwn(const Extraction& extraction, const Extraction& other) {
    constexpr double ratio = 3;
    const double scale = other.Height() / extraction.Height();
    return std::ranges::any_of(MainIons(extraction), [&](const ExtractedIon& ion) {
        return !ion.uncertain && ion.intensity * scale > ratio * other.IntensityOf(ion.ion);
    });
}

/// Whether two components have one spectrum, and too little between them to be two compounds.
bool AreOnePeak(const Model& a, const Extraction& ofA, const Model& b, const Extraction& ofB) {
    // A weak piece lacks the small ions, so it is less alike; then the main ions must agree.
    constexpr double sameSpectrum = 0.9;
    constexpr double closeOverlap = 0.7;
    constexpr double similarSpectrum = 0.84;
    constexpr double leastOverlap = 0.4;
    const double overlap = Overlap(a, b);
    const double likeness = overlap > leastOverlap ? Likeness(ofA, ofB) : 0;
    return (likeness > sameSpectrum && overlap > closeOverlap) ||
           (likeness > similarSpectrum && !HasIonOfItsOwn(ofA, ofB) && !HasIonOfItsOwn(ofB, ofA));
}

struct Whole {
    std::size_t index;
    bool onPlateau = false;
};

/// The stronger model that `index` is only a piece of, having its spectrum and no valley before it; else `index`. A
/// piece of an overloaded peak lies on the plateau of the stronger one's main ion. A weaker compound whose own main ion
/// is merely level there, as at the rounded top of a broad peak, is no piece of a sharp compound that elutes on it.
Whole WholeOf(const IonTraces& traces, std::span<const Model> models, std::span<const Extraction> extractions,
              std::size_t index, double typicalWidth) {
    constexpr std::size_t furthestPosition = 12;
    const Extraction& own = extractions[index];
    const std::size_t end = std::min(models.size(), index + furthestPosition + 1);
    for (std::size_t other = index - std::min(index, furthestPosition); other < end; ++other) {
        if (own.ions.empty() || extractions[other].signalToNoise <= own.signalToNoise)
            continue;
        if (CouldBeRippleOf(own, extractions[other]) &&
            LiesOnPlateau(traces, models, extractions, other, models[index].apex, typicalWidth))
            return {other, true};
        if (AreOnePeak(models[index], own, models[other], extractions[other]))
            return {other};
    }
    return {index};
}

/// The current of the ions on whose plateau a component's pieces lie, above its lowest level: the curve that the whole
/// follows, where its pieces leave a hole at any compound that elutes on its top. An overloaded peak dwarfs whatever
/// shares its main ions, so all of them show it; a component that does not dominate has only its base peak to itself.
Series PlateauCurrent(const IonTraces& traces, const Extraction& extraction, ScanRange range) {
    constexpr double dominant = 0.5;
    Series current(range);
    const std::vector<ExtractedIon> ions =
        extraction.purity > dominant ? MainIons(extraction) : std::vector{extraction.BasePeak()};
    for (const ExtractedIon& ion : ions) {
        for (const TracePoint& point : traces.ions[ion.ion].Within(range))
            current[point.scan] += point.intensity;
    }
    const double lowest = std::ranges::min(current.Values());
    for (int scan = range.first; scan <= range.last; ++scan)
        current[scan] -= lowest;
    return current;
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
    std::vector<Whole> wholes;
    for (std::size_t i = 0; i < models.size(); ++i)
        wholes.push_back(WholeOf(traces, models, extractions, i, typicalWidth));
    std::vector<Series> curves(models.size());
    std::vector<bool> onPlateau(models.size());
    std::vector<Model> merged(models.begin(), models.end());
    for (std::size_t i = 0; i < models.size(); ++i) {
        std::size_t whole = i;
        while (wholes[whole].index != whole)
            whole = wholes[whole].index;
        onPlateau[whole] = onPlateau[whole] || wholes[i].onPlateau;
        AddCurve(curves[whole], models[i].joined ? models[i].profile : extractions[i].elution, extractions[i].Height());
        merged[whole].joined = merged[whole].joined || whole != i;
        merged[whole].signal = std::max(merged[whole].signal, models[i].signal);
    }

    std::vector<Model> refined;
    for (std::size_t i = 0; i < models.size(); ++i) {
        Model& model = merged[i];
        if (wholes[i].index != i || !IsCredible(extractions[i], settings))
            continue;
        if (onPlateau[i])
            curves[i] = PlateauCurrent(traces, extractions[i], curves[i].Range());
        if ((model.joined ? model.SetProfile(curves[i]) : model.AdjustProfile(curves[i])) &&
            !IsCutOff(model, typicalWidth) && !IsDrift(model, extractions[i], typicalWidth))
            refined.push_back(std::move(model));
    }
    RemoveRedundantModels(refined, settings);
    return refined;
}

}  // namespace zarnms::dravo
