#pragma once

class QWidget;

// The dialogs for what a hit list shows. Each returns true when the user confirmed it, and changes nothing otherwise.
namespace zarnms {

class SharedState;
struct CMsMsHitFilter;
struct CShowDerivativeOptions;

/// The scores of a search by spectrum decide among collision energies, so the preferred one cannot be edited then.
bool RunHitListFilterDialog(QWidget* parent, CMsMsHitFilter& filter, bool isSpectrumSearchList);

bool EditDerivativeOptions(QWidget* parent, CShowDerivativeOptions& options);

/// Edits the engine's `settings.structureKey`.
bool EditReplicateOptions(SharedState& workbench);

}  // namespace zarnms
