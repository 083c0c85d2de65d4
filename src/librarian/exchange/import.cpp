#include "librarian/exchange/import.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <ranges>
#include <utility>

#include "base/binary_stream.h"
#include "base/error.h"
#include "base/files.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/spectrum_files.h"
#include "common/engine_client/spectrum_texts.h"
#include "common/engine_client/storable_spectrum.h"
#include "common/engine_client/structure_access.h"
#include "common/engine_client/structure_files.h"
#include "common/text/names.h"
#include "display/structure/structure_dialogs.h"
#include "formats/openable_files.h"
#include "librarian/editor/model/spectrum_draft.h"
#include "librarian/exchange/import_selection_dialog.h"
#include "platform/messages.h"
#include "platform/progress.h"
#include "platform/strings.h"
#include "shell/dialogs/file_settings.h"
#include "shell/shared_state.h"
#include "shell/structure_exchange.h"
#include "shell/wait_cursor.h"
#include "shell/window_routes.h"
#include "shell/windows/document.h"
#include "shell/workbench.h"

namespace zarnms {
namespace {

/// The Open dialog's filters: names and patterns in turn, as `FileRequest` takes them.
QString ImportFilters() {
    QStringList filters;
    for (const formats::OpenableKind& kind : formats::OpenableKinds()) {
        QStringList patterns;
        for (const std::string_view extension : kind.extensions)
            patterns += "*" + QString::fromLatin1(extension.data(), static_cast<qsizetype>(extension.size())).toUpper();
        filters += {QString::fromStdString(kind.title), patterns.isEmpty() ? "*.*" : patterns.join(';')};
    }
    return filters.join('|');
}

/// The chosen entries of a file, and how each becomes a spectrum that the program holds.
struct Import {
    /// The file that the entries are read from; empty for what the clipboard held.
    QString source;
    std::vector<ImportItem> items;
    /// Gives nothing for an entry that cannot be read, and then says why in `whyNot`, unless the user has been told.
    std::function<std::optional<CSpectrum>(const ImportItem& item, QString& whyNot)> read;
    QString progressTitle;
    SearchKind searchKind;
};

/// Nothing when the user cancels. Enter keeps the old rows, which may hold the only copy of spectra typed in or
/// edited.
std::optional<SpecListMode> DecideMode(const SharedState& workbench, SpecListMode mode) {
    enum Answer { Overwrite, Prepend, Cancel };
    if (mode != SpecListMode::Ask || workbench.SpecList()->GetCount() == 0)
        return mode;
    const int answer = Ask({.text = "You can either OVERWRITE or PREPEND the Spec List contents.",
                            .answers = {"&Overwrite", "&Prepend", "&Cancel"},
                            .defaultAnswer = Prepend});
    if (answer == Cancel)
        return std::nullopt;
    return answer == Overwrite ? SpecListMode::Overwrite : SpecListMode::Prepend;
}

/// Keeps the notes that reading each spectrum gives, such as of parts too long to be kept whole, so that a file of
/// thousands of such spectra tells of them in one box rather than in one for each. Errors and questions pass at once.
class GatheredNotes final : public MessageSink {
public:
    /// The spectra are read from the last to the first, and their notes are shown in the order of the file: those of
    /// one spectrum in the order they came, before those of the spectrum read before it.
    void Show(const QString& text, MessageIcon icon) override {
        if (icon == MessageIcon::Information)
            notes.insert(itemStart++, text);
        else
            ShowThrough(previous, text, icon);
    }

    /// The notes that follow are of the spectrum before.
    void NextItem() { itemStart = 0; }

    int Ask(const Question& question) override { return AskThrough(previous, question); }

    void RequestQuit(int exitCode) override {
        if (previous)
            previous->RequestQuit(exitCode);
    }

