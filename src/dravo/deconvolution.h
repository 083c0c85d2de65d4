#pragma once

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
};

/// The components of a run in order of time, numbered from 1, each with a scan of its own. Uses all cores.
std::vector<Component> Deconvolve(const Recording& recording, const Settings& settings, const MassAxis& axis = {});

/// How many scans to combine so that the run's typical peak is as wide as `settings` expects it.
int RecommendCombinedScans(const Recording& recording, const Settings& settings, const MassAxis& axis = {});

}  // namespace zarnms::dravo
