#pragma once

#include <functional>
#include <optional>

#include "engine/constraints/constraints.h"
#include "engine/library/index.h"
#include "engine/operation_progress.h"

namespace zarnms::engine {

/// The accurate peaks of a library by the neutral mass of their ions and of their losses, in a file for each polarity.
extern const IndexDefinition positivePeakIndex;
extern const IndexDefinition negativePeakIndex;
extern const IndexDefinition positiveLossIndex;
extern const IndexDefinition negativeLossIndex;

enum class AccuratePeakType : char { ExactMass = 'E', AccurateMz = 'A', AccurateLoss = 'D' };

/// A peak of the any-peaks search that is given by a window of neutral masses.
struct AccurateQueryPeak {
    AccuratePeakType type = AccuratePeakType::AccurateMz;
    MassWindow mass;
    /// In percent of the base peak.
    IntRange abundance{0, 100};
    /// Of the spectra to look at; nothing for all.
    std::optional<formats::Polarity> polarity{};
};

/// Visits a spectrum once for each of its accurate peaks that fits.
void ForEachWithAccuratePeak(const Library& library, const AccurateQueryPeak& peak,
                             const std::function<void(int number)>& visit, Progress& progress);

}  // namespace zarnms::engine
