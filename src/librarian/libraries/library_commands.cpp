/*
 * Runs the library commands from the user's side: each asks its questions, lets the user choose or
 * name a library, and only then calls the operation that changes anything. Cancelling or answering
 * no at any step returns with the libraries as they were. Commands on spectra get Spec List rows,
 * and pass them on unfiltered.
 */
#include "librarian/libraries/library_commands.h"

#include <set>

#include "common/engine_client/library_maintenance.h"
#include "common/engine_client/search_engine.h"
#include "librarian/libraries/library_dialogs.h"
#include "librarian/libraries/library_operations.h"
#include "platform/messages.h"
#include "shell/shared_state.h"

namespace zarnms {

// A held spectrum can be removed whatever the libraries allow; any other needs its library to be
// writable.
bool CanRemoveFromLibrary(SharedState& workbench, const SpectrumLocator& spectrum) {
    return spectrum.IsHeld() || IsInWritableLibrary(workbench.Engine().Libraries(), spectrum);
}

// Needs a user library and at least one library besides: a main and a user library pass, a lone
// user library does not.
bool CanDeleteLibrary(SharedState& workbench) {
    const auto& libraries = workbench.Engine().Libraries().Entries();
    return libraries.size() > 1 && std::ranges::count(libraries, LibraryKind::User, &LibraryEntry::kind) > 0;
}

void OnAddToLibrary(SharedState& workbench, std::span<const int> rows) {
    if (rows.empty())
        return;
    const SharedState::Busy busy(workbench);
    if (const auto target = PickTargetLibrary(workbench.MainWindow(), workbench.Engine(), TargetPurpose::Copy))
        CopySpectraToLibrary(workbench, rows, *target);
}

void OnMoveToLibrary(SharedState& workbench, std::span<const int> rows) {
    const SharedState::Busy busy(workbench);
    if (rows.empty() || !AskYesNo("During the operation source spectra will be deleted. Proceed?"))
        return;
    if (const auto target = PickTargetLibrary(workbench.MainWindow(), workbench.Engine(), TargetPurpose::Move))
        MoveSpectraToLibrary(workbench, rows, *target);
}

void OnDeleteFromLibrary(SharedState& workbench, std::span<const int> rows) {
    const SharedState::Busy busy(workbench);
    const CSearchEngine& engine = workbench.Engine();
    std::set<int> libraries;
    bool anyProtected = false;
    // Sorts the rows into three cases: deletable ones give their library to the set, held ones
    // give nothing, and the rest only raise the warning.
    for (const int row : rows) {
        const SpectrumLocator& locator = workbench.SpecList()->GetAt(row).locator;
        if (IsDeletable(engine.Libraries(), locator))
            libraries.insert(locator.libraryIndex);
        else if (!locator.IsHeld())
            anyProtected = true;
    }
    if (anyProtected)
        ShowMessageById(Message::ProtectedSpectrumNotRemoved);
    // When no row is deletable from a library, as with held spectra alone, no question is asked.
    if (!libraries.empty()) {
        const QString source =
            libraries.size() == 1 ? engine.Libraries()[*libraries.begin()].name : "multiple libraries";
        if (!AskYesNo(Sprintf("You are about to delete the highlighted spectra from %s.", source)))
            return;
    }
    // Gets the protected rows too, since the operation passes over them itself.
    DeleteSpectraFromLibrary(workbench, rows);
}

void OnCreateLibrary(SharedState& workbench) {
    CSearchEngine& engine = workbench.Engine();
    // Checked before the name is asked, so that nobody types one in vain.
    if (engine.Libraries().Count() >= CLibraryList::maxCount)
        return ShowMessageById(Message::TooManyLibraries);
    // It tells the user why when it cannot.
    if (const auto name = AskNewLibraryName(workbench.MainWindow(), engine.Libraries());
        name && CreateLibrary(engine, *name))
        OfferAsNextTarget(*name);
}

void OnDeleteLibrary(SharedState& workbench) {
    if (!AskYesNo("Note that this process will allow you to permanently delete a library and all references to that "
                  "library. Proceed?"))
        return;
    if (const auto name = PickLibraryToDelete(workbench.MainWindow(), workbench.Engine().Libraries()))
        RemoveLibrary(workbench, *name);
}

}  // namespace zarnms
