#include "librarian/libraries/library_operations.h"

#include <functional>
#include <set>

#include "common/engine_client/library_maintenance.h"
#include "common/engine_client/spectrum_access.h"
#include "common/engine_client/spectrum_texts.h"
#include "common/libraries/library_list.h"
#include "librarian/libraries/library_changes.h"
#include "platform/messages.h"
#include "platform/progress.h"
#include "shell/shared_state.h"
#include "shell/workbench.h"

namespace zarnms {
namespace {

enum class Direction { Down, Up };

struct RowWalk {
    QString title;
    QString subject;
    Direction direction;
};

/// Visits the rows until `visit` gives false or the user cancels, under a progress window when there are several.
void WalkRows(SharedState& workbench, std::span<const int> rows, const RowWalk& walk,
              const std::function<bool(int row, const SpecListEntry& entry)>& visit) {
    constexpr ProgressLine subjectLine = ProgressLine::Second;
    constexpr ProgressLine nameLine = ProgressLine::Third;
    const int count = static_cast<int>(rows.size());
    const auto progress = count > 1 ? OpenProgress(walk.title, 0, count) : nullptr;
    if (progress)
        progress->SetString(subjectLine, walk.subject);
    for (int done = 0; done < count; ++done) {
        const int row = rows[walk.direction == Direction::Down ? done : count - 1 - done];
        const SpecListEntry entry = workbench.SpecList()->GetAt(row);
        if (progress)
            progress->SetString(nameLine, ConvertNameByEngine(entry.name));
        if (!visit(row, entry))
            return;
        if (progress) {
            progress->StepIt();
            if (progress->IsCanceled())
                return;
        }
    }
}

/// Gives the spectrum that was copied, as it is in its source. Nothing, and `declined`, when the user chose not to
/// store it without the parts that are too long to be read.
std::optional<CSpectrum> CopySpectrumToLibrary(CSearchEngine& engine, const SpecListEntry& entry, const QString& target,
                                               bool& declined) {
    if (!entry.locator.IsHeld() && entry.locator.libraryIndex == engine.Libraries().FindByName(target)) {
        ShowError(Sprintf("\"%s\" is already in the library %s.", ConvertNameByEngine(entry.name), target));
        return std::nullopt;
    }
    const bool withTexts = !IsInReferenceLibrary(engine.Libraries(), entry.locator);
    const auto source = ReadSpectrum(
        engine, entry.locator, {.molecule = false, .texts = withTexts, .forStoring = true, .declined = &declined});
    if (declined)
        return std::nullopt;
    if (!source) {
        ShowError(Sprintf("cannot read the spectrum \"%s\".", ConvertNameByEngine(entry.name)));
        return std::nullopt;
    }
    return AddSpectrumCopyToLibrary(engine, *source, target, withTexts) ? source : std::nullopt;
}

void ReportDroppedReferences(int count) {
    if (count > 0)
        ShowMessageById(Message::DeadReferencesRemoved, count);
}

enum class Transfer { Copy, Move };

/// Copies the rows' spectra to `target` until one fails; a move then deletes each copied one from where it was, which
/// is why it walks from the last row up.
void TransferSpectra(SharedState& workbench, std::span<const int> rows, const QString& target, Transfer transfer) {
    const bool move = transfer == Transfer::Move;
    CSearchEngine& engine = workbench.Engine();
    if (IsEvaluationLibrary(engine.Libraries(), target))
        return ShowMessage(move ? "Cannot move specta to eval library" : "Cannot add specta to eval library");
    if (rows.empty())
        return;

    LibraryChanges changes(workbench);
    int copied = 0;
    bool warned = false;
    // A library that has refused a deletion, having said why, keeps the rest of its spectra too: they are only copied.
    std::set<int> refusingLibraries;
    const RowWalk walk =
        move ? RowWalk{"Moving spectra...", Sprintf("Moving to the library: \"%s\"", target), Direction::Up}
             : RowWalk{"Copying spectra...", Sprintf("Copying to the library: \"%s\"", target), Direction::Down};
    WalkRows(workbench, rows, walk, [&](int row, const SpecListEntry& entry) {
        bool declined = false;
        const auto source = CopySpectrumToLibrary(engine, entry, target, declined);
        // A spectrum that the user chose not to store stays where it is, and the others go on.
        if (!source)
            return declined;
        ++copied;
        if (!move)
            return true;
        const SpectrumLocator& locator = entry.locator;
        if (IsInReferenceLibrary(engine.Libraries(), locator)) {
            if (!std::exchange(warned, true))
                ShowMessageById(Message::ReadOnlySpectrumNotRemoved);
            return true;
        }
        // Any other library is asked, so that one that takes no change is named with its reason.
        if (!refusingLibraries.contains(locator.libraryIndex) && !changes.Delete(row, *source))
            refusingLibraries.insert(locator.libraryIndex);
        return true;
    });
    const int dropped = changes.Announce();
    ReportLibraryAddition(engine.Libraries(), target, copied);
    if (move)
        ReportDroppedReferences(dropped);
}

}  // namespace

bool IsDeletable(const CLibraryList& libraries, const SpectrumLocator& spectrum) {
    return spectrum.recordNumber > 0 && libraries.Contains(spectrum.libraryIndex) &&
           !IsInReferenceLibrary(libraries, spectrum) && !IsInEvaluationLibrary(libraries, spectrum);
}

void CopySpectraToLibrary(SharedState& workbench, std::span<const int> rows, const QString& target) {
    TransferSpectra(workbench, rows, target, Transfer::Copy);
}

void MoveSpectraToLibrary(SharedState& workbench, std::span<const int> rows, const QString& target) {
    TransferSpectra(workbench, rows, target, Transfer::Move);
}

void DeleteSpectraFromLibrary(SharedState& workbench, std::span<const int> rows) {
    const CSearchEngine& engine = workbench.Engine();
    LibraryChanges changes(workbench);
    // A library that has failed once would fail, with a message, for each of its rows.
    std::set<int> failedLibraries;
    SharedState::Locators held;
    WalkRows(workbench, rows, {"Deleting spectra...", {}, Direction::Up}, [&](int row, const SpecListEntry& entry) {
        const SpectrumLocator& locator = entry.locator;
        if (!locator.IsHeld() &&
            (!IsDeletable(engine.Libraries(), locator) || failedLibraries.contains(locator.libraryIndex)))
            return true;
        if (!changes.Delete(row, CSpectrum(CSpectrumData{.locator = locator})))
            failedLibraries.insert(locator.libraryIndex);
        else if (locator.IsHeld())
            held.insert(held.begin(), locator);
        return true;
    });
    changes.Announce();
    // A spectrum in no library leaves only the Spec List, unasked, and may be the only copy of one typed in or edited:
    // it can be pasted back, as an erased row can.
    if (!held.empty())
        workbench.CopyList() = std::move(held);
}

void RemoveLibrary(SharedState& workbench, const QString& name) {
    CSearchEngine& engine = workbench.Engine();
    const int index = engine.Libraries().FindByName(name);
    if (index < 0)
        return;
    const SharedState::Busy busy(workbench);
    const QString listedName = engine.Libraries()[index].name;
    // It tells the user why when it fails. The library may have gone although the others did not open again.
    static_cast<void>(DeleteLibrary(engine, listedName));
    if (engine.Libraries().FindByName(listedName) < 0)
        ReportDroppedReferences(workbench.Windows().RemoveLibraryReferences(index, listedName));
}

}  // namespace zarnms
