#pragma once

#include <QString>

#include "common/options/program_options.h"

class QWidget;

// Opening pages in the user's browser. The profile's section "Web" may name other addresses than the usual ones.
namespace zarnms {

class Profile;
class SharedState;

enum class WebData { StructureKey, Spectrum };

/// Where structure keys are sent: the profile may name another host than the usual search engine.
QString WebSearchHost(const Profile& profile);

/// False, with the permission unchanged, when the dialog is cancelled. The dialog for structure keys names the host
/// that they go to; empty, the usual one.
bool EditWebPermission(QWidget* parent, WebData data, WebPermission& permission, const QString& searchHost = {});

/// Searches for the whole text or for its first block, if the user allows it.
void WebSearch(SharedState& workbench, const QString& text, bool whole);

/// Without an address in the profile, the program's own pages stand in.
void OpenWebsite(SharedState& workbench);
void OpenLibraryDownloads(SharedState& workbench);

}  // namespace zarnms
