#pragma once

#include <QString>

// Other people's programs, started when they are installed in the program folder or on the PATH.
// Each operation tells the user when its program is missing.
namespace zarnms {

class CLibraryList;
class CSpectrum;

/// Starts the spectrum interpreter "vantrel", with a file of the spectrum as its argument when one is given.
/// Its files are written to the work folder.
[[nodiscard]] bool SendToInterpreter(const QString& workFolder, const CLibraryList& libraries,
                                     const CSpectrum* spectrum);

/// Whether "vantrel" is in the program folder or on the PATH.
bool IsInterpreterInstalled();

/// Ends the interpreters that this run has started.
void QuitInterpreter();

/// Starts the interactive deconvolution program "dravo".
[[nodiscard]] bool RunUpDravo();

}  // namespace zarnms
