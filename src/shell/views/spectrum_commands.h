#pragma once

#include <functional>
#include <vector>

#include "common/spectrum/spectrum.h"
#include "shell/commands/command_set.h"
#include "shell/commands/menu.h"

namespace zarnms {

class CLibraryList;
class CZarnmsDocument;
enum class SearchKind : std::int32_t;

/// The spectra on which a view's commands act.
struct SpectrumSelection {
    /// The one with the focus, with its structure and texts; empty when there is none.
    std::function<CSpectrum()> current;

    /// All that are selected, top to bottom, and a cheap test for any. A view of one spectrum leaves both out.
    std::function<std::vector<SpectrumLocator>()> selected;
    std::function<bool()> any;
};

/// Binds what every view of spectra offers alike: Copy, export, both searches, Send To (Spec List, comparison,
/// interpreter, structure editors), Find name and Copy Structure. A view binds again what it does differently; its
/// context menu decides which of them the user sees there.
void BindSpectrumCommands(CommandSet& commands, CZarnmsDocument& document, SpectrumSelection selection);

/// The "Send To" submenu with every target. The document adds the user's structure editors.
MenuItem SendToMenu();

/// The "Copy Plot" submenu.
MenuItem CopyPlotMenu();

/// Library Search of the selection as the menus of hits and of run results spell it, with a blank at the end that the
/// menus of spectra and of the Spec List lack.
MenuItem SearchRowsItem();

/// Whether at least one library is chosen for that kind of search.
bool HasLibrariesForSearch(const CLibraryList& libraries, SearchKind kind);

}  // namespace zarnms
