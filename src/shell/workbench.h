#pragma once

#include <QString>

#include <memory>
#include <span>
#include <unordered_set>
#include <vector>

#include "common/spectrum/spectrum_locator.h"
#include "shell/windows/window_id.h"

namespace zarnms {

class CZarnmsDocument;
class SharedState;
enum class UpdateHint;

/// The documents of all windows, in the order of their tabs, and what concerns every one of them. The shared state
/// owns it; only the code that adds windows, finds one or tells them all includes this.
class Workbench {
public:
    explicit Workbench(SharedState& shared);
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;
    ~Workbench();

    template <typename Document>
    Document& Add() {
        auto document = std::make_unique<Document>(shared);
        Document& added = *document;
        Add(std::move(document));
        return added;
    }
    void Add(std::unique_ptr<CZarnmsDocument> document);

    /// Documents use the engine and own their frames, so they must go before it and before the main window.
    void CloseDocuments();

    const std::vector<std::unique_ptr<CZarnmsDocument>>& Documents() const { return documents; }
    CZarnmsDocument* FindDocument(WindowId window) const;

    void UpdateAllDocuments(UpdateHint hint);
    void RedrawAllViews();

    /// Drops a spectrum that has left its library from every window, and counts the references dropped.
    /// Its row of the Spec List is the caller's to remove or replace.
    int RemoveReferences(const SpectrumLocator& spectrum) { return RemoveReferences({&spectrum, 1}); }
    int RemoveReferences(std::span<const SpectrumLocator> spectra);

    /// Has every window show the spectrum that an edit stored anew, and counts the hit lists that hold it; see
    /// `CZarnmsDocument::OnSpectrumChanged`.
    int TellSpectrumChanged(const SpectrumLocator& old, const SpectrumLocator& now);

    /// Drops the spectra of a library that leaves the list, and renumbers every other locator: in the windows, the
    /// Spec List and the copy and drag lists. Counts the references dropped.
    int RemoveLibraryReferences(int libraryIndex, const QString& name);

    /// The numbers of the program-held spectra that anything still refers to.
    std::unordered_set<int> CollectUsedListSpectra() const;

private:
    SharedState& shared;
    std::vector<std::unique_ptr<CZarnmsDocument>> documents;
};

}  // namespace zarnms
