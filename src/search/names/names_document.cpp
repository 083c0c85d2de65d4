/*
 * Turns the text typed in the name box into a row of one library's name index, and that row into a
 * spectrum and a list of replicates. LoadNames hands the library chosen in the frame to the
 * engine, reloads the index and ends in LookUp, which moves the list; AutoDisplay then passes the
 * current row to SelectRow. The frame's library box and name box must therefore be filled before
 * names are loaded. Changed or added libraries only mark the list as outdated for CatchUp, while
 * the removal of a listed one reloads it at once.
 */
#include "search/names/names_document.h"

#include "common/engine_client/index_maintenance.h"
#include "common/engine_client/search_engine.h"
#include "common/text/names.h"
#include "display/properties/edit_properties.h"
#include "engine/api/engine_op.h"
#include "platform/messages.h"
#include "platform/progress.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/shared_state.h"

namespace zarnms {

CSeekerINCR_Doc::CSeekerINCR_Doc(SharedState& workbench)
    : LibraryBrowserDocument(workbench, WindowId::Names),
      names(workbench.Engine().Libraries(), workbench.Engine().TypeAhead()),
      frame(std::make_unique<CSeekerINCR_Frame>(*this, layout)) {
    frame->SpectrumPane().SetSpectrum(&current, false, layout.plot, layout.text);
    commands.Bind(cmd::properties, [this] {
        if (!EditProperties(layout, frame->RequestForProperties()))
            return;
        frame->ApplyProperties();
        // Auto Display may just have been switched on, and the row selected meanwhile has yet to
        // be shown.
        AutoDisplay();
    });
    ReloadSettings();
}

// The order matters: ApplyLayout puts the stored key and letter mode into the name box and
// FillLibraries chooses the library, and LoadNames reads all three. Without a search order,
// `value(0)` is an empty name and the box falls back to its first library.
void CSeekerINCR_Doc::ReloadSettings() {
    layout.Read(workbench.UserProfile());
    frame->ApplyProperties();
    frame->ApplyLayout();
    frame->FillLibraries(Engine().Libraries().SearchOrderNames(SearchKind::Name).value(0));
    LoadNames();
}

void CSeekerINCR_Doc::SaveSettings(Profile& profile) {
    frame->StoreLayout();
    layout.Write(profile);
}

void CSeekerINCR_Doc::LoadNames(const QString& preferredName) {
    const QString library = frame->ChosenLibrary();
    Engine().SetTypeAhead({.alphanumeric = !frame->Edit().IsAlpha(), .library = library});
    Engine().Libraries().SetSearchOrder({library}, SearchKind::Name);
    listedLibraries = {library};
    if (const int index = Engine().Libraries().FindByName(library); index >= 0)
        listedLibraries += Engine().Libraries()[index].linkedParts + Engine().Libraries()[index].subLibraries;
    outdated = false;
    names.Reload();
    // After a reload the same row number may stand for another name, and SelectRow skips a row
    // that it holds to be shown already. Forgetting the shown row first makes the look-up below
    // read its spectrum afresh.
    SelectRow(NameIndex::noRow);
    frame->ShowReplicateList(names.HasReplicates());
    LookUp(preferredName);
}

void CSeekerINCR_Doc::LookUp(const QString& preferredName) {
    const int row = names.Find(frame->Edit().text(), preferredName);
    frame->Lists().SetListPosition(row - 1, row);
    // AutoDisplay takes the row from the selection, not from `row`, so the list has to be moved
    // first.
    AutoDisplay();
}

void CSeekerINCR_Doc::FindName(const QString& name) {
    CatchUp();
    frame->Edit().SetSearchText(name);
    LookUp(DecodeGreekLetters(name));
}

QString CSeekerINCR_Doc::CurrentName() const {
    const auto row = names.Row(CurrentRow());
    return row ? row->name : QString();
}

void CSeekerINCR_Doc::SetAlpha(bool lettersOnly) {
    frame->Edit().SetAlpha(lettersOnly);
    // The box takes the current name again under the new letter mode, before LoadNames looks that
    // text up. CurrentName is copied before the reload, and so still picks the same entry among
    // several with one key.
    ShowRowKey(CurrentRow());
    LoadNames(CurrentName());
}

void CSeekerINCR_Doc::ShowRowKey(int row) {
    if (const auto found = names.Row(row))
        frame->Edit().SetSearchText(found->name);
}

void CSeekerINCR_Doc::AutoDisplay() {
    if (layout.list.autoDisplay)
        SelectRow(CurrentRow());
}

void CSeekerINCR_Doc::SelectRow(int row) {
    if (shownRow && shownRow->position == row)
        return;
    // Clearing the replicate list can signal a change of its current row, which calls
    // ShowReplicate. With the shown row already reset, that call does nothing.
    shownRow.reset();
    CTailView& replicates = frame->Replicates();
    replicates.clear();

    shownRow = names.RowWithReplicates(row);
    if (!shownRow || shownRow->replicates.empty()) {
        Show(shownRow ? ReadTypeAheadSpectrum(Engine(), shownRow->number) : std::nullopt);
        return;
    }
    for (const TypeAheadReplicate& replicate : shownRow->replicates)
        replicates.addItem(replicate.name);
    // The change of current row calls ShowReplicate, which shows the spectrum. The stored default
    // is forced into range: with 3 replicates, -1 becomes 0 and 7 becomes 2.
    replicates.setCurrentRow(std::clamp(shownRow->defaultReplicate, 0, replicates.count() - 1));
}

void CSeekerINCR_Doc::ShowReplicate(int replicate) {
    if (shownRow && replicate >= 0)
        Show(ReadTypeAheadSpectrum(Engine(), shownRow->replicates.at(replicate).number));
}

// If the user declines or the build fails, the type-ahead settings still name the library listed
// before, so the box is set back to it. FillLibraries blocks the box's signals, so this does not
// come round again.
void CSeekerINCR_Doc::OnLibrarySelected() {
    const QString library = frame->ChosenLibrary();
    if (HasNameIndex(Engine().Libraries(), library) || BuildNameIndex(library))
        LoadNames();
    else
        frame->FillLibraries(Engine().TypeAhead().library);
}

bool CSeekerINCR_Doc::BuildNameIndex(const QString& library) {
    const SharedState::Busy busy(workbench);
    if (!AskOkCancel(Sprintf("Incremental search files for library %s must be created.\nContinue?", library)))
        return false;
    auto progress = OpenProgress("Creating incremental search files");
    progress->SetString(ProgressLine::Second, library);
    const CSearchEngine& engine = Engine();
    const IndexBuild build =
        BuildLibraryIndex(engine.Libraries(), engine.Settings(), engine.Libraries().FindByName(library),
                          LibraryIndex::Names, progress.get());
    // The progress window is closed before an error is shown. Cancelling also returns false, but
    // without a message.
    progress.reset();
    if (build.result != engineResult::ok && build.result != engineResult::cancelled) {
        ShowError(
            WithReason(Sprintf("cannot create the incremental search files for library %s.", library), build.reason));
    }
    return build.result == engineResult::ok;
}

void CSeekerINCR_Doc::CatchUp() {
    if (outdated)
        LoadNames(shownRow ? shownRow->name : QString());
}

void CSeekerINCR_Doc::OnLibraryContentChanged(const SpectrumLocator& spectrum) {
    const std::vector<int> parts = Engine().Libraries().FindWithLinkedParts(Engine().TypeAhead().library);
    // An earlier mark is kept, so a later change to an unrelated library does not clear it.
    outdated = outdated || std::ranges::find(parts, spectrum.libraryIndex) != parts.end();
}

void CSeekerINCR_Doc::OnLibraryAdded(const QString&) {
    frame->FillLibraries(Engine().TypeAhead().library);
    // It may be the first library of all, or a further part of the one shown.
    outdated = true;
}

int CSeekerINCR_Doc::OnLibraryRemoved(int libraryIndex, const QString& name) {
    const int dropped = LibraryBrowserDocument::OnLibraryRemoved(libraryIndex, name);
    frame->FillLibraries(Engine().TypeAhead().library);
    // The names were noted when the list was loaded, so the loss of a linked part or sub-library
    // is noticed as well as that of the chosen library.
    if (listedLibraries.contains(name, Qt::CaseInsensitive))
        LoadNames();
    return dropped;
}

}  // namespace zarnms
