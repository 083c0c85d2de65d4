/*
 * Tells which indexes a library has, has the engine build them, and shows its progress. Questions
 * about a named library look for its index files in the folder, while the list of indexable
 * libraries comes from the engine. A build selects its libraries in a request, sets the progress
 * callback and the extra values that the index needs, and then runs it. The two callbacks here
 * expect different user values, so each must be paired with the request setup that provides its
 * kind.
 */
#include "common/engine_client/index_maintenance.h"

#include <algorithm>

#include "base/files.h"
#include "base/fixed_text.h"
#include "common/engine_client/engine_request.h"
#include "common/engine_client/search_settings.h"
#include "common/libraries/library_list.h"
#include "engine/library/library_kind.h"
#include "platform/messages.h"
#include "platform/progress.h"
#include "platform/strings.h"

namespace zarnms {

namespace {

// The third line, below what the caller put there.
constexpr ProgressLine detailLine = ProgressLine::Third;

const LibraryEntry* FindLibrary(const CLibraryList& libraries, const QString& name) {
    const int index = libraries.FindByName(name);
    return index < 0 ? nullptr : &libraries[index];
}

// An unknown library, a library of another kind or a single absent file makes the answer false, so
// a partly built index does not count.
bool IsUserLibraryWith(const LibraryEntry* library, std::initializer_list<std::string_view> files) {
    return library != nullptr && library->kind == LibraryKind::User && std::ranges::all_of(files, [&](auto file) {
               return FindIgnoringCase(ToPath(library->folder), file).has_value();
           });
}

/// Puts the engine's texts into the window. Every report carries the position reached, so the bar follows each.
void ProgressWithPosition(EngineProgress* progress) {
    // The user value must be a Progress or null. Without a window the engine is simply told to go
    // on.
    auto* window = static_cast<Progress*>(progress->user.Get());
    progress->cancel = 0;
    if (window == nullptr)
        return;
    window->SetPos(progress->percent);
    if (progress->kind == EngineProgress::Kind::CancelQuestion)
        progress->cancel = window->IsCanceled();
    else if (progress->kind == EngineProgress::Kind::Text)
        window->SetString(detailLine, FromCp1252(FieldText(progress->text)));
}

/// Opens the window, which the user value points to, when the engine first reports.
void ProgressToOwnDialog(EngineProgress* progress) {
    // The user value is the address of the owning pointer, not of a window. This lets the callback
    // create the window, and none appears if the engine reports nothing.
    auto& window = *static_cast<std::unique_ptr<Progress>*>(progress->user.Get());
    if (!window)
        window = OpenProgress("Updating structures indexes");
    // ProgressToWindow expects the window itself as user value, so it gets a changed copy. Its
    // answer to a cancel question lands in that copy and has to be carried back, or Cancel would
    // have no effect.
    EngineProgress forwarded = *progress;
    forwarded.user = window.get();
    ProgressToWindow(&forwarded);
    progress->cancel = forwarded.cancel;
    // Runs after the forwarding so that the shortened text is what remains on this line: only the
    // part before the first space.
    if (progress->kind == EngineProgress::Kind::Text)
        window->SetString(detailLine, FromCp1252(FieldText(progress->text)).section(' ', 0, 0));
}

EngineOp BuildOperation(LibraryIndex index) {
    switch (index) {
        case LibraryIndex::Names: return EngineOp::BuildNameIndex;
        case LibraryIndex::ExactMass: return EngineOp::IndexExactMass;
        case LibraryIndex::RetentionIndex: return EngineOp::IndexRetentionIndex;
        case LibraryIndex::AccurateMz: return EngineOp::IndexAccurateMz;
        case LibraryIndex::Hybrid: return EngineOp::IndexHybrid;
        case LibraryIndex::InchiKey: return EngineOp::IndexInchiKey;
        // Leaves the switch for the return below. Without a default case, a compiler can warn when
        // a new index has no operation.
        case LibraryIndex::Derivatives: break;
    }
    return EngineOp::IndexDerivatives;
}

}  // namespace

bool HasNameIndex(const CLibraryList& libraries, const QString& libraryName) {
    const LibraryEntry* library = FindLibrary(libraries, libraryName);
    // A main library counts without a look at its files; only a user library has to prove its
    // index.
    return (library != nullptr && library->kind == LibraryKind::Main) ||
           IsUserLibraryWith(library, {"alnumnam.inu", "alphanam.inu", "namesort.dbu"});
}

bool HasAccurateMassIndex(const CLibraryList& libraries, const QString& libraryName) {
    return IsUserLibraryWith(FindLibrary(libraries, libraryName),
                             {"peak_em1.dbu", "peak_em1.inu", "loss_em1.dbu", "loss_em1.inu"});
}

QString GetTandemTreePath(const CLibraryList& libraries) {
    const LibraryEntry* library = FindLibrary(libraries, CLibraryList::tandemLibraryName);
    if (library == nullptr)
        return {};
    const fs::path folder = ToPath(library->folder);
    // An existing file is returned in its actual spelling. Otherwise the path is only where the
    // file would be, so a caller must not take a non-empty answer as proof that it exists.
    return FromPath(FindIgnoringCase(folder, "tree.txt").value_or(folder / "tree.txt"));
}

QStringList GetIndexableLibraries(const CLibraryList& libraries) {
    QStringList names;
    for (const int index : LibrariesWithIndex(libraries, EngineIndexKind::Indexable))
        names += libraries[index].name;
    return names;
}

IndexBuild BuildLibraryIndex(const CLibraryList& libraries, const SearchSettings& settings, int libraryIndex,
                             LibraryIndex index, Progress* progress) {
    // Checked before the index is used to select or look up a library; no request is run for a bad
    // one.
    if (!libraries.Contains(libraryIndex))
        return {engineResult::notFound};
    Request request;
    request.Select(libraries, libraryIndex);
    // Only the name index uses the callback that moves the bar by the engine's own percentage.
    request.ReportTo({progress}, index == LibraryIndex::Names ? ProgressWithPosition : ProgressToWindow);
    if (index == LibraryIndex::ExactMass && libraries[libraryIndex].kind == LibraryKind::Main)
        static_cast<void>(request.SetText(engine::mainLibraryName));  // a name of a few letters
    if (index == LibraryIndex::RetentionIndex)
        request.SetUnspecifiedRi(settings.unspecifiedRi);
    const std::int32_t result = request.Run(BuildOperation(index));
    // The reason is read only for a general failure; other codes speak for themselves and leave it
    // empty.
    return {result, result == engineResult::failed ? request.Reason() : QString()};
}

void UpdateStructureIndexes(const CLibraryList& libraries) {
    // One request takes all user libraries together, so there is a single run, a single window and
    // a single result for them.
    Request request;
    for (int index = 0; index < libraries.Count(); ++index) {
        if (libraries[index].kind == LibraryKind::User)
            request.Select(libraries, index);
    }
    std::unique_ptr<Progress> window;
    request.ReportTo({}, ProgressToOwnDialog);
    // Set after ReportTo, which was given an empty range and so has no window to pass on. The
    // variable outlives the run, as the callback writes to it.
    request.shared.plain.progressUser = &window;
    const std::int32_t result = request.Run(EngineOp::UpdateStructureIndexes);
    // Clears the status bar whatever the outcome, before an error message can hold things up.
    ShowStatus({});
    // The user's own Cancel is no error and stays silent.
    if (result != engineResult::ok && result != engineResult::cancelled) {
        const QString why = result == engineResult::failed ? request.Reason() : QString();
        ShowError("cannot bring the structure index of every user library up to date. " +
                  (why.isEmpty() ? QString("A library folder may be read-only, or the disk full") : why) +
                  "; structure searches miss the spectra added since.");
    }
}

}  // namespace zarnms
