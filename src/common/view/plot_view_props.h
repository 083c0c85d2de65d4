#pragma once

#include "common/view/any_view_prop.h"
#include "common/view/peak_colors.h"

namespace zarnms {

/// What the label of a peak shows.
struct LabelOptions {
    bool mz = true;
    /// The name part of the annotation: a formula or an ion such as y5.
    bool name = false;
    /// The value part of the annotation: as a rule a loss.
    bool value = false;

    bool operator==(const LabelOptions&) const = default;
};

/// How a view draws and labels peaks.
struct PeakOptions {
    bool limitOn = false;
    /// Percent of the base peak that a peak must exceed to be labelled while `limitOn` is set.
    int threshold = 0;
    int width = 2;
    LabelOptions labels;

    /// The threshold as a `PlotRange` carries it: -1 for none.
    int LabelThreshold() const { return limitOn ? threshold : -1; }

    bool operator==(const PeakOptions&) const = default;
};

/// What the caption of a plot holds beside the name.
struct CaptionOptions {
    bool wrap = false;
    bool molecularWeight = false;
    bool casNumber = false;
    bool formula = false;

    bool operator==(const CaptionOptions&) const = default;
};

/// The plot of one spectrum.
class CSpectPlotViewProp : public CAnyViewProp {
public:
    CSpectPlotViewProp();

    void VisitSettings(const SettingVisitor& visit) override;
    std::vector<int> GetColorIndices() const override;
    PeakColorTable GetPeakColors() const;

    bool operator==(const CSpectPlotViewProp&) const = default;

    PeakOptions peaks;
    CaptionOptions caption;
    bool showStructure = true;
};

/// The head-to-tail, side-by-side, difference and subtraction views.
class CCompareResultViewProp : public CAnyViewProp {
public:
    CCompareResultViewProp();

    void VisitSettings(const SettingVisitor& visit) override;
    std::vector<int> GetColorIndices() const override;
    PeakColorTable GetCompareColors() const;

    bool operator==(const CCompareResultViewProp&) const = default;

    /// Of the pane's tabs, from 0: head to tail, side by side, difference and subtraction.
    static constexpr int lastTab = 3;

    PeakOptions peaks{.width = 1, .labels = {}};
    /// Whether the window that holds the record shows its compare pane.
    bool show = true;
    bool showStructure = true;
    bool independentZoom = false;
};

/// The list of plots of the comparison window.
class CCompareListProp : public CAnyViewProp {
public:
    CCompareListProp();

    void VisitSettings(const SettingVisitor& visit) override;
    std::vector<int> GetColorIndices() const override;
    PeakColorTable GetPeakColors() const;

    bool operator==(const CCompareListProp&) const = default;

    PeakOptions peaks;
    CaptionOptions caption;
    bool names = true;
    bool noStructure = false;
    int spectraOnPage = 3;
    /// Set while the list holds a hit list.
    bool fromHitList = true;
    /// The compare mode: the query with its first `hits` hits, or else the selected spectra.
    bool insertHitList = true;
    int hits = 3;
};

/// The score histogram.
class CHistogramViewProp : public CAnyViewProp {
public:
    CHistogramViewProp();

    void VisitSettings(const SettingVisitor& visit) override;

    bool operator==(const CHistogramViewProp&) const = default;

    int barWidth = 25;
    bool logarithmic = true;
    /// The score axis follows the hits; otherwise it runs from `maxScore` to `minScore`.
    bool automatic = true;
    int minScore = 0;
    int maxScore = 1000;
    bool showLibraries = true;
};

/// The structure view.
class CStructViewProp : public CAnyViewProp {
public:
    CStructViewProp();

    bool operator==(const CStructViewProp&) const = default;
};

enum class AxisScale { Linear, Log, Sqrt };

/// The chromatogram view.
class CDravoViewProp : public CAnyViewProp {
public:
    CDravoViewProp();

    void VisitSettings(const SettingVisitor& visit) override;
    /// Leaves out the in-source and hybrid colours unless `tandemResults` is set.
    std::vector<int> GetColorIndices() const override;

    bool operator==(const CDravoViewProp&) const = default;

    bool showTic = true;
    AxisScale abundanceAxis = AxisScale::Linear;
    AxisScale ticAxis = AxisScale::Linear;
    /// Not stored: the window sets it from its results before the record is edited.
    bool tandemResults = false;
};

}  // namespace zarnms
