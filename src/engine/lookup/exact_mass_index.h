#pragma once

#include <vector>

#include "engine/constraints/mass_window.h"
#include "engine/library/index.h"
#include "engine/operation_progress.h"

namespace zarnms::engine {

extern const IndexDefinition exactMassIndex;

/// The ascending numbers of the spectra whose compound has its monoisotopic mass in the window or, with an
/// `isotopeCount` from 1 to 16, one of that many most abundant isotope peaks.
std::vector<int> FindByExactMass(const Library& library, const MassWindow& window, int isotopeCount = 0,
                                 Progress& progress = Progress::None());

}  // namespace zarnms::engine
