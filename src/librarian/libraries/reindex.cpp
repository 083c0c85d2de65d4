/*
 * Lets the user tick libraries and builds one kind of index for each. Every public function
 * describes its kind in an `IndexCommand`, picks the libraries to offer and hands both to
 * `Reindex`, which runs the dialog, stores the chosen retention index type, builds the indexes one
 * after another and opens the libraries again. A failed build is reported and the next library
 * follows; a cancelled one ends the run.
 */
#include "librarian/libraries/reindex.h"

#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>

#include "base/files.h"
#include "common/engine_client/index_maintenance.h"
#include "common/engine_client/search_engine.h"
#include "engine/api/engine_op.h"
#include "engine/library/index.h"
#include "librarian/libraries/library_dialogs.h"
#include "platform/messages.h"
#include "platform/progress.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"
#include "shell/shared_state.h"

namespace zarnms {
namespace {

// What tells one reindexing command from another. `fileStem` stays null for accurate m/z, whose
// state `IsIndexed` finds without a file name.
struct IndexCommand {
    LibraryIndex index;
    const char* title;
    const char* progressTitle;
    /// Of the file that marks a library as indexed; the kind of library gives the extension.
    const char* fileStem = nullptr;
};

// Tests only that an index is there, not whether it matches the library's present content. The
// name must be one in the list, because the result of `FindByName` is used as an index unchecked.
bool IsIndexed(const CLibraryList& libraries, const QString& name, const IndexCommand& command) {
    // Has to come before the file test, since this command has no `fileStem` to build a file name
    // from.
    if (command.index == LibraryIndex::AccurateMz)
        return HasAccurateMassIndex(libraries, name);
    const LibraryEntry& library = libraries[libraries.FindByName(name)];
    // Any kind other than main and replicates counts as a user library here.
    const engine::LibraryKind kind = library.kind == LibraryKind::Main         ? engine::LibraryKind::Main
                                     : library.kind == LibraryKind::Replicates ? engine::LibraryKind::Replicates
                                                                               : engine::LibraryKind::User;
    return FindIgnoringCase(ToPath(library.folder), engine::IndexFileName(command.fileStem, kind)).has_value();
}

// Offers the libraries with a tick box each, none ticked at first. The rows stand in the order of
// `names`, and `Ticked` relies on that to get from a row back to a library.
class DlgIndex : public Dialog {
public:
    DlgIndex(QWidget* parent, const CLibraryList& libraries, UnspecifiedRi lastRiType, const IndexCommand& command,
             const QStringList& names)
        : Dialog(parent, command.title, "reindex"), riType(lastRiType), names(names) {
        for (const QString& name : names) {
            // Upper case is for display only and marks an index that was found, so the item's text
            // is not always the library's name.
            auto* item = new QListWidgetItem(IsIndexed(libraries, name, command) ? name.toUpper() : name, list);
            item->setCheckState(Qt::Unchecked);
        }
        QVBoxLayout* content = Column({list, "Libraries in upper case are probably up to date"});
        // Only the retention index command shows this box. For the others `riType` keeps the value
        // it was given, and storing it afterwards changes nothing.
        if (command.index == LibraryIndex::RetentionIndex)
            content->addLayout(Form({{"&RI type if unspecified", RiTypeBox(fields, riType)}}));
        SetContent(content);
    }

    QStringList Ticked() const {
        QStringList ticked;
        for (int row = 0; row < list->count(); ++row) {
            // Takes the name from `names`, not from the item, which may show it in upper case.
            if (list->item(row)->checkState() == Qt::Checked)
                ticked += names[row];
        }
        return ticked;
    }

