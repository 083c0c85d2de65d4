#pragma once

#include <map>
#include <utility>
#include <vector>

#include "common/engine_client/search_engine.h"
#include "shell/shared_state.h"

namespace zarnms {

/// Stands in for the engine's listener while it lives, so that the windows hear once of any number of changes.
class LibraryChanges final : public LibraryListener {
public:
    explicit LibraryChanges(SharedState& workbench);
    LibraryChanges(const LibraryChanges&) = delete;
    LibraryChanges& operator=(const LibraryChanges&) = delete;
    ~LibraryChanges() override;

    void OnLibraryAdded(const QString& name) override;
    void OnSpectrumAdded(const SpectrumLocator& locator) override;
    void OnSpectrumRemoved(const SpectrumLocator& locator) override;
    /// An edit stored the spectrum at `old` anew, at `now`. The references to it stay, and show it as it is now. The
    /// engine tells of a library's spectrum stored under its own number as a removal and an addition, which this
    /// takes together.
    void OnSpectrumReplaced(const SpectrumLocator& old, const SpectrumLocator& now);

    /// Deletes the spectrum of a Spec List row from its library. The row stays until `Announce`.
    [[nodiscard]] bool Delete(int row, const CSpectrum& spectrum);

    /// Tells the windows, and counts the rows and other references that were dropped. Call it once, at the end.
    int Announce();

    /// After `Announce`: how many hit lists hold a spectrum that was stored anew.
    int HitListsOfReplaced() const { return hitListsOfReplaced; }

private:
    SharedState& workbench;
    SharedState::Busy busy;
    LibraryListener* usualListener;
    SharedState::Locators removed;
    /// Where each spectrum stored anew was, and where it is now.
    std::vector<std::pair<SpectrumLocator, SpectrumLocator>> replaced;
    int hitListsOfReplaced = 0;
    std::vector<int> removedRows;
    /// One changed spectrum of each library, by the library's index.
    std::map<int, SpectrumLocator> changed;
};

}  // namespace zarnms
