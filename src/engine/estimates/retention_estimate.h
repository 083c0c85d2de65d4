#pragma once

#include <optional>
#include <string>

#include "chem/molecule.h"

namespace zarnms::engine {

struct RetentionEstimate {
    /// On a semi-standard non-polar column, on the n-alkane scale.
    double index = 0;
    /// The half-width of the 50% confidence interval.
    double deviation = 0;
    /// The class of compound that the deviation holds for; it says that the estimate is rough.
    std::string label;
};

/// A sum of group increments. Nothing for salts, mixtures, glycans and molecules with atoms that have no increment.
[[nodiscard]] std::optional<RetentionEstimate> RI_Estm(const chem::Molecule& molecule);

}  // namespace zarnms::engine
