// Which rows are visible.

#include <algorithm>

#include "deconv/model/results_settings.h"
#include "deconv/model/table/result_table.h"

namespace zarnms {
namespace {

/// What the background filter also asks for.
constexpr double minSignalToNoise = 10;

/// Keeps a row on the edge of a window whose bounds have been through a logarithm or a root.
constexpr double abundanceSlack = 1e-8;

/// The signal with which a spectrum stays in the list though its score is too low: it may be a true unknown.
struct QualityPreset {
    double maxBackground;
    double minPurity;
    double minMaxToMedian;
    double minIsotopeProfile;
    double minSignalToNoise;
};

/// By filter type; the further type lets no signal make up for the score.
constexpr QualityPreset qualityPresets[] = {{75, 25, 10, 0.6, 10}, {50, 50, 20, 0.9, 15}};

// Each limit has to be met, and a value equal to its limit passes. With type 0 a row of background
// 75 and purity 25 is within the first two limits; with type 1 it fails at once, since 75 is above
// 50. A type outside the table gives false, so that the score alone decides.
bool HasGoodSignal(const MsmsResultRow& row, int filterType) {
    if (filterType < 0 || filterType >= std::ssize(qualityPresets))
        return false;
    const QualityPreset& least = qualityPresets[filterType];
    return row.background <= least.maxBackground && row.purity >= least.minPurity &&
           row.max2Med >= least.minMaxToMedian && row.isoProfile >= least.minIsotopeProfile &&
           row.signalToNoise >= least.minSignalToNoise;
}

// Works out its thresholds once, when it is made, and then judges one row after another without
// changing anything. It keeps a reference to the settings, so it must not outlive them.
class RowFilter {
public:
    RowFilter(const DravoResultsSettings& settings, DravoResultKind kind, const std::optional<FilterWindow>& window)
        : settings(settings), window(window), groupView(settings.GroupView(kind)) {}

    bool Passes(const EiResultRow& row) const {
        // Rows that were merged under another head are hidden whatever their score. The score
        // limit counts steps up from 0, and a score equal to it passes. The minimum abundance is
        // not tested here.
        return row.groupHead && row.score >= settings.eiScoreFilter * scoreStep && StandsOut(row) && IsInWindow(row);
    }

    bool Passes(const MsmsResultRow& row) const {
        if ((settings.bestHitsOnly && !row.bestHit) ||
            (settings.identifiedOnly && row.name.startsWith(MsmsResultRow::noIdPrefix)))
            return false;
        // The first threshold in the list means that the background is not filtered, and then the
        // signal-to-noise ratio is not asked for either.
        const bool backgroundFiltered = maxBackground != backgroundThresholds.front();
        if (backgroundFiltered && (row.background > maxBackground || row.signalToNoise < minSignalToNoise))
            return false;
        // Here the setting counts steps down from the ceiling, unlike for EI rows, so a higher
        // setting lets more through. The better of the two scores counts: 300 and 500 are judged
        // as 500.
        const bool lowScore =
            std::max(row.unfilteredScore, row.hybridScore) < scoreCeiling - settings.scoreFilter * scoreStep;
        if (settings.scoreFiltering && lowScore && !HasGoodSignal(row, settings.filterType))
            return false;
        // A window takes the place of the minimum abundance: when there is one, only its own
        // bounds apply.
        return StandsOut(row) &&
               (window ? IsInWindow(row) : ShownAbundance(row, groupView) + abundanceSlack >= minAbundance);
    }

private:
    // A threshold of 0 turns the test off. Otherwise a row has to exceed it; an equal value is
    // hidden.
    bool StandsOut(const ResultRow& row) const { return minMaxToMedian == 0 || row.max2Med > minMaxToMedian; }

    bool IsInWindow(const auto& row) const {
        if (!window)
            return true;
        // The window is compared with the values as the current view shows them, which depend on
        // `groupView`. Both time bounds are inclusive and exact; only the abundance gets the
        // slack.
        const double time = ShownTime(row, groupView);
        const double abundance = ShownAbundance(row, groupView);
        return time >= window->time.low && time <= window->time.high &&
               abundance + abundanceSlack >= window->abundance.low &&
               abundance - abundanceSlack <= window->abundance.high;
    }

    // Has to stay the first member: the thresholds below are initialised from it, in the order of
    // declaration.
    const DravoResultsSettings& settings;
    std::optional<FilterWindow> window;
    bool groupView;
    double maxBackground = settings.BackgroundThreshold();
    double minMaxToMedian = settings.MaxToMedianThreshold();
    double minAbundance = settings.GetAbThreshold();
};

}  // namespace

int DeconvResultTable::ApplyFilters(const DravoResultsSettings& settings, int selected,
                                    const std::optional<FilterWindow>& window) {
    // `selected` is a place among the rows visible now, so it is turned into a row before the
    // flags change, and back into a place once the visible rows are listed anew.
    const int selectedRow = RowOfVisibleIndex(selected);
    const RowFilter filter(settings, set.kind, window);
    WithRows(*this, [&](auto& rows) {
        for (auto& row : rows)
            row.hidden = !filter.Passes(row);
    });
    FilterBySelectedScans();
    return std::max(VisibleIndexOfRow(selectedRow), 0);
}

// Narrows the table to the scans of the given visible rows; indexes without a row are passed over.
// It only hides more: rows that are already hidden stay so until `ApplyFilters` sets the flags
// afresh.
void DeconvResultTable::ShowSelected(const std::vector<int>& indexes) {
    selectedScans.clear();
    for (const int index : indexes) {
        if (const ResultRow* row = Row(index))
            selectedScans.push_back(row->scan);
    }
    std::ranges::sort(selectedScans);
    FilterBySelectedScans();
}

// Needs `selectedScans` in ascending order for the binary search. The visible rows are listed anew
// even without selected scans, because `ApplyFilters` relies on this for its own changes.
void DeconvResultTable::FilterBySelectedScans() {
    if (HasSelectedScans()) {
        WithRows(*this, [&](auto& rows) {
            for (ResultRow& row : rows)
                row.hidden = row.hidden || !std::ranges::binary_search(selectedScans, row.scan);
        });
    }
    ListVisibleRows();
}

bool DeconvResultTable::IsInSourceHit(int index, const DravoResultsSettings& settings) const {
    const MsmsResultRow* row = MsmsRow(index);
    const int threshold = settings.highlight * scoreStep;
    // Both comparisons are strict: with a threshold of 500, scores of 400 and 600 (unfiltered)
    // count, but 500 in either place does not. A threshold of 0 turns the test off.
    return row && set.kind == DravoResultKind::Tandem && threshold > 0 && row->score < threshold &&
           row->unfilteredScore > threshold;
}

}  // namespace zarnms
