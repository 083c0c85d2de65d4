/*
 * Runs the dialog in which the user picks a structure for a spectrum from a library or a structure
 * file. Opening a source sets sourceId and file, ListBlock fetches one block of entries from
 * nextPosition on, and ShowEntries puts it in the list, whose change of row makes ShowStructure
 * draw the molecule. TakeSelected then turns the drawn molecule and its entry into the result.
 * OpenAt has to be called before the dialog runs, since it fills the first list.
 */
#include "librarian/editor/attach_structure_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "common/engine_client/structure_files.h"
#include "common/text/names.h"
#include "display/structure/structure_dialogs.h"
#include "engine/api/hit_entry.h"
#include "platform/messages.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/edit_cr.h"
#include "shell/dialogs/file_settings.h"
#include "shell/dialogs/layout.h"
#include "shell/dialogs/stored_texts.h"
#include "shell/wait_cursor.h"

namespace zarnms {
namespace {

class CDlgUsrStructure : public Dialog {
public:
    CDlgUsrStructure(QWidget* parent, const StructureSources& offered, CImpExp& fileSettings)
        : Dialog(parent, "Attach Structure to User Spectrum", "attach-structure"),
          sources(offered.sources),
          fileSettings(fileSettings) {
        for (const auto& source : sources)
            sourceList->addItem(source.name);
        // OpenAt looks up sources with this row and does not check it, so offered.current must be
        // the index of an offered source; with no row chosen, the lookup with at would throw.
        sourceList->setCurrentRow(offered.current);
        constexpr int sourceListHeight = 90;
        sourceList->setMaximumHeight(sourceListHeight);
        substring->setPlaceholderText("Part of a name");
        Buttons().button(QDialogButtonBox::Ok)->setText("&Accept");

        QPushButton* open = Button("&Open Library", [this] { OpenSource(); });
        QPushButton* search = Button("&Substring Search", [this] { ListFromStart(); });
        SetContent(Row({Column({Group("Get Structure From", Row({sourceList, Column({open, Stretch()})})),
                                Row({substring, search}), structureList, Row({information, Stretch(), next})}),
                        picture}));
        sourceList->parentWidget()->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        resize(820, 460);

        connect(sourceList, &QListWidget::itemDoubleClicked, this, &CDlgUsrStructure::OpenSource);
        connect(substring, &QLineEdit::returnPressed, this, &CDlgUsrStructure::ListFromStart);
        connect(structureList, &QListWidget::currentRowChanged, this, &CDlgUsrStructure::ShowStructure);
        // TakeSelected does more than check: on success it also fills in chosen, and it returns
        // false when there is nothing to hand over.
        fields.Check(structureList, [this] { return TakeSelected(); });
    }

    /// Lists the block that holds the structure, when its source has it, and else the first.
    void OpenAt(ChosenStructure current) {
        sourceId = sources.at(sourceList->currentRow()).id;
        // The current structure is looked up by name only in a library and only when there is a
        // molecule; otherwise the name stays empty and the first block is opened.
        const bool isInStore = sourceId != structureSource::userFile && !current.molecule->IsEmpty();
        const QString name = isInStore ? GetStructureText(current.locator) : QString();
        const auto position =
            name.isEmpty() ? std::nullopt : FindStructurePosition(name, current.molecule, current.locator);
        if (!position)
            return OpenSource();
        // Position counts from 0 and nextPosition from 1. If a block had 100 rows, position 250
        // would give a block starting at 201, with row 50 selected in it.
        nextPosition = *position / structureBlockRows * structureBlockRows + 1;
        ShowEntries(ListBlock(), *position % structureBlockRows);
    }

    ChosenStructure chosen;

private:
    void OpenSource() {
        sourceId = sources.at(sourceList->currentRow()).id;
        if (sourceId == structureSource::userFile && !isVisible()) {
            // The file chooser opens over the dialog, so that the user sees what the file is chosen for.
            setModal(true);
            show();
        }
        // Opening a library closes the file that was open, and so does a cancelled or failed
        // choice of a new file, after which the list comes out empty.
        file = sourceId == structureSource::userFile ? AskForFile() : std::nullopt;
        ListFromStart();
    }

    std::optional<OpenedStructureFile> AskForFile() {
        const auto path =
            ChooseFileToOpen(this, {.title = "Open Structure File",
                                    .filters = "Mol File (*.MOL)|*.MOL|SDFile (*.SDF)|*.SDF|All Files (*.*)|*.*||",
                                    .folder = fileSettings.dir,
                                    .filter = fileSettings.filter});
        if (!path)
            return std::nullopt;
        // The settings are the caller's object, so what is taken over here outlasts the dialog,
        // even if the file then fails to open.
        TakeDialogResult(fileSettings, *path);
        auto opened = OpenedStructureFile::Open(path->path);
        if (!opened)
            ShowMessageById(Message::CannotFindStructures);
        return opened;
    }

