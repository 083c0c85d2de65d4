#pragma once

#include <span>

#include "common/spectrum/spectrum_locator.h"

namespace zarnms {

class SharedState;

/// Asks for a file and writes the spectra, or their structures, in the format that its extension names. An existing
/// file changes only when all has been written. The user is told of a failure and of spectra that were left out.
void ExportSpectra(SharedState& workbench, std::span<const SpectrumLocator> spectra);

}  // namespace zarnms
