#pragma once

#include "common/engine_client/spectrum_files.h"

namespace zarnms {

/// `ExportSpectrum` into the file `aside`, which is to replace `path` later. A failure is reported as one of `path`.
[[nodiscard]] bool ExportSpectrumAside(const CLibraryList& libraries, const CSpectrum& spectrum, bool withTexts,
                                       const QString& aside, const QString& path, ExportType type);

enum class StructureExport { Written, WithoutStructure, Failed };

/// `ExportSpectrumAside` into a file of structures, of a spectrum that may have been read without its molecule. A
/// structure that a user store holds is copied from there without being read first; the others are read, as a
/// spectrum read with its molecule would have them. `Failed` has been reported.
[[nodiscard]] StructureExport ExportStructureAside(const CLibraryList& libraries, CSpectrum& spectrum,
                                                   const QString& aside, const QString& path, ExportType type);

}  // namespace zarnms
