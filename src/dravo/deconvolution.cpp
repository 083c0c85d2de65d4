#include "dravo/deconvolution.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <ranges>

#include "base/parallel.h"
#include "dravo/components/perception.h"
#include "dravo/components/refinement.h"
#include "dravo/components/shoulders.h"
#include "dravo/signal/skew.h"
#include "formats/text/outside_text.h"

namespace zarnms::dravo {
namespace {

/// A peak's base is this many times its width at half height.
constexpr double baseInWidths = 2.5;
constexpr int refinementRounds = 3;

/// A run made ready for the search for components.
struct Signal {
    Signal(const Recording& recording, const MassAxis& axis, const Settings& settings, int combinedScans)
        : traces(MakeIonTraces(recording, axis, combinedScans)),
          noise(traces),
          peaks(FindIonPeaks(traces, noise, settings)),
          typicalWidth(TypicalWidth(peaks)) {}

    /// How many times wider than the component width its peaks are, rounded down.
    int Oversampling(const Settings& settings) const {
        return static_cast<int>(baseInWidths * typicalWidth / settings.Width());
    }

    IonTraces traces;
    Noise noise;
    std::vector<IonPeak> peaks;
    double typicalWidth;
};

/// A solvent delay leaves the first scans of a run without points, and a run may end so too. Taken as scans in which
/// no ion was seen, they would have the air and the bleed rise at once where the points begin, as a compound's ions
/// do, and give a component that is none. So the run begins at its first scan with points and ends at its last; the
/// results still name the run's own scans. Nothing when there is nothing to leave out.
std::optional<Recording> RecordedPart(const Recording& recording) {
    const auto holdsPoints = [](const std::vector<Recording::Point>& scan) { return !scan.empty(); };
    const auto first = std::ranges::find_if(recording.scans, holdsPoints);
    if (first == recording.scans.end())
        return std::nullopt;
    const auto begin = static_cast<std::size_t>(first - recording.scans.begin());
    const auto end = recording.scans.size() -
                     static_cast<std::size_t>(std::ranges::find_if(recording.scans | std::views::reverse, holdsPoints) -
                                              recording.scans.rbegin());
    if (begin == 0 && end == recording.scans.size())
        return std::nullopt;
    const auto within = [&](const auto& all) {
        using Element = typename std::decay_t<decltype(all)>::value_type;
        return std::vector<Element>(all.begin() + static_cast<std::ptrdiff_t>(begin),
                                    all.begin() + static_cast<std::ptrdiff_t>(end));
    };
    Recording part;
    part.scans = within(recording.scans);
    part.chromatogram = within(recording.chromatogram);
    part.polarities = within(recording.polarities);
    part.scansOutOfOrder = recording.scansOutOfOrder;
    return part;
}

/// Scans are combined as asked, and further when the peaks are still several times too wide. Then the skew goes.
Signal Prepare(const Recording& recording, const MassAxis& axis, const Settings& settings) {
    const int asked = std::max(settings.combinedScans, 1);
    Signal signal(recording, axis, settings, asked);
    if (const int excess = signal.Oversampling(settings); excess > 1)
        signal = Signal(recording, axis, settings, asked * excess);
    if (const double skew = MeasureSkew(signal.traces, signal.peaks, settings.scanDirection); skew != 0) {
        RemoveSkew(signal.traces, skew);
        signal.peaks = FindIonPeaks(signal.traces, signal.noise, settings);
    }
    return signal;
}

std::vector<Extraction> ExtractAll(const Signal& signal, std::span<const Model> models, const Settings& settings) {
    std::vector<Extraction> extractions(models.size());
    ParallelFor(models.size(),
                [&](std::size_t i) { extractions[i] = Extract(signal.traces, signal.noise, models, i, settings); });
    return extractions;
}

/// Turns positions among the combined scans into the recording's times and scan numbers.
class Timeline {
public:
    Timeline(const Recording& recording, int combinedScans)
        : points(recording.chromatogram), combinedScans(combinedScans) {}

    /// Of the nearest of the run's own scans, the later of two as near. The first and the last scan are the run's own.
    std::size_t IndexAt(double position) const {
        const double recorded = Recorded(position);
        auto before = static_cast<std::size_t>(std::floor(recorded));
        while (before > 0 && IsLeftOut(before))
            --before;
        const std::size_t after = OwnAtOrAfter(static_cast<std::size_t>(std::ceil(recorded)));
        return static_cast<double>(after) - recorded <= recorded - static_cast<double>(before) ? after : before;
    }
    /// Of the first of the run's own scans from the index on.
    std::size_t OwnAtOrAfter(std::size_t index) const {
        index = std::min(index, points.size() - 1);
        while (index + 1 < points.size() && IsLeftOut(index))
            ++index;
        return index;
    }
    int NumberOf(std::size_t index) const { return points[std::min(index, points.size() - 1)].scan; }