    /// Shows the first few notes in one message, and how many more there were.
    void ShowGathered() {
        constexpr int shownNotes = 5;
        if (notes.isEmpty())
            return;
        QString text = notes.mid(0, shownNotes).join('\n');
        if (notes.size() > shownNotes)
            text += Sprintf("\n... and %d more.", notes.size() - shownNotes);
        notes.clear();
        itemStart = 0;
        ShowThrough(previous, text, MessageIcon::Information);
    }

private:
    MessageSink* previous = ScopedMessageSink::Current();
    QStringList notes;
    /// Where the next note of the spectrum being read goes.
    qsizetype itemStart = 0;
    ScopedMessageSink installed{*this};
};

/// An entry left out of an import, and why.
struct UnreadEntry {
    QString name;
    QString reason;
};

/// The first few, in the order of the file, so that the user can find them there.
QString DescribeUnread(const std::vector<UnreadEntry>& unread) {
    constexpr int namedEntries = 5;
    QStringList lines;
    for (const UnreadEntry& entry : unread | std::views::take(namedEntries)) {
        // The list of a file names an entry that cannot be read by where it is and why.
        const QString name = DecodeGreekLetters(entry.name);
        lines += name.contains(entry.reason) ? name : Sprintf("%s: %s", name, entry.reason);
    }
    if (std::ssize(unread) > namedEntries)
        lines += Sprintf("... and %d more.", std::ssize(unread) - namedEntries);
    return lines.join('\n');
}

/// In the file's order. They are read from the last to the first, and Cancel keeps those read so far.
std::vector<CSpectrum> ReadItems(const Import& import) {
    const auto count = static_cast<int>(import.items.size());
    std::unique_ptr<Progress> progress = count > 1 ? OpenProgress(import.progressTitle) : nullptr;
    std::vector<CSpectrum> spectra;
    std::vector<UnreadEntry> unread;
    int done = 0;
    {
        GatheredNotes notes;
        int shownPercent = 0;
        for (const ImportItem& item : import.items | std::views::reverse) {
            notes.NextItem();
            if (progress)
                progress->SetString(ProgressLine::First, ConvertNameByEngine(item.name));
            QString whyNot;
            if (auto spectrum = import.read(item, whyNot))
                spectra.push_back(std::move(*spectrum));
            else if (!whyNot.isEmpty())
                unread.push_back({item.name, whyNot});
            const auto percent = static_cast<int>(std::int64_t{++done} * 100 / count);
            if (progress && progress->IsCanceled())
                break;
            if (progress && percent > std::exchange(shownPercent, percent))
                progress->SetPos(percent);
        }
        progress.reset();
        notes.ShowGathered();
    }

    if (const int skipped = done - static_cast<int>(spectra.size()); skipped > 0) {
        QString text = MessageText(Message::SpectraNotImported, skipped, count);
        // A file that went, or that was cut short, since its entries were listed has nothing wrong with its entries.
        if (QFile file(import.source); !import.source.isEmpty() && !file.open(QIODevice::ReadOnly)) {
            text += Sprintf("\n%s cannot be read any more: %s.\nOpen it again once it is back in its place.",
                            import.source, file.errorString());
        } else if (!unread.empty()) {
            std::ranges::reverse(unread);
            text += '\n' + DescribeUnread(unread);
        }
        ShowMessageText(Message::SpectraNotImported, text);
    }
    std::ranges::reverse(spectra);
    return spectra;
}

/// The session and the hit-list files have no room for more.
void WarnOfLongComments(const std::vector<CSpectrum>& spectra) {
    const auto count = std::ranges::count_if(spectra, [](const CSpectrum& spectrum) {
        return std::cmp_greater(spectrum->comment.size(), maxStreamStringLength);
    });
    if (count > 0) {
        ShowMessage(Sprintf(
            "Warning: the Spec List keeps only the first %d characters of a comment once the program is closed. "
            "Imported spectra with a longer one: %d.\nStore them in a library to keep their comments whole.",
            maxStreamStringLength, count));
    }
}

/// A spectrum in no library, typed in or edited, may have no copy but its row. The rows that an overwrite replaces can
/// then be pasted back, as erased rows can, rather than being lost with a setting chosen long before.
void ClearForOverwrite(SharedState& workbench) {
    SharedState::Locators replaced;
    bool anyHeld = false;
    for (int row = 0; row < workbench.SpecList()->GetCount(); ++row) {
        const SpectrumLocator& locator = workbench.SpecList()->GetAt(row).locator;
        anyHeld = anyHeld || locator.IsHeld();
        replaced.push_back(locator);
    }
    workbench.SpecList().Clear();
    if (!anyHeld)
        return;
    const auto count = static_cast<int>(replaced.size());
    workbench.CopyList() = std::move(replaced);
    ShowStatus(count == 1 ? QString("The row that the import replaced can be pasted back (Ctrl+V).")
                          : Sprintf("The %d rows that the import replaced can be pasted back (Ctrl+V).", count));
}

int RunImport(SharedState& workbench, const Import& import, const ImportRequest& request) {
    const auto mode = DecideMode(workbench, request.mode);
    const std::vector<CSpectrum> spectra = mode ? ReadItems(import) : std::vector<CSpectrum>();
    // The old rows go only when there is something to put in their place.
    if (spectra.empty())
        return 0;
    if (mode == SpecListMode::Overwrite)
        ClearForOverwrite(workbench);
    const int added = workbench.SpecList().AddToFront(spectra);
    // Nobody is there to answer while another program drives this one.
    if (!workbench.IsAutomated())
        WarnOfLongComments(spectra);

    if (request.automaticSearch && workbench.Engine().Settings().search.automaticSearch) {
        SharedState::Locators locators;
        for (const CSpectrum& spectrum : spectra)
            locators.push_back(spectrum->locator);
        workbench.Routes().SearchImported(locators, import.searchKind);
    }
    return added;
}

void TellOfThreshold(const CSpectrum& spectrum, const char* outcome) {
    ShowMessage(Sprintf("%s: no peak reaches the intensity threshold of the import options%s.", spectrum.DisplayName(),
                        outcome),
                MessageIcon::Information);
}

/// An entry whose every peak the thresholds take is left out, with a word, rather than listed empty.
std::optional<CSpectrum> ReadFileEntry(CSearchEngine& engine, const QString& path, int number,
                                       const FileReadOptions& options, QString& whyNot) {
    auto spectrum = ImportFileSpectrum(engine.HeldSpectra(), path, number, options, &whyNot);
    if (spectrum && !(*spectrum)->HasPeaks() && ThresholdTakesEveryPeak(path, number, options)) {
        TellOfThreshold(*spectrum, "");
        return std::nullopt;
    }
    return spectrum;
}

/// The engine's hold on the file read, its text and its index of entries, is let go of however the import ends.
class OpenedSpectrumFile {
public:
    OpenedSpectrumFile() = default;
    OpenedSpectrumFile(const OpenedSpectrumFile&) = delete;
    OpenedSpectrumFile& operator=(const OpenedSpectrumFile&) = delete;
    ~OpenedSpectrumFile() { CloseSpectrumFile(); }
};

int ImportSpectra(SharedState& workbench, const QString& path, ImportRequest request) {
    CSearchEngine& engine = workbench.Engine();
    const CImpExpSpect& options = workbench.Options().spectrumImport;
    QString whyNot;
    Import import{.source = path,
                  .items = ScanSpectrumFile(path, request.fromClipboard ? &whyNot : nullptr),
                  .read =
                      [&](const ImportItem& item, QString& whyNot) {
                          return ReadFileEntry(engine, path, item.id.recordNumber, options.ReadOptions(), whyNot);
                      },
                  .progressTitle = "Importing spectra",
                  .searchKind = SearchKind::Spectrum};
    if (import.items.empty() && request.fromClipboard) {
        // The user chose no file, so the one in the work folder that the text passed through is not named.
        whyNot.replace(path + " is ", "It is ");
        ShowError(WithReason("what the clipboard holds cannot be read as spectra.", whyNot));
    }
    if (import.items.empty())
        return 0;
    if (!request.withoutDialog) {
        if (!SelectSpectraToImport(workbench, path, import.items))
            return 0;
        request.mode = options.addToSpecList;
    }
    return RunImport(workbench, import, request);
}

std::vector<ImportItem> ListAllStructures(const OpenedStructureFile& file) {
    constexpr int blockSize = 1000;
    const WaitCursor waiting;
    std::vector<ImportItem> items;
    for (int position = 1;;) {
        const std::vector<ImportItem> block = file.ListFileStructures(blockSize, {}, position);
        items.insert(items.end(), block.begin(), block.end());
        if (std::ssize(block) < blockSize)
            return items;
    }
}

/// Rows without a name would be hard to tell apart and could not be stored.
void NameAfterFile(std::vector<ImportItem>& items, const QString& path) {
    const QString file = QFileInfo(path).completeBaseName();
    for (ImportItem& item : items) {
        if (item.name.trimmed().isEmpty())
            item.name = Sprintf("%s #%d", file, item.position);
    }
}

/// The first structure of a file, with the entry that lists it.
struct SingleStructure {
    ImportItem item;
    CMolecule molecule;

