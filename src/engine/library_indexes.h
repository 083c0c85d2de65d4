#pragma once

#include "engine/operation_progress.h"

namespace zarnms::engine {

class Library;

/// Builds every derived file that a library of this kind has.
void BuildAllIndexes(const Library& library, Progress& progress = Progress::None());

}  // namespace zarnms::engine
