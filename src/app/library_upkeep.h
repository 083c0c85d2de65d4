#pragma once

#include <QString>

#include <vector>

#include "common/libraries/library_list.h"

// The application's care for the installed libraries.
namespace zarnms {

class CSearchEngine;
class SharedState;

/// On a first start, when the profile names no library folder and the program folder holds no library, copies the
/// starter libraries and unknowns into the work folder and enters them in the profile. Files and libraries that are
/// there already, such as one the user made before the first start, stay beside them. Returns a file of unknowns to
/// begin with, or an empty text when this was no first start. Throws `Error` when copying fails.
QString InstallStarterFiles(SharedState& workbench, const QString& programFolder, const QString& workFolder);

/// Warns of the libraries that start-up found unusable, unless the user has asked not to hear of these again or the
/// run is unattended, and notes them as reported.
void ReportWrongLibraries(SharedState& workbench);

/// Adds the libraries made since the start to the list, and tells the user what was found: a new library is searched
/// only once it is included in the search options, and one that does not lie directly in the library folder is found
/// by nothing.
void UpdateLibraryList(CSearchEngine& engine);

/// Tells the user, unless the run is unattended, when libraries were found but the library search searches none of
/// them, as after a first start on libraries that the user made: its command would otherwise stay disabled without a
/// word of why.
void TellOfUnsearchedLibraries(SharedState& workbench);

/// What the user is told of libraries that the saved search orders included and that are no longer installed, under
/// their names or others: which searches lost each. Empty when none was lost.
QString DescribeLostLibraries(const std::vector<LostLibrary>& lost);
/// Tells it after the search orders were read from the profile or a configuration, an unattended run where its
/// messages go: the searches would otherwise go on without the libraries that the user chose for them. The profile
/// saved after keeps the orders without them, so each is told once.
void TellOfLostLibraries(SharedState& workbench);
/// Runs the builder of the structure search databases, with the main window hidden meanwhile.
void OnRebuildStructureDatabases(SharedState& workbench, const QString& programFolder);

}  // namespace zarnms
