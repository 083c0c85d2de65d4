#pragma once

#include "shell/shared_state.h"

class QObject;

namespace zarnms {

/// Paste into the Spec List takes what was copied last: the spectra copied or cut in the program, or the spectra that
/// the clipboard holds as text, which it imports as Insert Clipboard Spectra does. Text copied in another program
/// reaches only the clipboard, so that Ctrl+V would otherwise pass it over for spectra copied here long before.
class SpecListPaste {
public:
    /// Follows the clipboard while `context` lives.
    SpecListPaste(QObject& context, SharedState& workbench);

    bool CanPaste() const;
    void Paste() const;

private:
    bool ClipboardIsNewer() const;

    SharedState& workbench;
    /// The copy list as it was when the clipboard last changed. While the copy list is still so, the clipboard holds
    /// what was copied last.
    SharedState::Locators copiedBeforeClipboard;
};

}  // namespace zarnms
