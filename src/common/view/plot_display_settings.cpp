/*
 * Stores how a pair of stacked spectra is scaled along the mass axis and works out the range that
 * both plots show. Each spectrum first gets a range of its own, by m/z or by neutral loss, and the
 * scale mode then decides which horizontal limits the two share. The range dialog starts from a
 * copy of the choices and hands it back through AcceptRangeChoice.
 */
#include "common/view/plot_display_settings.h"

#include <algorithm>

#include "common/spectrum/plot_range.h"
#include "common/spectrum/spectrum.h"
#include "platform/setting.h"

namespace zarnms {
namespace {

// A spectrum with nothing but annotated peaks still counts as having peaks and may set the scale.
bool HasPeaks(const CSpectrum& spectrum) {
    return !spectrum->peaks.empty() || !spectrum->annotatedPeaks.empty();
}

PlotRange OwnRange(const CSpectrum& spectrum, bool neutralLoss, const LossAnchor& anchor, int threshold) {
    if (!neutralLoss) {
        return GetPlotRange(spectrum, threshold);
    }
    // With the default anchor no mass is passed on, so a mass left in `anchor` has no effect.
    return GetLossPlotRange(spectrum, threshold, anchor.useDefault ? std::nullopt : std::optional(anchor.mass));
}

}  // namespace

void CPlotDisplaySettings::VisitSettings(const SettingVisitor& visit) {
    visit(Setting{"Neutral Loss", neutralLoss});
    visit(Setting{"Scale", scaleMode}.Default(ScaleMode::Both).Within(ScaleMode::Upper, ScaleMode::Fixed));
    visit(Setting{"Min mz", minMz}.Within(0, highestStoredMz));
    visit(Setting{"Max mz", maxMz}.Default(1000).Within(0, highestStoredMz));
    visit(Setting{"Default Search Anchor", searchAnchor.useDefault});
    visit(Setting{"Search Anchor", searchAnchor.mass}.Within(0, highestStoredMz));
    visit(Setting{"Default Hit Anchor", hitAnchor.useDefault});
    visit(Setting{"Hit Anchor", hitAnchor.mass}.Within(0, highestStoredMz));
    visit(Setting{"Max Loss", maxLoss}.Default(70).Within(0, highestStoredMz));
    visit(Setting{"mz", lossMargin}.Default(10).Within(0, highestStoredMz));
}

void CPlotDisplaySettings::Read(const Profile& profile, const QString& section) {
    LoadSettings(profile, section, *this);
    // The range dialog stores a fixed range in order and with width. One from a damaged profile that has no width
    // would stand every peak at one place, and is not kept.
    if (minMz > maxMz) {
        std::swap(minMz, maxMz);
    } else if (minMz == maxMz) {
        const CPlotDisplaySettings defaults;
        minMz = defaults.minMz;
        maxMz = defaults.maxMz;
    }
    // Overrides whatever was loaded for these two flags: the stored anchor masses are kept, but
    // are not in use after a read.
    searchAnchor.useDefault = hitAnchor.useDefault = true;
}

void CPlotDisplaySettings::Write(Profile& profile, const QString& section) const {
    SaveSettings(profile, section, *this);
}

void CPlotDisplaySettings::GetPlotRanges(PlotRange& upper, PlotRange& lower, const CSpectrum& upperSpectrum,
                                         const CSpectrum& lowerSpectrum, int upperThreshold, int lowerThreshold) const {
    // Needed even for a fixed scale, because only xMin and xMax are replaced below and the rest of
    // each range stays that of its own spectrum.
    upper = OwnRange(upperSpectrum, neutralLoss, searchAnchor, upperThreshold);
    lower = OwnRange(lowerSpectrum, neutralLoss, hitAnchor, lowerThreshold);
    const auto showInBoth = [&](int low, int high) {
        upper.xMin = lower.xMin = low;
        upper.xMax = lower.xMax = high;
    };

    if (scaleMode == ScaleMode::Fixed) {
        // Losses lie below zero on this axis: a `maxLoss` of 70 and a margin of 10 give -70 to 10.
        showInBoth(neutralLoss ? -maxLoss : minMz, neutralLoss ? lossMargin : maxMz);
    } else if (!HasPeaks(lowerSpectrum) || (scaleMode == ScaleMode::Upper && HasPeaks(upperSpectrum))) {
        // An empty spectrum never sets the scale while the other has peaks, whatever the mode. If
        // both are empty, the upper range serves.
        showInBoth(upper.xMin, upper.xMax);
    } else if (!HasPeaks(upperSpectrum) || scaleMode == ScaleMode::Lower) {
        showInBoth(lower.xMin, lower.xMax);
    } else {
        // Ranges of 40 to 200 and 50 to 350 give 40 to 350 in both plots.
        showInBoth(std::min(upper.xMin, lower.xMin), std::max(upper.xMax, lower.xMax));
    }
}

RangeChoice CPlotDisplaySettings::StartRangeChoice(int shownMinMz, int shownMaxMz) const {
    RangeChoice choice = *this;
    const bool useShown = shownMinMz >= 1 && shownMaxMz >= 1;
    // A shown limit below 1, as in a loss plot, makes the stored range the start. `minmax` returns
    // references, here to the parameters or to this record and not to `choice`, so the first
    // assignment cannot spoil the second.
    std::tie(choice.minMz, choice.maxMz) = useShown ? std::minmax(shownMinMz, shownMaxMz) : std::minmax(minMz, maxMz);
    return choice;
}

void CPlotDisplaySettings::AcceptRangeChoice(const RangeChoice& choice) {
    // Assigns only the base part, so settings outside RangeChoice keep their values.
    RangeChoice::operator=(choice);
    if (minMz > maxMz) {
        std::swap(minMz, maxMz);
    }
    searchAnchor.useDefault = hitAnchor.useDefault = true;
}

}  // namespace zarnms
