#pragma once

class QWidget;

// The dialogs that come before a run. Each returns true, with the user's choices in the settings, when the run is to
// start, and otherwise leaves the settings alone. A choice of libraries takes effect at once.
namespace zarnms {

class CLibraryList;
class CSearchEngine;
struct CompanionPrograms;
enum class DravoResultKind;
struct DravoResultsSettings;

enum class Resolution { Low, High };

/// For a calibration, `settings.calibrationFile` becomes the file to write.
/// The library choice goes into `libraries` at once.
bool SetUpEiRun(QWidget* parent, CLibraryList& libraries, const CompanionPrograms& companions,
                DravoResultsSettings& settings, Resolution resolution);

/// The tolerances go into the engine's search options.
bool SetUpTandemRun(QWidget* parent, CSearchEngine& engine, DravoResultsSettings& settings, DravoResultKind kind);

}  // namespace zarnms
