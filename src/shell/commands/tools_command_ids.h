#pragma once

#include "shell/commands/command_id.h"

// The Tools menu: estimates, the programs it starts, and the upkeep of libraries and their indexes.
namespace zarnms::cmd {

inline constexpr Command startInterpreter{67};
inline constexpr Command startDravo{68};
inline constexpr Command estimateMw{69};
inline constexpr Command estimateMwFromHits{70};
inline constexpr Command estimateChlorineBromine{71};
inline constexpr Command substructureIdentification{72};
inline constexpr Command structureSearchInfo{73};
inline constexpr Command updateLibraryList{74};
inline constexpr Command rebuildStructureDatabases{75};
inline constexpr Command reindexExactMass{76};
inline constexpr Command reindexRetentionIndex{77};
inline constexpr Command reindexAccurateMz{78};
inline constexpr Command reindexHybridSearch{79};
inline constexpr Command reindexInchiKey{80};
inline constexpr Command reindexDerivatives{81};

}  // namespace zarnms::cmd
