#pragma once

#include "deconv/ui/dialogs/run_setup_dialogs.h"

// The dialogs behind the buttons of the run dialogs. Each changes its record only when it is closed with OK.
namespace zarnms {

struct CSearchOptions;

void EditDeconvolutionSettings(QWidget* parent, DravoResultsSettings& settings, Resolution resolution);
void EditRiSettings(QWidget* parent, DravoResultsSettings& settings);
void EditMassAccuracy(QWidget* parent, CSearchOptions& options);

}  // namespace zarnms
