#pragma once

#include <vector>

#include "common/engine_client/import_item.h"

// The dialog in which the user chooses among the entries of a file. Each function keeps only the chosen items, in
// their order, and gives false when the user cancels.
namespace zarnms {

class OpenedStructureFile;
class SharedState;
struct FileReadOptions;

/// Whether the entry has peaks that the intensity thresholds of `options` all take away. Asked of an entry that was
/// read without a peak.
bool ThresholdTakesEveryPeak(const QString& path, int number, const FileReadOptions& options);

/// Why a structure of a file cannot be taken, as the import and its preview tell it. A record holds at most 127 bonds,
/// so a structure that the file gives whole may be too large to keep.
inline constexpr const char* unreadableStructure =
    "its structure cannot be read, or has more than the 127 bonds that a "
    "record holds";

bool SelectSpectraToImport(SharedState& workbench, const QString& path, std::vector<ImportItem>& items);
/// `path` names an SD file whose records may carry spectra, which the preview then shows as the import options read
/// them, or is empty.
bool SelectStructuresToImport(SharedState& workbench, const OpenedStructureFile& file, const QString& path,
                              std::vector<ImportItem>& items);

}  // namespace zarnms
