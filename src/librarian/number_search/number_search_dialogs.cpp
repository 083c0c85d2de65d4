/*
 * Asks the user for numbers and a place to search, runs the search and returns a result that has
 * hits. The four public dialog functions differ in the NumberSearch they hand to RunDialog, which
 * builds a dialog, keeps what was accepted and calls SearchForHits, again and again until there
 * are hits or the user cancels. The text travels through the settings and the recent entries, so a
 * dialog shown again starts with the text that has just been tried. The choice of library reaches
 * the engine through its library list, not through an argument of the search.
 */
#include "librarian/number_search/number_search_dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <map>

#include "chem/cas_number.h"
#include "common/engine_client/library_maintenance.h"
#include "common/engine_client/other_searches.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/search_messages.h"
#include "common/text/number_text.h"
#include "options/controls/library_picker.h"
#include "platform/messages.h"
#include "platform/progress.h"
#include "platform/strings.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/file_dialogs.h"
#include "shell/dialogs/layout.h"
#include "shell/shared_state.h"
#include "shell/wait_cursor.h"

namespace zarnms {
namespace {

/// What sets one search by number apart from the others.
struct NumberSearch {
    // Selects the list of recent entries and whether the dialog offers one library or several.
    SearchKind kind;
    const char* title;
    const char* label;
    const char* helpTopic;
    // The setting that holds the last text: the dialog reads it to fill its entry, and RunDialog
    // writes it before the search runs.
    QString COtherSearchOptions::*remembered;

    /// Tells the user what is wrong with a text that it refuses.
    bool (*accepts)(const QString& text);
    // Gets the text as the checks saw it, already trimmed. An empty optional is passed on by
    // SearchForHits and brings the dialog back.
    std::optional<CSearchResult> (*run)(const CSearchEngine& engine, const QString& text);
};

/// The engine takes a text of 511 bytes at most, and a longer one would fail with no more than a code.
bool FitsTheEngine(const QString& text) {
    // The limit covers the whole entry. For a file, the two characters of "f=" count as well, so a
    // path of 509 one-byte characters just fits and one of 510 is refused.
    constexpr std::size_t room = 511;
    // The text may hold a path, which goes as the system writes it.
    if (ToPath(text).native().size() <= room)
        return true;
    ShowError(IsFileListReference(text) ? Sprintf("the path of the file of numbers is longer than %d characters.", room)
                                        : Sprintf("the numbers are longer than %d characters. Put them in a text "
                                                  "file, and choose it with the .... button.",
                                                  room));
    return false;
}

// The message is a template argument because NumberSearch::accepts is a plain function pointer
// that takes the text alone. Each instance thus carries its own refusal without a further
// parameter.
template <Message refusal>
bool AcceptsNumberList(const QString& text) {
    const bool valid = IsValidIdListText(text);
    if (!valid)
        ShowMessageById(refusal, text);
    return valid;
}

// The tests run from left to right and stop at the first that holds, so the question comes up only
// for a text that is no file reference and no correct number. A zero from the conversion counts as
// no number. The user may still insist, and Yes lets the text through unchanged.
bool AcceptsCasNumber(const QString& text) {
    const std::uint32_t number = chem::Str2Cas(text.toStdString());
    return IsFileListReference(text) || (number != 0 && chem::bIsCasCorrect(number)) ||
           AskYesNo("Invalid CAS registry number.\nWould you like to continue?");
}

/// What was accepted in this run of the program, newest first.
QStringList& RecentEntries(SearchKind kind) {
    // The first request for a kind creates an empty list. Callers may assign through the returned
    // reference, which stays valid when other kinds are added, since a map does not move its
    // elements.
    static std::map<SearchKind, QStringList> entries;
    return entries[kind];
}

/// `start` is a file to choose again, or empty. When it is gone, the chooser opens in its folder.
std::optional<QString> ChooseNumberListFile(QWidget* parent, const QString& start) {
    // With "/data/ids.txt" as the start, the chooser gets that path while the file exists and
    // "/data" once it is gone.
    const QFileInfo again(start);
    const auto file = ChooseFileToOpen(parent, {.title = "File of Numbers",
                                                .filters = "Text File (*.txt)|*.txt|All Files (*.*)|*.*||",
                                                .folder = start.isEmpty() || again.exists() ? start : again.path()});
    return file ? std::optional(file->path) : std::nullopt;
}

/// The file that a reference names, as the engine reads it: quotes around the path are allowed.
QString ReferencedFile(const QString& reference) {
    // The caller must have tested the text with IsFileListReference, because the first two
    // characters are dropped unseen. From f= " ids.txt " the first trim exposes the quotes, the
    // loops remove them, and the last trim takes the spaces that stood inside, which leaves
    // ids.txt.
    QString path = reference.mid(2).trimmed();
    while (path.startsWith('"'))
        path.remove(0, 1);
    while (path.endsWith('"'))
        path.chop(1);
    return path.trimmed();
}

// The dialog of one search by number. It keeps a reference to the NumberSearch in its check, so
// that object must outlive it; RunDialog's caller holds it for the whole loop.
class NumberSearchDialog final : public Dialog {
public:
    NumberSearchDialog(SharedState& workbench, const NumberSearch& search)
        : Dialog(workbench.MainWindow(), search.title, search.helpTopic),
          engine(workbench.Engine()),
          entry(new QComboBox) {
        constexpr int entryCharacters = 24;
        entry->setEditable(true);
        // An editable combo box completes what is typed from its items by default: with 15 in the
        // list, typing 1 could turn into 15 and search for another number.
        entry->setCompleter(nullptr);
        // Return must not add the text to the list by itself; Entries builds the new history once
        // the dialog has been accepted.
        entry->setInsertPolicy(QComboBox::NoInsert);
        entry->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // The width follows a fixed number of characters, so a long path among the recent entries
        // does not stretch the dialog.
        entry->setMinimumContentsLength(entryCharacters);
        entry->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        entry->addItems(RecentEntries(search.kind));
        // This has to follow addItems, because the first item added to an empty combo box becomes
        // current and would overwrite the text.
        entry->setEditText(engine.Settings().other.*search.remembered);
        entry->lineEdit()->selectAll();
        // The length is tested first, so a text that is too long gets one message and never
        // reaches the search's own test.
        fields.Check(entry, [this, &search] { return FitsTheEngine(Text()) && search.accepts(Text()); });

        auto* label = new QLabel(search.label);
        label->setBuddy(entry);
        QPushButton* browse = Button("....", [this] { Browse(); });
        browse->setToolTip("Take the numbers from a text file");
        SetContent(Column({label, Row({entry, browse}),
                           search.kind == SearchKind::Id ? OneLibraryChoice() : LibrariesChoice(search.kind)}));
        Buttons().button(QDialogButtonBox::Ok)->setText("&Search");
        if (search.kind != SearchKind::Id)
            Buttons().button(QDialogButtonBox::Cancel)->setText("&Cancel");
        entry->setFocus();
    }

