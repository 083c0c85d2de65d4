#pragma once

#include "common/engine_client/spectrum_access.h"
#include "common/spectrum/spectrum.h"
#include "display/grid/list_tabs_window.h"
#include "librarian/spec_list/spec_list_paste.h"

namespace zarnms {

class CNamesView;

/// A pane that shows the Spec List. It follows every change of the list by itself, takes drops, and binds the commands
/// on its rows: those of `BindSpectrumCommands`, Cut, Erase, Paste and Insert Clipboard Structure.
///
/// Its window gives it a context menu, answers `GetListColumns(ColumnSet::SpecList)` and `OnSelectItem`, and calls
/// `SetHitsProperties` and then `Reload` once it can take those calls.
class CSpecListTabsWnd final : public CListTabsWnd {
    Q_OBJECT

public:
    /// How the pane selects the spectra that enter at the top of the list.
    enum class Added {
        /// The first of them.
        SelectFirst,
        /// All of them, the first current, so that the next search takes them all.
        SelectAll,
    };

    explicit CSpecListTabsWnd(CZarnmsDocument& document, Added added = Added::SelectFirst);

    /// Shows the list as it is now, with its first row selected.
    void Reload();

    /// Top to bottom.
    std::vector<SpectrumLocator> SelectedSpectra() const;

    /// Of the current row, with its structure and texts; empty when there is none or it cannot be read. Only
    /// `tellDamage` is taken of the options, for a row that the user has just chosen.
    CSpectrum CurrentSpectrum(ReadOptions options = {}) const;

private:
    CSpecListTabsWnd(CNamesView* names, Added added);

    void FollowSpecList(Added added);
    void OnRowsChanged();
    void BindCommands();
    void RemoveSelected();

    const CNamesView& list;
    SharedState& workbench;
    SpecListPaste paste;
    /// The spectrum last read for the current row. Commands ask about it after every input.
    mutable CSpectrum current;
    /// Finds the current row again after a sort.
    SpectrumLocator currentLocator;
};

}  // namespace zarnms