    /// Tells the user when there is none, with `whyNot` the file could not be opened where it is known.
    static std::optional<SingleStructure> Read(const std::optional<OpenedStructureFile>& file, const QString& source,
                                               const QString& whyNot = {}) {
        int position = 1;
        const std::vector<ImportItem> items =
            file ? file->ListFileStructures(1, {}, position) : std::vector<ImportItem>();
        const auto molecule = items.empty() ? std::nullopt : file->ReadListedStructure(items[0].id.recordNumber);
        if (molecule)
            return SingleStructure{items[0], *molecule};
        ShowError(WithReason(Sprintf("cannot read a structure from %s.", source), whyNot));
        return std::nullopt;
    }

    bool Confirm(QWidget* parent) { return ShowClipboardStructureDialog(parent, molecule, item.name, item.comment); }
};

/// A record of an SD file with its structure, or else, as mklibrary takes it, its spectrum alone: peaks are not lost
/// for a connection table that cannot be read.
std::optional<CSpectrum> ReadSdRecord(CSearchEngine& engine, const OpenedStructureFile& file, const QString& path,
                                      const ImportItem& item, const FileReadOptions& options,
                                      StructureFailures& failures, QString& whyNot) {
    const int number = item.id.recordNumber;
    if (auto spectrum = AddImportedSpectrum(engine.HeldSpectra(), engine.Libraries(), item, file, path, options)) {
        if ((*spectrum)->HasPeaks())
            return spectrum;
        if (ThresholdTakesEveryPeak(path, number, options)) {
            TellOfThreshold(*spectrum, "; it comes in as its structure alone");
        } else if (const QString why = failures.WhyPeaksNot(number); !why.isEmpty()) {
            ShowMessage(Sprintf("%s: its peaks cannot be read (%s); it comes in as its structure alone.",
                                spectrum->DisplayName(), why),
                        MessageIcon::Information);
        }
        return spectrum;
    }
    const auto peaks = ReadFileSpectrum(path, number, options);
    if (!peaks || !(*peaks)->HasPeaks()) {
        whyNot = failures.WhyNot(number);
        return std::nullopt;
    }
    auto spectrum = ImportFileSpectrum(engine.HeldSpectra(), path, number, options, &whyNot);
    if (spectrum) {
        QString why = failures.WhyNot(number);
        why[0] = why[0].toUpper();
        ShowMessage(Sprintf("%s: taken without its structure. %s.", spectrum->DisplayName(), why),
                    MessageIcon::Information);
    }
    return spectrum;
}

std::optional<int> ImportStructures(SharedState& workbench, const QString& path, const ImportRequest& request) {
    QString whyNotOpened;
    const auto file = OpenedStructureFile::Open(path, &whyNotOpened);
    // The records of an SD file may carry spectra, which the export writes beside their structures.
    const bool carriesSpectra = formats::CarriesSpectra(ToPath(path));
    const FileReadOptions options = workbench.Options().spectrumImport.ReadOptions();
    StructureFailures failures(path);
    Import import{.source = path,
                  .read =
                      [&](const ImportItem& item, QString& whyNot) {
                          CSearchEngine& engine = workbench.Engine();
                          if (carriesSpectra)
                              return ReadSdRecord(engine, *file, path, item, options, failures, whyNot);
                          auto spectrum = AddImportedSpectrum(engine.HeldSpectra(), engine.Libraries(), item, *file);
                          if (!spectrum)
                              whyNot = failures.WhyNot(item.id.recordNumber);
                          return spectrum;
                      },
                  .progressTitle = request.structureFile ? "Importing structures" : "Importing spectra",
                  .searchKind = request.structureFile ? SearchKind::Structure : SearchKind::Spectrum};
    // Only a structure file asked for as such is one structure to confirm; an SD file handed over as a file of
    // spectra brings every record. A MOL file holds one structure, which the user names rather than picks from a list
    // of one, so that its default name is the file's alone, without the number of a place in a list.
    if (request.structureFile && (request.withoutDialog || HasExtension(ToPath(path), ".mol"))) {
        auto single = SingleStructure::Read(file, path, whyNotOpened);
        if (!single)
            return 0;
        if (single->item.name.trimmed().isEmpty())
            single->item.name = QFileInfo(path).completeBaseName();
        if (!single->Confirm(workbench.MainWindow()))
            return std::nullopt;
        import.items = {single->item};
    } else {
        if (file)
            import.items = ListAllStructures(*file);
        NameAfterFile(import.items, path);
        if (import.items.empty())
            ShowError(WithReason(Sprintf("cannot find structures in %s.", path), whyNotOpened));
        if (import.items.empty() ||
            (!request.withoutDialog &&
             !SelectStructuresToImport(workbench, *file, carriesSpectra ? path : QString(), failures, import.items)))
            return 0;
    }
    return RunImport(workbench, import, request);
}

std::optional<QString> ChooseImportFile(QWidget* parent, CImpExp& settings) {
    const auto file = ChooseFileToOpen(parent, {.title = "Choose file for spectra/structures import.",
                                                .filters = ImportFilters(),
                                                .folder = settings.dir,
                                                .filter = settings.filter});
    if (!file)
        return std::nullopt;
    TakeDialogResult(settings, *file);
    return file->path;
}

/// The engine reads only files, so what the clipboard holds passes through one in the work folder.
std::optional<QString> WriteClipboardFile(const QString& workFolder, const QString& name, std::string_view bytes) {
    const QString path = workFolder + name;
    try {
        WriteFileAtomically(ToPath(path), bytes);
    } catch (const Error& error) {
        // The path alone would leave the user to guess; on a full disk the system's reason says what to free.
        ShowMessageText(Message::CannotWriteTemporary,
                        MessageText(Message::CannotWriteTemporary, path) + '\n' + FromUtf8(error.what()));
        return std::nullopt;
    }
    return path;
}

/// The item of the result has the structure's locator in the temporary store.
std::optional<SingleStructure> ReadClipboardStructure(SharedState& workbench, bool askForName) {
    CSearchEngine& engine = workbench.Engine();
    const auto text = GetMDLClipboardData();
    const auto path = text ? WriteClipboardFile(engine.WorkFolder(), "clipboard.mol", *text) : std::nullopt;
    if (!path)
        return std::nullopt;
    const auto file = OpenedStructureFile::Open(*path);
    auto structure = SingleStructure::Read(file, "the clipboard");
    if (!structure)
        return std::nullopt;

    ImportItem& item = structure->item;
    item.name = Sprintf("Clipboard #%d", engine.NextClipboardStructureNumber());
    if (askForName && !structure->Confirm(workbench.MainWindow()))
        return std::nullopt;
    const auto stored = StoreStructure(item.id, &*file, item.name, item.comment);
    if (!stored) {
        ShowMessageById(Message::CannotSaveStructure);
        return std::nullopt;
    }
    item.id = *stored;
    return structure;
}

/// The windows whose panes show the Spec List, where what is imported appears.
bool ShowsSpecList(WindowId window) {
    return window == WindowId::Librarian || window == WindowId::LibrarySearch;
}

}  // namespace

std::optional<int> ImportSpectraFile(SharedState& workbench, const QString& path, const ImportRequest& request) {
    const SharedState::Busy busy(workbench);
    const OpenedSpectrumFile closedAtEnd;
    // Read as spectra alone, the records of an SD file handed over as a file of spectra would lose their structures.
    if (request.structureFile || formats::CarriesSpectra(ToPath(path)))
        return ImportStructures(workbench, path, request);
    return ImportSpectra(workbench, path, request);
}

void OnFileImport(SharedState& workbench) {
    CImpExpSpect& options = workbench.Options().spectrumImport;
    while (const auto path = ChooseImportFile(workbench.MainWindow(), options)) {
        const auto is = [file = ToPath(*path)](std::string_view extension) { return HasExtension(file, extension); };
        if (is(".cdf") || is(".mzml")) {
            ShowMessage(Sprintf("%s is a whole instrument run.\nAnalyze it with the File menu of the Chromatogram tab.",
                                QFileInfo(*path).fileName()),
                        MessageIcon::Information);
            return;
        }
        const CZarnmsDocument* active = workbench.Routes().ActiveDocument();
        if (!active || active->Id() != WindowId::Librarian)
            workbench.Routes().Activate(WindowId::LibrarySearch);

        const ImportRequest request{.structureFile = formats::IsStructureFile(ToPath(*path)),
                                    .withoutDialog = is(".mol"),
                                    .mode = is(".mol") ? SpecListMode::Ask : options.addToSpecList};
        const auto added = ImportSpectraFile(workbench, *path, request);
        if (!added)
            continue;
        // What the user opened comes forward in the Lib. Search window's Spec List tab, unless it was searched at once.
        CZarnmsDocument* search = workbench.Windows().FindDocument(WindowId::LibrarySearch);
        if (*added > 0 && search && !workbench.Engine().Settings().search.automaticSearch)
            search->ShowSpecListSelection();
        return;
    }
}

bool AttachClipboardStructure(SharedState& workbench, CSpectrum& spectrum, ClipboardStructureUse use) {
    const bool isNewCompound = use == ClipboardStructureUse::NewCompound;
    const auto structure = ReadClipboardStructure(workbench, isNewCompound);
    if (!structure)
        return false;

    CSpectrum attached = spectrum;
    if (attached->name.isEmpty())
        attached.SetNameFormulaMW(structure->item.name, {}, {});
    if (isNewCompound) {
        const auto [formula, nominalMass] = FormulaFromMolecule(structure->molecule);
        attached.SetNameFormulaMW({}, formula, nominalMass);
    }
    if (!CheckSpectrum(attached, attached->precursorMz != 0, false)) {
        ShowError(Sprintf("cannot attach the structure to %s: the search engine refuses the spectrum.",
                          attached.DisplayName()));
        return false;
    }
    spectrum = std::move(attached);
    ReplaceStructure(spectrum.MakeUnique(), structure->item.id, structure->molecule);
    workbench.Engine().HeldSpectra().Add(spectrum, HeldSource::Edited);
    return true;
}

void InsertClipboardStructure(SharedState& workbench) {
    CSpectrum spectrum;
    if (AttachClipboardStructure(workbench, spectrum, ClipboardStructureUse::NewCompound))
        workbench.SpecList().AddToFront({&spectrum, 1});
}

void InsertClipboardSpectra(SharedState& workbench) {
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    // The import tells the user of what it cannot read, and the Spec List shows what it added.
    const auto path = WriteClipboardFile(workbench.Engine().WorkFolder(), "Clipboard.mspec", text);
    if (!path)
        return;
    const auto added = ImportSpectraFile(workbench, *path,
                                         {.withoutDialog = true,
                                          .mode = workbench.Options().spectrumImport.addToSpecList,
                                          .automaticSearch = false,
                                          .fromClipboard = true});
    // Given from a window without the Spec List, such as the chromatogram, the command would seem to do nothing.
    const CZarnmsDocument* active = workbench.Routes().ActiveDocument();
    if (added.value_or(0) > 0 && (!active || !ShowsSpecList(active->Id())))
        workbench.Routes().Activate(WindowId::LibrarySearch);
}

bool CanInsertClipboardSpectra() {
    return IsSpectraTextClipboardAvailable();
}

}  // namespace zarnms
