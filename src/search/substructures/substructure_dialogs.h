#pragma once

// What a hit list tells about structures.
namespace zarnms {

class CHitsCB;
class SharedState;

/// After a search by spectrum: the likely weight, halogens and substructures of the unknown.
void ShowSubstructureIdentification(SharedState& workbench, const CHitsCB& hits);

/// Lets the user choose which substructures that dialog reports. True when the engine's table was changed.
bool CustomizeSubstructures(SharedState& workbench);

/// After a search by structure: the groups of the searched structure beside those of each hit.
void ShowStructureSearchInfo(SharedState& workbench, const CHitsCB& hits);

}  // namespace zarnms
