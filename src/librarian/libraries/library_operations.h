#pragma once

#include <QString>

#include <span>

// Changing user libraries from the Spec List, with every window kept right. Nothing is asked here: see
// library_commands.h. Rows are those of the Spec List, ascending. After a failure or Cancel, what was done stays done.
namespace zarnms {

class CLibraryList;
class SharedState;
struct SpectrumLocator;

/// Whether deleting takes the spectrum out of its library: one that is neither a reference library nor keeps
/// evaluations. A library that cannot be changed, such as one on a disk mounted read-only, is tried too, and then
/// says why it keeps the spectrum.
bool IsDeletable(const CLibraryList& libraries, const SpectrumLocator& spectrum);

void CopySpectraToLibrary(SharedState& workbench, std::span<const int> rows, const QString& target);

/// A spectrum leaves its library only once the target has it. Spectra of the reference libraries are only copied, and
/// so are those of a library that refuses a deletion, which is named with its reason once.
void MoveSpectraToLibrary(SharedState& workbench, std::span<const int> rows, const QString& target);

/// Passes over spectra that are not deletable, and those of a library that has refused a deletion. Those that the
/// program holds leave the list.
void DeleteSpectraFromLibrary(SharedState& workbench, std::span<const int> rows);

/// Deletes the library and every reference to it. An unknown name does nothing.
void RemoveLibrary(SharedState& workbench, const QString& name);

}  // namespace zarnms
