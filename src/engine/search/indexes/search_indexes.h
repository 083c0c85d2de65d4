#pragma once

#include "engine/library/index.h"

// The files behind the spectrum searches. Each of the last three is made from one of the first two.
namespace zarnms::engine {

/// `PeakTable` of either kind.
extern const IndexDefinition nominalPeakIndex;
extern const IndexDefinition exactPeakIndex;
/// `PeakColumns` by m/z, and by neutral loss.
extern const IndexDefinition mzColumnIndex;
extern const IndexDefinition lossColumnIndex;
/// `IonLists`.
extern const IndexDefinition ionListIndex;
/// The exact peaks weighed for the MS/MS search, which `PeakTable` adds to those of `exactPeakIndex`.
extern const IndexDefinition weighedPeakIndex;

}  // namespace zarnms::engine
