#pragma once

#include <QString>

#include <optional>
#include <span>
#include <vector>

#include "common/engine_client/estimates.h"

// What a hit list yields for logs, printouts and estimates. All of it is about the shown groups, in the order shown.
namespace zarnms {

class CHitsCB;

struct LogStyle {
    /// Greek letters are spelled out; otherwise names stand in their stored form.
    bool namesThroughEngine = false;
    bool withRi = false;
};

/// The query and the first hits, a line each. Nothing unless the list is of a library search.
[[nodiscard]] std::optional<QString> FormatLogText(const CHitsCB& hits, LogStyle style);

/// Adds that text to a file of the work folder. False when there is no text or the file cannot be written; in that
/// case `whyNot`, when given, gets the system's reason.
[[nodiscard]] bool WriteLogText(const CHitsCB& hits, const QString& fileName, LogStyle style,
                                QString* whyNot = nullptr);

/// The heading of a hit in a printed report; empty for a group that is not shown.
QString FormatReportHit(const CHitsCB& hits, int groupIndex);

struct HitReportItem {
    CSpectrum spectrum;
    QString heading;
};

/// What a report of the chosen groups prints. Only a library search has a query to include. Hits whose records are
/// damaged are left out, and told of once.
std::vector<HitReportItem> CollectReportItems(const CHitsCB& hits, std::span<const int> groupIndexes,
                                              bool includeQuery);

struct HeadName {
    /// In stored form.
    QString name;
    SpectrumLocator locator;
};
std::vector<HeadName> CollectHeadNames(const CHitsCB& hits);

HitArrays CollectHitArrays(const CHitsCB& hits);

/// The molecular weights that the hits suggest for the query, the likeliest first; empty when they suggest none. For a
/// tandem query, whose fragments hold no molecular ion, the hits' own weights.
std::vector<WeightCandidate> EstimateMwFromHits(const CHitsCB& hits);

/// From the substructure most surely absent from the query to that most surely present; empty on failure.
std::vector<SubstructureProbability> GetSubstructureProbabilities(const CHitsCB& hits);

}  // namespace zarnms
