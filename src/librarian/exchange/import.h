#pragma once

#include <QString>

#include <optional>

#include "common/options/program_options.h"

// Spectra and structures from files and from the clipboard into the Spec List. The user is told of every failure.
namespace zarnms {

class CSpectrum;
class SharedState;

struct ImportRequest {
    /// A MOL, SD or KCF file.
    bool structureFile = false;
    /// Takes every spectrum without asking which. Of a structure file it takes the first, once the user has named it.
    bool withoutDialog = false;
    /// Where the user chooses among spectra, the import options decide instead.
    SpecListMode mode = SpecListMode::Prepend;
    /// Searches what was imported when the search option "Automatic" is on.
    bool automaticSearch = true;
    /// The file holds what the clipboard held, and is named to nobody: the user chose no file.
    bool fromClipboard = false;
};

/// Puts the file's spectra at the top of the Spec List, in their order, and returns how many. Nothing when the user
/// did not confirm the single structure. The records of an SD file keep their structures also when it is not asked
/// for as a structure file.
[[nodiscard]] std::optional<int> ImportSpectraFile(SharedState& workbench, const QString& path,
                                                   const ImportRequest& request);

/// File > Open.
void OnFileImport(SharedState& workbench);

/// Adds the clipboard's structure as a spectrum without peaks, once the user has named it.
void InsertClipboardStructure(SharedState& workbench);

enum class ClipboardStructureUse {
    /// Keeps the spectrum's formula and mass, and asks nothing.
    Attach,
    /// Asks for a name, and takes formula and mass from the structure.
    NewCompound,
};

/// Makes `spectrum` a new spectrum, held by the program, that has the clipboard's structure. False, with the spectrum
/// unchanged, when there is none, the user cancels or the engine refuses the spectrum.
[[nodiscard]] bool AttachClipboardStructure(SharedState& workbench, CSpectrum& spectrum,
                                            ClipboardStructureUse use = ClipboardStructureUse::Attach);

/// Imports the clipboard's text as a file of spectra.
void InsertClipboardSpectra(SharedState& workbench);
bool CanInsertClipboardSpectra();

}  // namespace zarnms
