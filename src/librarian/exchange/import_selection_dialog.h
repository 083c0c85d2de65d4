#pragma once

#include <vector>

#include "common/engine_client/import_item.h"

// The dialog in which the user chooses among the entries of a file. Each function keeps only the chosen items, in
// their order, and gives false when the user cancels.
namespace zarnms {

class OpenedStructureFile;
class SharedState;

bool SelectSpectraToImport(SharedState& workbench, const QString& path, std::vector<ImportItem>& items);
bool SelectStructuresToImport(SharedState& workbench, const OpenedStructureFile& file, std::vector<ImportItem>& items);

}  // namespace zarnms
