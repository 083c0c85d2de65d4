#pragma once

#include <QString>

#include <optional>

#include "common/options/library_search_options.h"
#include "common/options/program_mode.h"

class QWidget;

namespace zarnms {

class SharedState;

/// What the main window's title says of the mode.
QString ModeSuffix(ProgramMode mode);

/// The nearest type of search that the mode offers.
SearchType SearchTypeInMode(SearchType type, ProgramMode mode);

/// Choosing makes sense with libraries of both kinds, unless the profile allows it anyway.
bool CanSelectSpectrumType(SharedState& workbench);

/// Nothing when the dialog is cancelled.
[[nodiscard]] std::optional<ProgramMode> ChooseProgramMode(QWidget* parent, ProgramMode current);

}  // namespace zarnms