    // The checks, the history and the search all read the entry through here, so the spaces around
    // it are gone for all of them alike.
    QString Text() const { return entry->currentText().trimmed(); }
    QStringList Entries() const { return CollectComboHistory(*entry, Text()); }

private:
    // A chosen file becomes the top item and the current one, which also puts it into the text
    // field. Without the second step, a list that already had items would keep its old text.
    // Cancelling the chooser changes nothing.
    void Browse() {
        if (const auto path = ChooseNumberListFile(this, LastReferencedFile())) {
            entry->insertItem(0, "f=" + *path);
            entry->setCurrentIndex(0);
        }
    }

    /// Files of numbers are kept together, so the chooser opens at the one given last: the text shown, else the
    /// newest entry that names a file.
    QString LastReferencedFile() const {
        if (IsFileListReference(Text()))
            return ReferencedFile(Text());
        // The list runs from newest to oldest, so the first match is the latest file.
        for (int i = 0; i < entry->count(); ++i) {
            if (const QString text = entry->itemText(i).trimmed(); IsFileListReference(text))
                return ReferencedFile(text);
        }
        return {};
    }

    // The picker stores its choice as part of the dialog's checks, so a choice that it refuses
    // keeps the dialog from being accepted.
    LayoutItem LibrariesChoice(SearchKind kind) {
        auto* picker = new CDlgLibsChild(engine.Libraries(), kind);
        fields.Check(picker, [picker] { return picker->Store(); });
        return picker;
    }

