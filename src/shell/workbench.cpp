/*
 * Keeps the documents in one list and passes each change to them in the order they were added.
 * Removals also go through the copy and drag lists, whose locators lie outside the documents.
 * CollectUsedListSpectra reads those same places and the Spec List.
 */
#include "shell/workbench.h"

#include "shell/shared_state.h"
#include "shell/windows/document.h"

namespace zarnms {
namespace {

void FollowLibraryRemoval(SharedState::Locators& locators, int libraryIndex) {
    SharedState::Locators kept;
    // Works on a copy, since OnLibraryRemoved may renumber the locator it is asked about; the
    // renumbered copy is the one kept.
    for (SpectrumLocator locator : locators) {
        if (locator.OnLibraryRemoved(libraryIndex))
            kept.push_back(locator);
    }
    locators = std::move(kept);
}

}  // namespace

Workbench::Workbench(SharedState& shared) : shared(shared) {}

// Defined here because the header only declares CZarnmsDocument, and unique_ptr needs the complete
// type to delete it.
Workbench::~Workbench() = default;

void Workbench::Add(std::unique_ptr<CZarnmsDocument> document) {
    documents.push_back(std::move(document));
}

// Null when no document has the id, as also while CloseDocuments destroys them. The list keeps
// ownership.
CZarnmsDocument* Workbench::FindDocument(WindowId window) const {
    for (const auto& document : documents) {
        if (document->Id() == window)
            return document.get();
    }
    return nullptr;
}

void Workbench::CloseDocuments() {
    // Out of the list first: a frame that goes hands the focus on, and its neighbours must not find it.
    std::exchange(documents, {}).clear();
}

void Workbench::UpdateAllDocuments(UpdateHint hint) {
    for (const auto& document : documents)
        document->UpdateAllViews({hint});
}

void Workbench::RedrawAllViews() {
    UpdateAllDocuments(UpdateHint::Redraw);
}

int Workbench::RemoveReferences(std::span<const SpectrumLocator> spectra) {
    std::unordered_set<std::uint64_t> gone;
    for (const SpectrumLocator& spectrum : spectra)
        gone.insert(spectrum.Identity());
    for (SharedState::Locators* list : {&shared.CopyList(), &shared.DragList()})
        std::erase_if(*list, [&](const SpectrumLocator& locator) { return gone.contains(locator.Identity()); });
    // Counts only what documents report: two entries erased from the copy list and one dropped by
    // a document give 1.
    int dropped = 0;
    for (const auto& document : documents) {
        for (const SpectrumLocator& spectrum : spectra)
            dropped += document->OnSpectrumRemoved(spectrum);
    }
    return dropped;
}

int Workbench::TellSpectrumChanged(const SpectrumLocator& old, const SpectrumLocator& now) {
    int hitLists = 0;
    for (const auto& document : documents)
        hitLists += document->OnSpectrumChanged(old, now);
    return hitLists;
}

int Workbench::RemoveLibraryReferences(int libraryIndex, const QString& name) {
    FollowLibraryRemoval(shared.CopyList(), libraryIndex);
    FollowLibraryRemoval(shared.DragList(), libraryIndex);
    // The count starts here, without what the copy and drag lists lost.
    int dropped = shared.SpecList().OnLibraryRemoved(libraryIndex);
    for (const auto& document : documents)
        dropped += document->OnLibraryRemoved(libraryIndex, name);
    return dropped;
}

std::unordered_set<int> Workbench::CollectUsedListSpectra() const {
    std::unordered_set<int> numbers;
    // Skips locators that are not held, whose record numbers would otherwise mix with these.
    // Number 7 in both the Spec List and the drag list is returned once.
    const auto keep = [&numbers](const SpectrumLocator& locator) {
        if (locator.IsHeld())
            numbers.insert(locator.recordNumber);
    };
    for (int row = 0; row < shared.SpecList()->GetCount(); ++row)
        keep(shared.SpecList()->GetAt(row).locator);
    std::ranges::for_each(shared.CopyList(), keep);
    std::ranges::for_each(shared.DragList(), keep);
    for (const auto& document : documents)
        std::ranges::for_each(document->SpectraInUse(), keep);
    return numbers;
}

}  // namespace zarnms
