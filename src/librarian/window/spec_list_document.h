#pragma once

#include <memory>

#include "common/view/window_layouts.h"
#include "librarian/spec_list/spec_list_paste.h"
#include "librarian/window/spec_list_frame.h"
#include "shell/windows/document.h"

namespace zarnms {

/// The Librarian: the window in which the user works on the Spec List and on user libraries.
class CSpecListDoc final : public CZarnmsDocument {
public:
    static constexpr WindowId window = WindowId::Librarian;

    explicit CSpecListDoc(SharedState& workbench);

    CSpecListFrame& Frame() override { return *frame; }

    void OnSelectItem(QWidget& view, int row) override;
    void ResetZoom(bool byUser) override;
    const CSpectrum* GetActiveSpectrum() const override { return &current; }
    [[nodiscard]] bool PasteSpectrum(const SpectrumLocator& spectrum) override;
    void OnPrepareContextMenu(QWidget& view, Menu& menu) override;
    std::vector<int> GetListColumns(ColumnSet) const override { return layout.selectedColumns; }

    void ReloadSettings() override;
    void SaveSettings(Profile& profile) override;
    int OnLibraryRemoved(int libraryIndex, const QString& name) override;
    std::vector<SpectrumLocator> SpectraInUse() const override { return {current->locator}; }

private:
    CSpecListTabsWnd& List() const { return frame->ListPane(); }

    void BindListCommands();
    void BindSearchCommands();
    void BindLibraryCommands();

    bool CanRemoveSelection() const;
    void OnSearchByF10();
    void OnProperties();

    CSpecListLayout layout;
    /// What the plot and the text show; empty while no row is current.
    CSpectrum current;
    std::unique_ptr<CSpecListFrame> frame;
    SpecListPaste paste{*this, workbench};
};

}  // namespace zarnms