    UnspecifiedRi riType;

private:
    QStringList names;
    QListWidget* list = new QListWidget;
};

// Words the message by what became of the library at which the run stopped and of those after it.
// With a, b and c ticked and a cancel at b, `notBegun` holds just c and the singular sentence is
// used; a cancel at c leaves it empty and adds no sentence.
QString CancelledText(const QString& name, bool wasIndexed, const QStringList& notBegun) {
    QString text = wasIndexed
                       ? Sprintf(
                             "Indexing was cancelled. The library %s keeps the index that it had, and is searched "
                             "with it.",
                             name)
                       : Sprintf("Indexing was cancelled. No index was made for the library %s.", name);
    if (notBegun.size() == 1)
        text += Sprintf(" The library after it, %s, was left as it was.", notBegun.front());
    else if (!notBegun.isEmpty())
        text += Sprintf(" The libraries after it, %s, were left as they were.", notBegun.join(", "));
    return text;
}

// Works through the names in order. Cancelling ends the whole run, while any other failure is
// shown and the loop goes on, so indexes finished earlier stay in either case.
void BuildIndexes(const CLibraryList& libraries, const SearchSettings& settings, const IndexCommand& command,
                  const QStringList& names) {
    // The engine names the files that it works on in the status bar.
    const auto clearStatus = qScopeGuard([] { ShowStatus({}); });
    // Created after the guard, so it is destroyed first and the status bar is cleared last.
    auto progress = OpenProgress(command.progressTitle);
    progress->SetString(ProgressLine::First, "Library");
    for (qsizetype position = 0; position < names.size(); ++position) {
        const QString& name = names[position];
        progress->SetString(ProgressLine::Second, name);
        const int library = libraries.FindByName(name);
        // A cancelled build leaves the files that were there, and the searches go on with them.
        const bool wasIndexed = IsIndexed(libraries, name, command);
        // A cancel noticed between two libraries is turned into a cancelled result without
        // starting the build, so both ways of cancelling end in the same message.
        const IndexBuild build = progress->IsCanceled()
                                     ? IndexBuild{engineResult::cancelled}
                                     : BuildLibraryIndex(libraries, settings, library, command.index, progress.get());
        if (build.result == engineResult::cancelled) {
            // Told once the progress window, whose Cancel button is no longer of use, has gone.
            progress.reset();
            // `mid` gives the names after this one: at position 1 of 3 that is the last name, and
            // at the last position an empty list.
            return ShowMessage(CancelledText(name, wasIndexed, names.mid(position + 1)));
        }
        if (build.result != engineResult::ok)
            ShowError(
                Sprintf("cannot index the library %s. %s", name,
                        build.reason.isEmpty() ? "Its folder may be read-only, or the disk full." : build.reason));
    }
}

void Reindex(SharedState& workbench, const IndexCommand& command, const QStringList& offered) {
    const SharedState::Busy busy(workbench);
    CSearchEngine& engine = workbench.Engine();
    DlgIndex dialog(workbench.MainWindow(), engine.Libraries(), engine.Settings().unspecifiedRi, command, offered);
    // Accepting with nothing ticked acts like Cancel: even a changed retention index type is not
    // kept.
    if (!dialog.Run() || dialog.Ticked().isEmpty())
        return;
    // Stored before the build, which gets these same settings.
    engine.Settings().unspecifiedRi = dialog.riType;
    BuildIndexes(engine.Libraries(), engine.Settings(), command, dialog.Ticked());
    // Reached after failures and a cancel too, because `BuildIndexes` returns normally from both;
    // indexes made before that point need the libraries opened again as well.
    engine.OpenLibraries();
}

QStringList AllLibraries(SharedState& workbench) {
    return workbench.Engine().Libraries().GetNamesByKind(
        {LibraryKind::Main, LibraryKind::Replicates, LibraryKind::User});
}

}  // namespace

// Replicate libraries are not offered for this index, unlike those that use `AllLibraries`.
void ReindexExactMass(SharedState& workbench) {
    Reindex(workbench, {LibraryIndex::ExactMass, "(Re)Index Exact Mass", "Creating Exact MW index file", "exactmw"},
            workbench.Engine().Libraries().GetNamesByKind({LibraryKind::Main, LibraryKind::User}));
}

void ReindexAccurateMz(SharedState& workbench) {
    // The command ends without a `fileStem`, and the offer comes from `GetIndexableLibraries`
    // instead of from the library kinds.
    Reindex(workbench,
            {LibraryIndex::AccurateMz, "(Re)Index Accurate m/z", "Creating Accurate m/z and loss index file"},
            GetIndexableLibraries(workbench.Engine().Libraries()));
}

void ReindexHybridSearch(SharedState& workbench) {
    Reindex(workbench,
            {LibraryIndex::Hybrid, "(Re)Index EI Hybrid Search", "Creating EI Hybrid Search index file", "loss_am0"},
            AllLibraries(workbench));
}

void ReindexInchiKey(SharedState& workbench) {
    Reindex(workbench, {LibraryIndex::InchiKey, "(Re)Index InChIKey", "Creating InChIKey index file", "inchikey"},
            AllLibraries(workbench));
}

void ReindexDerivatives(SharedState& workbench) {
    Reindex(workbench,
            {LibraryIndex::Derivatives, "(Re)Index DerivativesKey", "Creating Derivative index file", "deriv"},
            AllLibraries(workbench));
}

// Offers user libraries only, less the one named `retentionLibraryName`.
void ReindexRetentionIndex(SharedState& workbench) {
    QStringList offered = workbench.Engine().Libraries().GetNamesByKind({LibraryKind::User});
    // Library names are kept in lower case, so this leaves it out in whatever case it was made.
    offered.removeAll(CLibraryList::retentionLibraryName);
    Reindex(workbench, {LibraryIndex::RetentionIndex, "(Re)Index RI", "Creating RI index file", "rivalues"}, offered);
}

}  // namespace zarnms
