/*
 * Shows the structure of a draft, lets the user replace or remove it, and passes it on to the
 * clipboard or an editor. Whether a structure comes from a library, a file or the clipboard, it
 * ends in Take, which writes it to the draft with the locator of its source and emits Changed.
 * That locator later decides whether the structure counts as the user's own, and with it the
 * question that GetStructure asks and the origin that is shown.
 */
#include "librarian/editor/structure_panel.h"

#include <QEvent>
#include <QPushButton>

#include "common/engine_client/search_engine.h"
#include "common/text/names.h"
#include "engine/api/hit_entry.h"
#include "librarian/editor/attach_structure_dialog.h"
#include "librarian/editor/draft_pictures.h"
#include "librarian/editor/editor_fields.h"
#include "librarian/editor/model/spectrum_draft.h"
#include "librarian/exchange/import.h"
#include "platform/messages.h"
#include "shell/dialogs/elided_label.h"
#include "shell/dialogs/layout.h"
#include "shell/shared_state.h"
#include "shell/structure_exchange.h"

namespace zarnms {
namespace {

constexpr const char* replacedQuestion =
    "Although structure for CAS=%s is in the Main Library, it was replaced with user supplied structure. Use structure "
    "from Main Library or attach another structure ?";
constexpr const char* mainLibraryQuestion =
    "Structure for CAS=%s is in the Main Library. Use this structure or attach another one ?";
constexpr const char* attachedQuestion =
    "User supplied structure has already been attached to this spectrum. Would you like to remove it or attach another "
    "structure or keep currently attached structure ?";

}  // namespace

StructurePanel::StructurePanel(SharedState& workbench, SpectrumDraft& draft, std::function<QString()> casText)
    : workbench(workbench),
      draft(draft),
      casText(std::move(casText)),
      picture(StructurePicture(draft)),
      origin(new ElidedLabel) {
    QPushButton* get = Button("&Get Struct", [this] { GetStructure(); });
    get->setToolTip("Take the structure from a library, or remove it");
    QPushButton* molFile = Button("Get MolFile", [this] { GetMolFile(); });
    molFile->setToolTip("Take the structure from a MOL or SD file");
    fromClipboard = Button("From Clipboard", [this] { TakeFromClipboard(); });
    // These tell the user of a failure.
    toClipboard = Button("To Clipboard", [&] {
        // The spectrum is built from the draft at the click, so the structure goes out as it is
        // now and not as it was stored.
        static_cast<void>(CopyStructureToClipboard(workbench.Engine().WorkFolder(), CSpectrum(draft.record)));
    });
    toEditor = Button("Stucture Editor", [&] {
        static_cast<void>(OpenStructureInDefaultEditor(workbench.Engine().WorkFolder(), CSpectrum(draft.record)));
    });

    setLayout(
        Row({Column({picture, origin}), Column({get, molFile, fromClipboard, toClipboard, toEditor, Stretch()})}));
    layout()->setContentsMargins({});
    WhenClipboardChanges(*this, [this] { ShowState(); });
    ShowState();
}

// Looks at the clipboard again whenever the window becomes active, so that the button fits what
// was copied elsewhere meanwhile. The event is only watched and still goes to the base class.
bool StructurePanel::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        ShowState();
    return QWidget::event(event);
}

void StructurePanel::GetStructure() {
    const CSearchEngine& engine = workbench.Engine();
    // Uses the CAS number now in the field, as the draft gets it only when the fields are checked
    // for storing.
    const CSpectrumData compound{.casNumber = TypedCasNumber(casText()), .registryNumber = draft.record.registryNumber};
    const bool isInMainLibrary = HasStructureNumber(engine.Libraries(), compound.StructureNumber());
    // Stays so when there is neither a Main Library structure nor one from the user: no question
    // is asked, and the list of sources opens at once.
    Choice choice = Choice::Second;
    if (isInMainLibrary) {
        choice = Ask3({}, Sprintf(HasUserStructure() ? replacedQuestion : mainLibraryQuestion, casText()), "&From Main",
                      "&Another", "&Cancel");
    } else if (HasUserStructure()) {
        choice = Ask3({}, attachedQuestion, "&Remove", "&Another", "&Keep old");
    }

    if (choice == Choice::First) {
        // The first answer is "From Main" or "Remove", depending on the question. For "Remove"
        // this stays empty, and taking an empty structure leaves the draft with none. The third
        // answer matches neither branch and changes nothing.
        ChosenStructure structure;
        if (isInMainLibrary)
            structure.molecule = LoadMolecule(engine.Libraries(), compound.StructureNumber(), structure.locator);
        Take(structure);
    } else if (choice == Choice::Second) {
        AttachFrom(ListStructureSources(engine.Libraries(), draft.record.locator, draft.record.structureLocator));
    }
}

void StructurePanel::GetMolFile() {
    // A file is offered as the only source of the same dialog that GetStructure opens with a whole
    // list.
    AttachFrom({{{"<user file>", structureSource::userFile}}});
}

void StructurePanel::TakeFromClipboard() {
    // An empty spectrum receives the clipboard's structure, so the draft is untouched if that
    // fails.
    CSpectrum carrier;
    if (AttachClipboardStructure(workbench, carrier))
        Take({carrier->structureLocator, carrier->molecule});
}

void StructurePanel::AttachFrom(const StructureSources& sources) {
    // Only a structure of the user's is handed over as the current one; one from the Main Library
    // counts as none here.
    const auto current =
        HasUserStructure() ? ChosenStructure{draft.record.structureLocator, draft.record.molecule} : ChosenStructure{};
    if (const auto chosen = RunAttachStructureDialog(window(), sources, current, workbench.Options().structureImport))
        Take(*chosen);
}

void StructurePanel::Take(const ChosenStructure& structure) {
    // The draft has to change first, as ShowState and the receivers of Changed read the structure
    // from it.
    draft.SetStructure(structure.locator, structure.molecule);
    ShowState();
    emit Changed();
}

bool StructurePanel::HasUserStructure() const {
    // Whatever has a structure from elsewhere than the Main Library counts as the user's, so one
    // taken from another library does too.
    return draft.record.HasStructure() && draft.record.structureLocator.kind != storeCode::mainLibrary;
}

QString StructurePanel::OriginText() const {
    const SpectrumLocator& structure = draft.record.structureLocator;
    if (!draft.record.HasStructure())
        return "No structure";
    if (HasUserStructure()) {
        const QString name = DecodeGreekLetters(GetStructureText(structure));
        return name.isEmpty() ? "User supplied structure" : name;
    }
    const SpectrumLocator& spectrum = draft.record.locator;
    // The spectrum is itself a record of the Main Library, and not one that found its structure
    // there by its number. A new spectrum has no record number above 0, so its library index is
    // not relied on.
    const bool isOwn =
        spectrum.recordNumber > 0 && spectrum.libraryIndex == workbench.Engine().Libraries().FindMainLibrary();
    return isOwn ? "MAINLIB" : "MAINLIB via CAS number";
}

void StructurePanel::ShowState() {
    picture->update();
    origin->SetFullText(OriginText());
    // Depends on the clipboard alone, whereas the two buttons below need a structure in the draft.
    fromClipboard->setEnabled(IsMDLClipboardAvailable());
    toClipboard->setEnabled(draft.record.HasStructure());
    toEditor->setEnabled(draft.record.HasStructure());
}

}  // namespace zarnms
