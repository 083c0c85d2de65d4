#include "librarian/spec_list/spec_list_paste.h"

#include "librarian/exchange/import.h"
#include "platform/progress.h"
#include "shell/structure_exchange.h"

namespace zarnms {

SpecListPaste::SpecListPaste(QObject& context, SharedState& workbench)
    : workbench(workbench), copiedBeforeClipboard(workbench.CopyList()) {
    WhenClipboardChanges(context, [this] { copiedBeforeClipboard = this->workbench.CopyList(); });
}

bool SpecListPaste::CanPaste() const {
    return !workbench.CopyList().empty() || CanInsertClipboardSpectra();
}

void SpecListPaste::Paste() const {
    if (ClipboardIsNewer())
        InsertClipboardSpectra(workbench);
    else
        workbench.SpecList().AddToSpecList(workbench.CopyList(), true);
    // A note that rows can be pasted back, as an import that replaced them leaves, is spent once they are.
    ShowStatus({});
}

bool SpecListPaste::ClipboardIsNewer() const {
    return CanInsertClipboardSpectra() &&
           (workbench.CopyList().empty() || workbench.CopyList() == copiedBeforeClipboard);
}

}  // namespace zarnms
