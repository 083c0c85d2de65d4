#pragma once

namespace zarnms {

class SharedState;

/// Lets the user choose the comment tags shown with spectra. True when that changed, so that views need updating.
bool EditCommentFieldDisplay(SharedState& workbench);

}  // namespace zarnms
