#pragma once

#include <map>

#include "common/engine_client/search_engine.h"
#include "shell/workbench.h"

namespace zarnms {

/// Stands in for the engine's listener while it lives, so that the windows hear once of any number of changes.
class LibraryChanges final : public LibraryListener {
public:
    explicit LibraryChanges(Workbench& workbench);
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
    Workbench& workbench;
    Workbench::Busy busy;
    LibraryListener* usualListener;
    Workbench::Locators removed;
    std::vector<int> removedRows;
    /// One changed spectrum of each library, by the library's index.
    std::map<int, SpectrumLocator> changed;
};

}  // namespace zarnms
