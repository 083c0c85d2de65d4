#pragma once

#include "common/engine_client/spectrum_files.h"

namespace zarnms {

/// `ExportSpectrum` into the file `aside`, which is to replace `path` later. A failure is reported as one of `path`.
[[nodiscard]] bool ExportSpectrumAside(const CLibraryList& libraries, const CSpectrum& spectrum, bool withTexts,
                                       const QString& aside, const QString& path, ExportType type);

}  // namespace zarnms
