#include "search/hits/hit_list_pane.h"

#include <QPlainTextEdit>

#include "search/hits/hit_list_document.h"
#include "search/hits/hit_views.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/commands/view_command_ids.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"
#include "shell/views/spectrum_commands.h"

namespace zarnms {
namespace {

class CDlgShowDb final : public Dialog {
public:
    CDlgShowDb(QWidget* parent, const QString& text) : Dialog(parent, "Databases") {
        auto* edit = new QPlainTextEdit(text);
        edit->setReadOnly(true);
        edit->setPlaceholderText("No other database is known to hold this compound.");
        SetContent(Column({edit}));
    }
};

// clang-format off
Menu HitMenu() {
    return {
        SearchRowsItem(), cmd::searchSelectedStructures,
        Separator(),
        cmd::copy, cmd::selectAll, cmd::copyRows, cmd::copyStructure,
        Separator(),
        SendToMenu(), cmd::findName, cmd::exportSpectra, cmd::exportRows,
        Separator(),
        cmd::closeAllReplicates, cmd::showDatabases, cmd::comparePane,
        Separator(),
        cmd::print, cmd::printPreview,
        Separator(),
        cmd::properties,
    };
}
// clang-format on

}  // namespace

CSeekerListsTabsWnd::CSeekerListsTabsWnd(HitListDocument& document)
    : CSeekerListsTabsWnd(document, new CHitsNamesView(document, document.Hits())) {}

CSeekerListsTabsWnd::CSeekerListsTabsWnd(HitListDocument& owner, CHitsNamesView* names)
    : CListTabsWnd(names, new CHitsStructsView(owner, owner.Hits(), *names)), document(owner) {
    SetCaption("Hit List");
    SetContextMenu(HitMenu());
    // A page or a file of hits would otherwise not say which unknown they are the hits of.
    for (DocumentView* view : std::initializer_list<DocumentView*>{&Names(), &Structures()})
        view->SetHeading([this] { return document.HitListHeading(); });
    connect(this, &CListTabsWnd::MouseActivated, this, [this] { document.OnHitListActivate(); });

    const auto hasSelection = [this] { return HasSelection(); };
    BindSpectrumCommands(commands, document,
                         {.current = [this] { return CurrentSpectrum(); },
                          .selected = [names] { return names->SelectedSpectra(); },
                          .any = hasSelection});
    commands.Bind(cmd::sendToCompare, [this, names] { document.SendHitsToCompare(names->SelectedSpectra()); })
        .EnabledWhen(hasSelection);
    // From either tab. It stays offered, as the list always offered it; the dialog says when no other database is
    // known to hold the compound.
    commands.Bind(cmd::showDatabases, [this] {
        if (document.Hits().Groups().HasRow(GetSelectedRow()))
            CDlgShowDb(window(), document.Hits().GetDatabasesText(GetSelectedRow())).Run();
    });
}

CSpectrum CSeekerListsTabsWnd::CurrentSpectrum() const {
    // Commands ask after every input, and as a rule the document has read the spectrum already.
    const CSpectrum& shown = *document.GetActiveSpectrum();
    if (document.Hits().Groups().GetHitAtRow(GetSelectedRow()) == shown->locator)
        return shown;
    return document.Hits().GetHitSpectrum(GetSelectedRow()).value_or(CSpectrum());
}

}  // namespace zarnms
