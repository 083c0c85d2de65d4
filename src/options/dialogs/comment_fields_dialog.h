#pragma once

namespace zarnms {

class Workbench;

/// Lets the user choose the comment tags shown with spectra. True when that changed, so that views need updating.
bool EditCommentFieldDisplay(Workbench& workbench);

}  // namespace zarnms