    double MinutesAt(double position) const {
        const double recorded = Recorded(position);
        const auto before = static_cast<std::size_t>(recorded);
        return std::lerp(points[before].retentionTime, points[std::min(before + 1, points.size() - 1)].retentionTime,
                         recorded - std::floor(recorded));
    }

private:
    double Recorded(double position) const {
        return std::clamp((position + 0.5) * combinedScans - 0.5, 0.0, static_cast<double>(points.size() - 1));
    }

    bool IsLeftOut(std::size_t index) const { return points[std::min(index, points.size() - 1)].scan == leftOutScan; }

    const std::vector<formats::TicPoint>& points;
    int combinedScans;
};

/// The scans in which the component is above a twentieth of its height.
ScanRange VisibleRange(const Series& profile) {
    constexpr double visible = 0.05;
    ScanRange range = profile.Range();
    while (profile.At(range.first) < visible)
        ++range.first;
    while (profile.At(range.last) < visible)
        --range.last;
    return range;
}

/// At the scan of the given index, which the scans in which it is seen include: a component narrower than a scan may
/// lie between two, and a neighbour may have taken the scan nearer its apex.
Component Describe(const Model& model, const Extraction& extraction, const Timeline& timeline, std::size_t scan) {
    Component component;
    for (const ExtractedIon& ion : extraction.ions)
        component.peaks.push_back({ion.mz, ion.intensity, ion.uncertain});
    component.modelMz = std::ranges::max(extraction.ions, {}, [&](const ExtractedIon& ion) {
                            return std::pair(ion.ion == model.ion, ion.intensity);
                        }).mz;
    const double minutesWide =
        timeline.MinutesAt(model.apex + model.width / 2) - timeline.MinutesAt(model.apex - model.width / 2);
    component.widthInSeconds = minutesWide * formats::secondsPerMinute;
    const double areaInScans = std::reduce(model.profile.Values().begin(), model.profile.Values().end());
    const ScanRange range = VisibleRange(model.profile);
    component.description = {.retentionTime = timeline.MinutesAt(model.apex),
                             .abundance = extraction.Height() * areaInScans * component.widthInSeconds / model.width,
                             .purity = 100 * extraction.purity,
                             .signalToNoise = extraction.signalToNoise,
                             .firstScan = timeline.NumberOf(std::min(timeline.IndexAt(range.first), scan)),
                             .lastScan = timeline.NumberOf(std::max(timeline.IndexAt(range.last), scan))};
    component.description.scan = timeline.NumberOf(scan);
    return component;
}

/// A lone scan of another polarity, such as a calibrant's, holds none.
bool HoldsChromatogram(const Recording& recording) {
    return recording.chromatogram.front().retentionTime != recording.chromatogram.back().retentionTime;
}

/// The components of a run without a stretch too long to bridge, numbered from 1.
std::vector<Component> DeconvolveWhole(const Recording& recording, const Settings& settings, const MassAxis& axis) {
    const std::optional<Recording> part = RecordedPart(recording);
    const Recording& run = part ? *part : recording;
    const Signal signal = Prepare(run, axis, settings);
    std::vector<Model> models = PerceiveModels(signal.traces, signal.peaks, settings);
    RemoveRedundantModels(models, settings);
    for (int round = 0; round < refinementRounds; ++round) {
        if (round == refinementRounds - 1)
            SplitOffShoulders(models, signal.typicalWidth);
        models = Refined(signal.traces, models, ExtractAll(signal, models, settings), signal.typicalWidth, settings);
    }
    const std::vector<Extraction> extractions = ExtractAll(signal, models, settings);

    const Timeline timeline(run, signal.traces.combinedScans);
    std::vector<Component> components;
    std::size_t firstFreeScan = 0;
    for (std::size_t i = 0; i < models.size(); ++i) {
        if (!IsCredible(extractions[i], settings))
            continue;
        // Readers of result tables take two components of one scan for duplicates.
        const std::size_t scan = timeline.OwnAtOrAfter(std::max(timeline.IndexAt(models[i].apex), firstFreeScan));
        firstFreeScan = scan + 1;
        Component& component = components.emplace_back(Describe(models[i], extractions[i], timeline, scan));
        component.description.number = static_cast<int>(components.size());
    }
    return components;
}

}  // namespace

std::vector<Component> Deconvolve(const Recording& recording, const Settings& settings, const MassAxis& axis,
                                  std::vector<std::string>* notes) {
    const std::optional<Recording> part = RecordedPart(recording);
    const std::optional<Recording> whole = WithLeftOutScans(part ? *part : recording);
    const Recording& run = whole ? *whole : part ? *part : recording;
    const std::vector<Silence> silences = SilencesOf(run);
    // A stretch no longer than the base of a peak is bridged, and keeps the peaks across it whole.
    const double longestBridge = silences.empty() ? 0 : baseInWidths * Signal(run, axis, settings, 1).typicalWidth;
    const std::vector<Recording> pieces =
        silences.empty() ? std::vector<Recording>() : PartedAt(run, silences, longestBridge);
    // Results of scans that were put in would otherwise pass for those of the file as it is; those of a pause, at the
    // end of the part before it, are no part of a run.
    if (notes && whole) {
        std::ptrdiff_t bridged = 0;
        for (const Recording& piece : pieces.empty() ? std::span(&run, 1) : std::span(pieces)) {
            const std::optional<Recording> recorded = RecordedPart(piece);
            bridged +=
                std::ranges::count((recorded ? *recorded : piece).chromatogram, leftOutScan, &formats::TicPoint::scan);
        }
        if (bridged > 0)
            notes->push_back(
                fmt::format("Scans left out of the file, bridged from the scans beside them: {}", bridged));
    }
    if (silences.empty())
        return DeconvolveWhole(run, settings, axis);
    std::vector<Component> components;
    // The user would otherwise take the run for one recorded without a break, and miss what eluted in the pause. A
    // part ends with the scans without points of the pause that follows it, and begins with one that has points.
    for (std::size_t i = 1; notes && i < pieces.size(); ++i) {
        const Recording& before = pieces[i - 1];
        std::size_t last = before.scans.size() - 1;
        while (last > 0 && before.scans[last].empty())
            --last;
        notes->push_back(
            fmt::format("Nothing recorded from {:.2f} to {:.2f} min, a pause: the parts before and after "
                        "were deconvolved as runs of their own",
                        before.chromatogram[last].retentionTime, pieces[i].chromatogram.front().retentionTime));
    }
    for (const Recording& piece : pieces) {
        for (Component& component : DeconvolveWhole(piece, settings, axis)) {
            component.description.number = static_cast<int>(components.size()) + 1;
            components.push_back(std::move(component));
        }
    }
    return components;
}

int RecommendCombinedScans(const Recording& recording, const Settings& settings, const MassAxis& axis) {
    const std::optional<Recording> part = RecordedPart(recording);
    const std::optional<Recording> whole = WithLeftOutScans(part ? *part : recording);
    return std::max(1, Signal(whole ? *whole : part ? *part : recording, axis, settings, 1).Oversampling(settings));
}

std::vector<Component> DeconvolveEachPolarity(const Recording& recording, const Settings& settings,
                                              const AxisOf& axisOf, std::vector<std::string>* notes) {
    if (!recording.IsOfSeveralPolarities())
        return Deconvolve(recording, settings, axisOf(recording), notes);
    std::vector<Component> components;
    for (const Recording& polarity : recording.ByPolarity()) {
        if (!HoldsChromatogram(polarity))
            continue;
        for (Component& component : Deconvolve(polarity, settings, axisOf(polarity), notes)) {
            component.polarity = polarity.polarities.front();
            components.push_back(std::move(component));
        }
    }
    std::ranges::stable_sort(components, {}, [](const Component& c) { return c.description.retentionTime; });
    int number = 0;
    for (Component& component : components)
        component.description.number = ++number;
    return components;
}

int RecommendCombinedScansOfEachPolarity(const Recording& recording, const Settings& settings, const AxisOf& axisOf) {
    if (!recording.IsOfSeveralPolarities())
        return RecommendCombinedScans(recording, settings, axisOf(recording));
    int fewest = std::numeric_limits<int>::max();
    for (const Recording& polarity : recording.ByPolarity()) {
        if (HoldsChromatogram(polarity))
            fewest = std::min(fewest, RecommendCombinedScans(polarity, settings, axisOf(polarity)));
    }
    return fewest == std::numeric_limits<int>::max() ? 1 : fewest;
}

}  // namespace zarnms::dravo
