#pragma once

#include <map>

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

    /// Deletes the spectrum of a Spec List row from its library. The row stays until `Announce`.
    [[nodiscard]] bool Delete(int row, const CSpectrum& spectrum);

    /// Tells the windows, and counts the rows and other references that were dropped. Call it once, at the end.
    int Announce();

private:
    SharedState& workbench;
    SharedState::Busy busy;
    LibraryListener* usualListener;
    SharedState::Locators removed;
    std::vector<int> removedRows;
    /// One changed spectrum of each library, by the library's index.
    std::map<int, SpectrumLocator> changed;
};

}  // namespace zarnms
