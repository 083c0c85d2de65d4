#include "search/hits/hit_list_pane.h"

#include "search/hits/hit_list_document.h"
#include "search/hits/hit_views.h"
#include "shell/commands/command.h"
#include "shell/views/spectrum_commands.h"

namespace zarnms {
namespace {

Menu HitMenu() {
    using enum Command;
    return {SearchSelected,
            SearchSelectedStructures,
            Separator(),
            Copy,
            SelectAll,
            CopyRows,
            CopyStructure,
            Separator(),
            SendToMenu(),
            ExportSpectra,
            ExportRows,
            Separator(),
            CloseAllReplicates,
            ShowDatabases,
            ComparePane,
            Separator(),
            Print,
            PrintPreview,
            Separator(),
            Properties};
}

}  // namespace

CSeekerListsTabsWnd::CSeekerListsTabsWnd(HitListDocument& document)
    : CSeekerListsTabsWnd(document, new CHitsNamesView(document, document.Hits())) {}

CSeekerListsTabsWnd::CSeekerListsTabsWnd(HitListDocument& owner, CHitsNamesView* names)
    : CListTabsWnd(names, new CHitsStructsView(owner, owner.Hits(), *names)), document(owner) {
    SetCaption("Hit List");
    SetContextMenu(HitMenu());
    connect(this, &CListTabsWnd::MouseActivated, this, [this] { document.OnHitListActivate(); });

    const auto hasSelection = [this] { return HasSelection(); };
    BindSpectrumCommands(commands, document,
                         {.current = [this] { return CurrentSpectrum(); },
                          .selected = [names] { return names->SelectedSpectra(); },
                          .any = hasSelection});
    commands.Bind(Command::SendToCompare, [this, names] { document.SendHitsToCompare(names->SelectedSpectra()); })
        .EnabledWhen(hasSelection);
}

CSpectrum CSeekerListsTabsWnd::CurrentSpectrum() const {
    // Commands ask after every input, and as a rule the document has read the spectrum already.
    const CSpectrum& shown = *document.GetActiveSpectrum();
    if (document.Hits().Groups().GetHitAtRow(GetSelectedRow()) == shown->locator)
        return shown;
    return document.Hits().GetHitSpectrum(GetSelectedRow()).value_or(CSpectrum());
}

}  // namespace zarnms
