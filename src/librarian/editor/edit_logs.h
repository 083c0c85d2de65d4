#pragma once

// The logs in the work folder in which reviewers of the reference library note what they want changed. Both pass over
// a null or empty spectrum, and one without a registry number.
namespace zarnms {

class CSpectrum;
class SharedState;

/// Asks for a comment and appends it to "specedit.txt".
void LogSpectrumComment(SharedState& workbench, const CSpectrum* spectrum);

/// Asks what is to be changed and appends it to the evaluator's own log.
void LogSpectrumEdit(SharedState& workbench, const CSpectrum* spectrum);

}  // namespace zarnms