    /// ID numbers mean something in one library only.
    LayoutItem OneLibraryChoice() {
        auto* library = new QComboBox;
        library->addItems(
            engine.Libraries().GetNamesByKind({LibraryKind::Main, LibraryKind::User, LibraryKind::Replicates}));
        // A name typed into the profile by hand need not have the library's case.
        library->setCurrentIndex(std::max(
            0, library->findText(engine.Libraries().SearchOrderNames(SearchKind::Id).value(0), Qt::MatchFixedString)));
        // SearchById takes no library, so the chosen name has to become the search order for ID
        // searches before it runs. The name is empty when there is no library to choose, and then
        // the dialog refuses to go on.
        fields.Check(library, [this, library] {
            const QString name = library->currentText();
            if (name.isEmpty())
                ShowMessageById(Message::NoLibrariesSpecified);
            else
                engine.Libraries().SetSearchOrder({name}, SearchKind::Id);
            return !name.isEmpty();
        });

        auto* count = new QLabel;
        auto* range = new QLabel;
        // An unknown or empty name leaves both labels blank, since zeros would read as the
        // statistics of an empty library.
        const auto showStatistics = [this, count, range](const QString& name) {
            const int index = engine.Libraries().FindByName(name);
            const LibraryStatistics found =
                index < 0 ? LibraryStatistics() : GetLibraryStatistics(engine.Libraries(), index);
            count->setText(index < 0 ? QString() : QString::number(found.count));
            range->setText(index < 0 ? QString() : Sprintf("%d - %d", found.firstId, found.lastId));
        };
        connect(library, &QComboBox::currentTextChanged, this, showStatistics);
        // The current library was set before the signal was connected, so the first display has to
        // be asked for.
        showStatistics(library->currentText());
        return Column({Form({{"&Library", library}}),
                       Group("Library Statistics", Form({{"Spectra", count}, {"ID Range", range}}))});
    }

    CSearchEngine& engine;
    QComboBox* entry;
};

// Cancel is the sole way out without a result. A search that fails or finds nothing starts the
// loop again with a new dialog.
std::optional<CSearchResult> RunDialog(SharedState& workbench, const NumberSearch& search) {
    CSearchEngine& engine = workbench.Engine();
    for (;;) {
        NumberSearchDialog dialog(workbench, search);
        if (!dialog.Run())
            return std::nullopt;
        // Both are stored before the search, so the text is at hand for correction even when it
        // finds nothing.
        RecentEntries(search.kind) = dialog.Entries();
        engine.Settings().other.*search.remembered = dialog.Text();
        if (auto result = SearchForHits(workbench, [&] { return search.run(engine, dialog.Text()); }))
            return result;
    }
}

}  // namespace

// A search that gives nothing is passed on without a message from here; the message about no hits
// is for one that ran and came back empty. Both give the caller an empty optional.
std::optional<CSearchResult> SearchForHits(SharedState& workbench,
                                           const std::function<std::optional<CSearchResult>()>& search,
                                           SearchWaiting waiting) {
    const SharedState::Busy busy(workbench);
    RepaintWindows();
    // The inner function limits the life of the busy pointer: it is gone before the message box
    // below asks for a click.
    auto result = [&] {
        std::optional<WaitCursor> busyPointer;
        if (waiting == SearchWaiting::BusyPointer)
            busyPointer.emplace();
        return search();
    }();
    ShowStatus({});
    if (result && result->hits.empty()) {
        ShowMessage(noHitsText);
        return std::nullopt;
    }
    return result;
}

std::optional<CSearchResult> RunIdSearchDialog(SharedState& workbench) {
    return RunDialog(workbench,
                     {SearchKind::Id, "ID Number Search", "ID &Number or a range\n (e.g. 1 or 1-5)", "id-search",
                      &COtherSearchOptions::id, AcceptsNumberList<Message::InvalidIdNumber>, SearchById});
}

std::optional<CSearchResult> RunCasSearchDialog(SharedState& workbench) {
    return RunDialog(workbench, {SearchKind::Cas, "CAS registry number Search", "&Enter CAS registry number:",
                                 "cas-search", &COtherSearchOptions::cas, AcceptsCasNumber, SearchByCas});
}

std::optional<CSearchResult> RunRegistrySearchDialog(SharedState& workbench) {
    return RunDialog(workbench, {SearchKind::Registry, "ZARN registry number Search",
                                 "Enter ZARN registry number:", "registry-search", &COtherSearchOptions::registryNumber,
                                 AcceptsNumberList<Message::InvalidRegistryNumber>, SearchByRegistryNumber});
}

// Shares its help topic and its refusal with the plain registry number search, but has a
// remembered text and recent entries of its own.
std::optional<CSearchResult> RunRegistryCompoundSearchDialog(SharedState& workbench) {
    return RunDialog(workbench,
                     {SearchKind::RegistryCompound, "ZARN registry number in Compound Search",
                      "Enter ZARN registry number:", "registry-search", &COtherSearchOptions::registryCompound,
                      AcceptsNumberList<Message::InvalidRegistryNumber>, SearchByRegistryCompound});
}

}  // namespace zarnms
