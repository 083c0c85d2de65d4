#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dravo/settings.h"
#include "dravo/signal/mass_axis.h"
#include "dravo/signal/recording.h"
#include "formats/elu.h"

namespace zarnms::dravo {

/// One compound of a run, with its spectrum freed of neighbours and background.
struct Component {
    /// The abundance is the area of all its ions, in intensity times seconds.
    formats::ComponentDescription description;
    /// At the apex, in the run's own units and in ascending m/z.
    std::vector<formats::ComponentPeak> peaks;
    /// At half height.
    double widthInSeconds = 0;
    double modelMz = 0;
    /// Only in a run of several polarities.
    std::optional<formats::Polarity> polarity;
};

/// The components of a run in order of time, numbered from 1, each with a scan of its own. Where the run recorded
/// nothing for longer than the base of its typical peak, its parts are deconvolved apart (`PartedAt`), and `notes`,
/// unless null, is given a line for each such pause ("Nothing recorded from 21.05 to 22.58 min, a pause: the parts
/// before and after were deconvolved as runs of their own"), and one of the scans that the file leaves out, which are
/// bridged (`WithLeftOutScans`). Uses all cores.
std::vector<Component> Deconvolve(const Recording& recording, const Settings& settings, const MassAxis& axis = {},
                                  std::vector<std::string>* notes = nullptr);

/// How many scans to combine so that the run's typical peak is as wide as `settings` expects it.
int RecommendCombinedScans(const Recording& recording, const Settings& settings, const MassAxis& axis = {});

/// The channels in which to seek the ions of a recording.
using AxisOf = std::function<MassAxis(const Recording&)>;
inline MassAxis WholeMasses(const Recording&) {
    return {};
}

/// A spectrum of positive and negative ions is that of no compound, so each polarity of a run is deconvolved apart,
/// on the axis that its own scans call for. The components of all are in order of time and numbered from 1, and
/// each is marked with its polarity where the run has several.
std::vector<Component> DeconvolveEachPolarity(const Recording& recording, const Settings& settings,
                                              const AxisOf& axisOf = WholeMasses,
                                              std::vector<std::string>* notes = nullptr);

/// The fewest scans that any polarity of the run should have combined.
int RecommendCombinedScansOfEachPolarity(const Recording& recording, const Settings& settings,
                                         const AxisOf& axisOf = WholeMasses);

}  // namespace zarnms::dravo
