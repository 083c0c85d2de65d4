#pragma once

#include <memory>

#include "engine/constraints/constraints.h"
#include "engine/operation_progress.h"

namespace zarnms::engine {

class Library;

/// Constraints made ready for one library. It answers from the catalogue and from indexes, of which it opens only
/// those it needs, and never reads a spectrum. Valid until the library changes.
class ConstraintFilter {
public:
    ConstraintFilter(Constraints constraints, const Library& library, Progress& progress = Progress::None());
    ConstraintFilter(ConstraintFilter&&) noexcept;
    ~ConstraintFilter();

    /// False also for a number that is not in the library. Any number of threads may ask at once.
    bool Accepts(int number) const;

private:
    class Tests;
    std::unique_ptr<const Tests> tests;
};

}  // namespace zarnms::engine
