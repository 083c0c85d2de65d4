#pragma once

#include <QString>

#include "common/options/program_options.h"

class QWidget;

// Opening pages in the user's browser. The profile's section "Web" may name other addresses than the usual ones.
namespace zarnms {

class SharedState;

enum class WebData { StructureKey, Spectrum };

/// False, with the permission unchanged, when the dialog is cancelled.
bool EditWebPermission(QWidget* parent, WebData data, WebPermission& permission);

/// Searches for the whole text or for its first block, if the user allows it.
void WebSearch(SharedState& workbench, const QString& text, bool whole);

/// Without an address in the profile, the program's own pages stand in.
void OpenWebsite(SharedState& workbench);
void OpenLibraryDownloads(SharedState& workbench);

}  // namespace zarnms
