#pragma once

// What a hit list tells about structures.
namespace zarnms {

class CHitsCB;
class Workbench;

/// After a search by spectrum: the likely weight, halogens and substructures of the unknown.
void ShowSubstructureIdentification(Workbench& workbench, const CHitsCB& hits);

/// Lets the user choose which substructures that dialog reports. True when the engine's table was changed.
bool CustomizeSubstructures(Workbench& workbench);

/// After a search by structure: the groups of the searched structure beside those of each hit.
void ShowStructureSearchInfo(Workbench& workbench, const CHitsCB& hits);

}  // namespace zarnms
