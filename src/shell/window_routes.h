#pragma once

#include <QString>

#include <vector>

#include "common/libraries/search_kind.h"
#include "common/spectrum/spectrum_locator.h"
#include "shell/windows/window_id.h"

namespace zarnms {

class CSpectrum;
class CZarnmsDocument;

/// The ways from one window to another. The application implements them; a window reaches them through
/// `SharedState::Routes()`.
class WindowRoutes {
public:
    using Locators = std::vector<SpectrumLocator>;

    virtual void Activate(WindowId window) = 0;
    virtual CZarnmsDocument* ActiveDocument() const = 0;

    /// Adds the spectra to the Spec List and searches them in the library-search window. `kind` is `Spectrum` or
    /// `Structure`.
    virtual void SearchSpectra(const Locators& spectra, SearchKind kind) = 0;
    /// As `SearchSpectra`, for spectra just imported: the search starts at once, with the default structure-group
    /// weights, so that no dialog stands between the import and its hits.
    virtual void SearchImported(const Locators& spectra, SearchKind kind) = 0;

    /// Shows the spectra at the top of the comparison list.
    virtual void SendToCompare(const Locators& spectra, const CZarnmsDocument* sender) = 0;

    /// Offers the unknown and its best hits after a search; the comparison window takes them if it follows hit lists.
    virtual void SendHitListToCompare() = 0;

    /// Sends hits of the library-search window, with their unknown when the comparison window follows hit lists.
    virtual void SendHitsToCompare(const Locators& hits) = 0;

    virtual void ExportSpectra(const Locators& spectra) = 0;
    virtual void FindNameInTypeAhead(const QString& name) = 0;
    /// Gives a spectrum the structure on the clipboard, once the user has confirmed it; the program then holds it.
    virtual bool AttachClipboardStructure(CSpectrum& spectrum) = 0;

    /// Looks a structure key up on the web, with the user's permission: all of it, or its first block.
    virtual void WebSearch(const QString& text, bool whole) = 0;

    /// Tells the structure window that the active document's current spectrum may have changed.
    virtual void UpdateStructureWindow() = 0;

protected:
    ~WindowRoutes() = default;
};

}  // namespace zarnms
