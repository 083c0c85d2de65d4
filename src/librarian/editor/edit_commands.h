#pragma once

namespace zarnms {

class Workbench;

inline constexpr int newSpectrumRow = -1;

/// Opens the spectrum editor on a row of the Spec List, or on a new spectrum, and shows the outcome in every window.
void EditSpectrum(Workbench& workbench, int row);

/// Asks for a new evaluation of the row's spectrum and records it. Does nothing outside an evaluation library.
[[nodiscard]] bool ReplaceSpectrum(Workbench& workbench, int row);

}  // namespace zarnms
