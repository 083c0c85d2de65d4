#pragma once

// The commands that let the user choose libraries and build one kind of index for them anew.
namespace zarnms {

class SharedState;

void ReindexExactMass(SharedState& workbench);
void ReindexAccurateMz(SharedState& workbench);
void ReindexHybridSearch(SharedState& workbench);
void ReindexInchiKey(SharedState& workbench);
void ReindexDerivatives(SharedState& workbench);
void ReindexRetentionIndex(SharedState& workbench);

}  // namespace zarnms
