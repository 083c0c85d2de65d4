#pragma once

// The commands that let the user choose libraries and build one kind of index for them anew.
namespace zarnms {

class Workbench;

void ReindexExactMass(Workbench& workbench);
void ReindexAccurateMz(Workbench& workbench);
void ReindexHybridSearch(Workbench& workbench);
void ReindexInchiKey(Workbench& workbench);
void ReindexDerivatives(Workbench& workbench);
void ReindexRetentionIndex(Workbench& workbench);

}  // namespace zarnms