    /// An open file is listed until another source is opened; else the source that the list shows chosen, so that a
    /// search of names goes through the library that the user has just picked.
    std::vector<ImportItem> ListBlock() {
        const WaitCursor wait;
        // ShowEntries decodes Greek letters for display, so typed ones are encoded to match the
        // names as they are kept.
        const QString wanted = EncodeGreekLetters(substring->text());
        if (!file && sourceList->currentRow() >= 0)
            sourceId = sources.at(sourceList->currentRow()).id;
        if (sourceId != structureSource::userFile)
            return ListLibraryStructures(sourceId, wanted, nextPosition);
        return file ? file->ListFileStructures(structureBlockRows, wanted, nextPosition) : std::vector<ImportItem>();
    }

    void ListFromStart() {
        // A letter that the names' code page lacks would be looked for as "?".
        if (!StoredName(substring->text())) {
            substring->setFocus();
            return;
        }
        nextPosition = 1;
        ShowEntries(ListBlock());
    }

    void ListNext() {
        auto block = ListBlock();
        // An empty block means that the last one ended exactly at the end of the source, so the
        // listing starts over at the first.
        block.empty() ? ListFromStart() : ShowEntries(std::move(block));
    }

    void ShowEntries(std::vector<ImportItem> block, int row = 0) {
        // Deselecting first lets ShowStructure clear the picture while the entries still match the
        // rows.
        structureList->setCurrentRow(-1);
        structureList->clear();
        entries = std::move(block);
        // A blank row would look like no row.
        for (const ImportItem& entry : entries)
            structureList->addItem(entry.name.trimmed().isEmpty() ? "(no name)" : DecodeGreekLetters(entry.name));
        information->setText(entries.empty() ? QString()
                                             : Sprintf("%d Structures out of blocks #%d - #%d", entries.size(),
                                                       entries.front().position, entries.back().position));
        // A short block is surely the last. A full one may be too: 200 structures in blocks of 100
        // would leave the button enabled after the second, and ListNext then starts over.
        next->setEnabled(entries.size() == structureBlockRows);
        // Has to come after entries is filled, because the signal makes ShowStructure read entries
        // at this row. In an empty list no row becomes current, and the picture stays blank.
        structureList->setCurrentRow(row);
    }

    void ShowStructure(int row) {
        if (row < 0)
            return picture->SetMolecule({});
        const SpectrumLocator& id = entries.at(row).id;
        const auto molecule = file ? file->ReadListedStructure(id.recordNumber) : ReadStructure(id);
        // A structure that cannot be read leaves an empty molecule, which TakeSelected refuses, so
        // the picture of the row before can never be accepted for this one.
        picture->SetMolecule(molecule.value_or(CMolecule()));
        if (!molecule)
            ShowMessageById(Message::ReadingStructure);
    }

    bool TakeSelected() {
        const int row = structureList->currentRow();
        if (row < 0 || picture->Molecule()->IsEmpty()) {
            ShowMessageById(Message::NoStructureSelected);
            return false;
        }
        const ImportItem& entry = entries.at(row);
        // An entry of a file is numbered within that file, so it is saved to get a locator of its
        // own; a library's entry already has one.
        const auto locator = file ? file->SaveUserStructure(entry.id.recordNumber, entry.name) : entry.id;
        if (locator)
            chosen = {*locator, picture->Molecule()};
        else
            ShowMessageById(Message::CannotSaveStructure);
        return locator.has_value();
    }

    std::vector<StructureSources::Source> sources;
    CImpExp& fileSettings;
    int sourceId = structureSource::userFile;
    // Set only while sourceId is the user file. Where it is set, record numbers refer to this file
    // and not to a library.
    std::optional<OpenedStructureFile> file;
    std::vector<ImportItem> entries;
    // The position, from 1, at which ListBlock starts. Nothing in this class moves it past a
    // listed block, so ListNext relies on the listing calls to do that.
    int nextPosition = 1;

    // These initialisers run after the Dialog base is built and before the constructor's body,
    // which can therefore lay the widgets out and connect them.
    QListWidget* sourceList = new QListWidget;
    QLineEdit* substring = new CEditCR;
    QListWidget* structureList = new QListWidget;
    QLabel* information = new QLabel;
    QPushButton* next = Button("&Next", [this] { ListNext(); });
    StructureBox* picture = new StructureBox;
};

}  // namespace

std::optional<ChosenStructure> RunAttachStructureDialog(QWidget* parent, const StructureSources& sources,
                                                        const ChosenStructure& current, CImpExp& fileSettings) {
    CDlgUsrStructure dialog(parent, sources, fileSettings);
    dialog.OpenAt(current);
    // A cancelled dialog gives nothing, even if a structure was selected in it.
    return dialog.Run() ? std::optional(dialog.chosen) : std::nullopt;
}

}  // namespace zarnms
