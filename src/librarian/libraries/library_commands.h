#pragma once

#include <span>

// The Librarian's commands on user libraries, whole: with their questions and the choice of the library.
// Rows are those of the Spec List, ascending.
namespace zarnms {

class SharedState;
struct SpectrumLocator;

/// Whether "Delete from library" and "Move spectra to the library" can take the spectrum from where it is.
bool CanRemoveFromLibrary(SharedState& workbench, const SpectrumLocator& spectrum);
bool CanDeleteLibrary(SharedState& workbench);

void OnAddToLibrary(SharedState& workbench, std::span<const int> rows);
void OnMoveToLibrary(SharedState& workbench, std::span<const int> rows);
void OnDeleteFromLibrary(SharedState& workbench, std::span<const int> rows);
void OnCreateLibrary(SharedState& workbench);
void OnDeleteLibrary(SharedState& workbench);

}  // namespace zarnms
