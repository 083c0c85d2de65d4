#pragma once

#include "display/views/spectrum_window_frame.h"
#include "shell/windows/document.h"

namespace zarnms {

/// A window for looking through a library, one spectrum at a time. The commands on that spectrum are bound.
class LibraryBrowserDocument : public CZarnmsDocument {
public:
    CSpectrumWindowFrame& Frame() override = 0;

    const CSpectrum* GetActiveSpectrum() const override { return &current; }
    void ResetZoom(bool byUser) override;
    void OnPrepareContextMenu(QWidget& view, Menu& menu) override;

    int OnSpectrumRemoved(const SpectrumLocator& spectrum) override;
    int OnSpectrumChanged(const SpectrumLocator& old, const SpectrumLocator& now) override;
    int OnLibraryRemoved(int libraryIndex, const QString& name) override;
    std::vector<SpectrumLocator> SpectraInUse() const override { return {current->locator}; }

protected:
    LibraryBrowserDocument(SharedState& workbench, WindowId id);

    /// A spectrum that could not be read empties the panes, so that the one before never passes for it.
    void Show(const std::optional<CSpectrum>& spectrum);

    /// What the plot and the text show.
    CSpectrum current;
};

}  // namespace zarnms
