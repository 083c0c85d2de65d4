#pragma once

#include <span>

// The Librarian's commands on user libraries, whole: with their questions and the choice of the library.
// Rows are those of the Spec List, ascending.
namespace zarnms {

class Workbench;
struct SpectrumLocator;

/// Whether "Delete from library" and "Move spectra to the library" can take the spectrum from where it is.
bool CanRemoveFromLibrary(Workbench& workbench, const SpectrumLocator& spectrum);
bool CanDeleteLibrary(Workbench& workbench);

void OnAddToLibrary(Workbench& workbench, std::span<const int> rows);
void OnMoveToLibrary(Workbench& workbench, std::span<const int> rows);
void OnDeleteFromLibrary(Workbench& workbench, std::span<const int> rows);
void OnCreateLibrary(Workbench& workbench);
void OnDeleteLibrary(Workbench& workbench);

}  // namespace zarnms
