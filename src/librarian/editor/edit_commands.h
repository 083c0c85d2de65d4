#pragma once

namespace zarnms {

class SharedState;

inline constexpr int newSpectrumRow = -1;

/// Opens the spectrum editor on a row of the Spec List, or on a new spectrum, and shows the outcome in every window.
void EditSpectrum(SharedState& workbench, int row);

/// Asks for a new evaluation of the row's spectrum and records it. Outside an evaluation library it says so.
[[nodiscard]] bool ReplaceSpectrum(SharedState& workbench, int row);

}  // namespace zarnms
