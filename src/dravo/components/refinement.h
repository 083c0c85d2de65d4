#pragma once

#include <span>
#include <vector>

#include "dravo/components/extraction.h"

namespace zarnms::dravo {

/// Whether the spectrum is strong enough, and has enough certain ions, to be reported.
bool IsCredible(const Extraction& extraction, const Settings& settings);

/// The models for the next round: each credible one with the curve that its ions follow, and the pieces into which a
/// tailing or overloaded peak fell joined again. `typicalWidth` is that of the run's peaks.
std::vector<Model> Refined(const IonTraces& traces, std::span<const Model> models,
                           std::span<const Extraction> extractions, double typicalWidth, const Settings& settings);

}  // namespace zarnms::dravo
