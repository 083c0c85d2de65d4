/*
 * Runs the window that browses tandem spectra through a tree of precursors. The tree is built from
 * a text file and asks back for the description of a spectrum by its id; a change of the current
 * item reads that spectrum from the tandem library and shows it. The layout is shared with the
 * frame and carries the last selected spectrum from one session to the next.
 */
#include "search/msms/msms_document.h"

#include "base/files.h"
#include "common/engine_client/index_maintenance.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/spectrum_access.h"
#include "common/libraries/library_list.h"
#include "common/spectrum/tagged_fields.h"
#include "display/properties/edit_properties.h"
#include "platform/strings.h"
#include "shell/commands/help_command_ids.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/shared_state.h"
#include "shell/web.h"

namespace zarnms {
namespace {

// An id of 0 stands for no spectrum and is not looked up. An id that the library does not hold
// gives nothing either.
std::optional<CSpectrum> ReadTandemSpectrum(const CSearchEngine& engine, int id, ReadOptions options = {}) {
    const auto locator =
        id == 0 ? std::nullopt : FindSpectrumById(engine.Libraries(), CLibraryList::tandemLibraryName, id);
    return locator ? ReadSpectrum(engine, *locator, options) : std::nullopt;
}

// Without a readable file the tree is built from an empty text. A spectrum that cannot be read
// gets an empty description.
PrecursorTree LoadTree(const CSearchEngine& engine) {
    const auto describe = [&engine](int id) {
        const auto spectrum = ReadTandemSpectrum(engine, id, {.molecule = false});
        return spectrum ? DescribeMsnSpectrum((*spectrum)->taggedFields) : QString();
    };
    return {TryReadFile(ToPath(GetTandemTreePath(engine.Libraries()))).value_or(""), describe};
}

}  // namespace

CMSMSDoc::CMSMSDoc(SharedState& workbench)
    : LibraryBrowserDocument(workbench, WindowId::Msms),
      tree(LoadTree(workbench.Engine())),
      frame(std::make_unique<CMSMSFrame>(*this, layout, tree)) {
    frame->SpectrumPane().SetSpectrum(&current, false, layout.plot, layout.text);
    // Connected before the constructor sets the current item, so that restoring the last selection
    // shows its spectrum too.
    connect(frame->Tree().selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& item) {
                Show(ReadTandemSpectrum(Engine(), tree.SpectrumId(item), {.tellDamage = true}));
            });
    // The tandem libraries come from elsewhere, so only their window leads to them.
    commands.Bind(cmd::downloadLibraries, [&workbench] { OpenLibraryDownloads(workbench); });
    commands.Bind(cmd::properties, [this] {
        if (EditProperties(layout, frame->RequestForProperties()))
            frame->ApplyProperties();
    });
    // Must come before the selection below, which needs the `lastSelected` that is read here.
    ReloadSettings();
    frame->Tree().setCurrentIndex(tree.FindSpectrum(layout.lastSelected));
}

void CMSMSDoc::ReloadSettings() {
    layout.Read(workbench.UserProfile());
    frame->ApplyLayout();
}

// The frame's state and the current id go into the layout first, since `Write` would otherwise
// save the earlier values. The spectrum is kept by id, which `FindSpectrum` turns back into a tree
// item at the next start.
void CMSMSDoc::SaveSettings(Profile& profile) {
    frame->StoreLayout();
    layout.lastSelected = tree.SpectrumId(frame->Tree().currentIndex());
    layout.Write(profile);
}

}  // namespace zarnms
