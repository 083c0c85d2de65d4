/*
 * Edits one spectrum as a SpectrumDraft and hands the result to a callback that stores it. Most
 * fields of the compound keep their text to themselves until `fields.Store()` checks them and
 * writes them to the draft, while peaks, structure and the tagged data change the draft at once.
 * Changes meet in OnChanged, which marks the dialog as modified and refreshes what depends on the
 * draft. A button that stores goes through Finish and CheckedSpectrum to the callback, and the
 * dialog is accepted only when that returns true. Cancel, Escape and closing the window ask first
 * if something would be lost.
 */
#include "librarian/editor/spectrum_edit_dialog.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "chem/cas_number.h"
#include "common/engine_client/estimates.h"
#include "common/engine_client/library_maintenance.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/spectrum_texts.h"
#include "common/engine_client/structure_access.h"
#include "common/text/names.h"
#include "formats/spectrum_checks.h"
#include "librarian/editor/draft_pictures.h"
#include "librarian/editor/editor_fields.h"
#include "librarian/editor/field_dialogs.h"
#include "librarian/editor/peak_list_editor.h"
#include "librarian/editor/structure_panel.h"
#include "platform/messages.h"
#include "shell/dialogs/layout.h"
#include "shell/shared_state.h"

namespace zarnms {
namespace {

constexpr int highestWeight = formats::HighestUsableMz(false);
constexpr int numberDigits = 11;
/// Keeps a typed weight within an int.
constexpr int mostWeightDigits = 9;
constexpr QSize usualSize(980, 620);
/// Leaves room for the list of evaluations below the panes.
constexpr QSize sizeWithEvaluations(980, 680);

constexpr const char* replaceTip = "Store this in the place of the spectrum that was opened";

/// Why the spectrum cannot take the place that it came from; empty when it can.
QString WhyNoPlace(const CLibraryList& libraries, const SpectrumLocator& locator) {
    // A held spectrum, or one in a writable library, can be replaced, so the reasons below concern
    // only the rest.
    if (locator.IsHeld() || IsInWritableLibrary(libraries, locator))
        return {};
    // Comes before the library is looked at, as the position of a new spectrum names none.
    if (locator.recordNumber <= 0)
        return "A new spectrum has no place yet to be replaced: Add to Library or Add to List stores it.";
    // The lines below read the library by its index, so one that is gone has to be ruled out
    // first.
    if (!libraries.Contains(locator.libraryIndex))
        return "The library of this spectrum is no longer installed.";
    if (IsInReferenceLibrary(libraries, locator))
        return "A spectrum of a reference library cannot be replaced: Add to Library stores it in a user library.";
    return Sprintf("The library %s takes no change. %s", libraries[locator.libraryIndex].name,
                   WhyUnchangeable(&libraries[locator.libraryIndex]));
}

/// A field whose text is selected whole, as the dialog opens, shows the end of it; a long name, as many measured
/// compounds have, is known by its beginning.
class NameField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        // A negative length selects backwards and leaves the cursor at the start: for "ABC" this
        // is setSelection(3, -3), with the cursor at 0 and all three letters selected. A click
        // that only sets the cursor selects nothing and is left alone.
        if (hasSelectedText() && selectedText() == text())
            setSelection(static_cast<int>(text().size()), -static_cast<int>(text().size()));
    }
};

QLabel* ValueLabel(const QString& text) {
    QLabel* label = Note(text);
    label->setWordWrap(false);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

}  // namespace

CDlgSpectEdit::CDlgSpectEdit(SharedState& workbench, const CSpectrum& spectrum, Store store)
    : Dialog(workbench.MainWindow(), "Spectrum Information", "spectrum-editor"),
      workbench(workbench),
      store(std::move(store)),
      draft(spectrum),
      evaluationMode(IsInEvaluationLibrary(workbench.Engine().Libraries(), spectrum->locator)),
      whyNoPlace(WhyNoPlace(workbench.Engine().Libraries(), spectrum->locator)) {
    // Has to come before the structure panel, which is given a function that reads `cas`; this
    // call creates that field.
    QLayout* compound = CompoundForm();
    peaks = new PeakListEditor(draft);
    plot = SpectrumPicture(draft, workbench.Options().dizu);
    auto* structure = new StructurePanel(workbench, draft, [this] { return cas->text(); });
    connect(peaks, &PeakListEditor::Changed, this, &CDlgSpectEdit::OnChanged);
    connect(structure, &StructurePanel::Changed, this, &CDlgSpectEdit::OnChanged);

    auto* grid = new QGridLayout;
    grid->addWidget(Group("Compound", compound), 0, 0);
    grid->addWidget(Group("Peaks", Column({peaks})), 0, 1);
    grid->addWidget(Group("Structure", Column({structure})), 1, 0);
    grid->addWidget(Group("Spectrum", Column({plot})), 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 3);
    grid->setRowStretch(1, 2);
    QVBoxLayout* content = Column({SourceRow(), grid});
    if (evaluationMode)
        content->addWidget(Group("Evaluation", Column({EvaluationList(ReadSpectrumComment(spectrum->locator))})));
    AddActionButtons();
    SetContent(content);
    resize(evaluationMode ? sizeWithEvaluations : usualSize);
    // Uses `replace`, `peaks`, `plot` and labels of the form, so it can run only when all of them
    // exist. It is called directly and not through OnChanged, which would mark the untouched
    // spectrum as modified.
    ShowState();
}

void CDlgSpectEdit::keyPressEvent(QKeyEvent* event) {
    // Escape is easily pressed once too often, on the way out of another dialog.
    if (!event->matches(QKeySequence::Cancel) || MayDiscard())
        Dialog::keyPressEvent(event);
}

// A dialog that is already hidden closes without the question.
void CDlgSpectEdit::closeEvent(QCloseEvent* event) {
    // The title bar's close button, and the program that is asked to end, would otherwise throw the edits away.
    if (isVisible() && !MayDiscard()) {
        // An ignored close event leaves the window open, with everything typed still in it.
        event->ignore();
        return;
    }
    Dialog::closeEvent(event);
}

// A peak that is still in its fields has neither reached the draft nor set `isModified`, so it is
// looked for separately. Answer 0 is "Yes", the only one that discards.
bool CDlgSpectEdit::MayDiscard() {
    // Enter keeps the edits: a key pressed in haste after a stray Escape, as when typing synonyms, would take them all.
    return !(isModified || peaks->HasTypedPeak()) ||
           Ask({.text = "The spectrum has not been stored. Discard the changes?",
                .answers = {"&Yes", "&No"},
                .defaultAnswer = 1}) == 0;
}

QLayout* CDlgSpectEdit::SourceRow() {
    const SpectrumLocator& locator = draft.record.locator;
    const CLibraryList& libraries = workbench.Engine().Libraries();
    // A new spectrum, which has no source yet, reads "?".
    QLabel* library = ValueLabel(libraries.GetSourceName(locator));
    // Matches the tests in WhyNoPlace, where a held spectrum is dealt with before the record
    // number is looked at. The two have to stay alike.
    const bool isNew = !locator.IsHeld() && locator.recordNumber <= 0;
    if (isNew)
        library->setToolTip("A new spectrum is in no library yet: Add to Library stores it in one");
    QHBoxLayout* row =
        Row({"Library", library, "    ID Number", ValueLabel(QString::number(draft.record.idNumber)), Stretch()});
    // The user's own library is told of at once, rather than when the spectrum has been typed in and is refused. The
    // position of a new spectrum names no library.
    if (whyNoPlace.isEmpty() || isNew || !libraries.Contains(locator.libraryIndex) ||
        libraries[locator.libraryIndex].kind != LibraryKind::User)
        return row;
    return Column({row, Note("This library takes no change. " + WhyUnchangeable(&libraries[locator.libraryIndex]))});
}

// The order in which the fields are made matters: the weight's check compares with
// `checkedFormula`, so the formula is registered before the weight.
QLayout* CDlgSpectEdit::CompoundForm() {
    QLineEdit* name = NameEdit();
    formula = FormulaEdit();
    fromStructure = Button("From structure", [this] { TakeFormulaFromStructure(); });
    fromStructure->setToolTip("Take the formula and the weight from the structure");
    weight = WeightEdit();
    cas = CasEdit();
    // Connected only now that the fields have their first texts. OnChanged reaches `peaks`, `plot`
    // and `replace`, which are still null while the form is built.
    for (QLineEdit* edit : {name, formula, weight, cas})
        connect(edit, &QLineEdit::textChanged, this, &CDlgSpectEdit::OnChanged);

    // Synonyms are a list, shown and taken back as one name to a line.
    QPlainTextEdit* synonyms = LinesEdit(DecodeGreekLetters(draft.record.synonyms.join('\n')), StoredName,
                                         [this](QStringList lines) { draft.record.synonyms = std::move(lines); });
    synonyms->setPlaceholderText("One name on each line");
    // The comment is stored as a single text, so its lines are joined by blanks: "a" and "b" on
    // two lines become "a b".
    QPlainTextEdit* comments = LinesEdit(draft.record.comment, StoredNote,
                                         [this](const QStringList& lines) { draft.record.comment = lines.join(' '); });

    retentionIndexes = new QLabel;
    retentionIndexes->setTextFormat(Qt::PlainText);
    // The retention index line is kept in `riField`, apart from the other tagged fields, and so
    // has a dialog of its own that changes the draft directly.
    QPushButton* editRi = Button("Edit R&I", [this] {
        if (RunRetentionIndexDialog(this, draft.riField))
            OnChanged();
    });
    if (!OffersEi(workbench.Options().mode))
        editRi->hide();
    QPushButton* info = Button("Additional Inf&o", [this] {
        // The dialog works on a copy, so the draft keeps its fields unless the dialog returns
        // true.
        if (QStringList tagged = draft.record.taggedFields; RunSpectrumInfoDialog(this, tagged)) {
            draft.SetTaggedFields(tagged);
            OnChanged();
        }
    });

    QFormLayout* form = Form({{"&Name", name},
                              {"&Formula", Row({formula, fromStructure})},
                              {"Mol. &Weight", Row({weight, Stretch(), "CAS N&umber", cas})},
                              {"S&ynonyms", synonyms},
                              {"Co&mments", comments},
                              {"RI", Row({retentionIndexes, Stretch(), editRi, info})}});
    name->setFocus();
    return form;
}

QLineEdit* CDlgSpectEdit::NameEdit() {
    auto* edit = new NameField(DecodeGreekLetters(draft.record.name));
    edit->setCursorPosition(0);
    fields.Check(edit, [this, edit] {
        // No value means that the text cannot be stored, an empty value that there is no name.
        // Both fail the check and leave the draft's name empty, but only the second gets its
        // message here.
        const auto name = StoredName(edit->text());
        if (name && name->isEmpty())
            ShowMessageById(Message::NameRequired);
        draft.record.name = name.value_or(QString());
        return !draft.record.name.isEmpty();
    });
    return edit;
}

QLineEdit* CDlgSpectEdit::FormulaEdit() {
    checkedFormula = draft.record.formula;
    QLineEdit* edit = fields.Formula(checkedFormula);
    // The formula reaches the draft through SetFormula and not by a write to the record. The text
    // is a member because this function runs long after FormulaEdit has returned.
    fields.Bind([] {}, [this] { draft.SetFormula(checkedFormula); });
    return edit;
}

QLineEdit* CDlgSpectEdit::WeightEdit() {
    const CSpectrumData& record = draft.record;
    // A stored weight is shown as it is; without one the weight is computed from the formula. With
    // 0 stored and the formula C6H6 the field shows 78. A negative result is shown as 0.
    const int shown = record.nominalMass >= 1 ? record.nominalMass : std::max(FormulaNominalMass(record.formula), 0);
    auto* edit = new QLineEdit(QString::number(shown));
    // Nine digits at most, as 999999999 still fits an int. An empty field is allowed too and is
    // read as 0.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QString("[0-9]{0,%1}").arg(mostWeightDigits)), edit));
    SetWidthInDigits(edit, numberDigits);
    fields.Check(edit, [this] { return TakeWeight(); });
    return edit;
}

QLineEdit* CDlgSpectEdit::CasEdit() {
    auto* edit = new QLineEdit(QString::number(draft.record.casNumber));
    edit->setToolTip("With or without hyphens; 0 for none");
    SetWidthInDigits(edit, numberDigits);
    fields.Check(edit, [this] { return TakeCasNumber(); });
    return edit;
}

// Makes a field of several lines whose check converts each line with `storedForm` and hands the
// results to `take`. Lines that come out empty are dropped, so "a", an empty line and "b" give two
// entries.
QPlainTextEdit* CDlgSpectEdit::LinesEdit(const QString& shown, StoredForm storedForm,
                                         std::function<void(QStringList)> take) {
    auto* edit = new QPlainTextEdit(shown);
    // Tab moves on to the next field instead of being typed into the text.
    edit->setTabChangesFocus(true);
    edit->setMinimumHeight(2 * edit->fontMetrics().height());
    connect(edit, &QPlainTextEdit::textChanged, this, &CDlgSpectEdit::OnChanged);
    fields.Check(edit, [edit, storedForm, take = std::move(take)] {
        QStringList lines;
        for (const QString& typed : edit->toPlainText().split('\n')) {
            const auto line = storedForm(typed);
            if (!line)
                return false;
            if (!line->isEmpty())
                lines += *line;
        }
        // Reached only when no line was refused, so a single bad line leaves the draft's old list
        // as it was.
        take(lines);
        return true;
    });
    return edit;
}

bool CDlgSpectEdit::TakeWeight() {
    const int typed = weight->text().toInt();
    if (typed > highestWeight) {
        ShowMessageById(Message::MzOutOfRange, 1, highestWeight);
        return false;
    }
    // Stored before the question below, so the draft has the typed weight even if the user answers
    // no and the check fails.
    draft.record.nominalMass = typed;
    // Without a formula there is nothing to compare. With C6H6, 78 passes in silence, while 77 is
    // put to the user, whose answer decides the check.
    const int computed = FormulaNominalMass(checkedFormula);
    return checkedFormula.isEmpty() || typed == computed ||
           AskYesNo(MessageText(Message::MassDisagreesWithFormula, typed, computed, checkedFormula));
}

bool CDlgSpectEdit::TakeCasNumber() {
    const std::uint32_t number = TypedCasNumber(cas->text());
    // A number of 0 may mean "none" or text that could not be read. An empty field, "0" or
    // "000-00-0" holds nothing but zeros, blanks and hyphens and means none; "abc" has other
    // characters and is unreadable.
    const bool isUnreadable = number == 0 && cas->text().contains(QRegularExpression("[^0\\s-]"));
    if ((isUnreadable || !chem::bIsCasCorrect(number)) &&
        !AskYesNo("Invalid CAS registry number.\nWould you like to continue?")) {
        ShowMessageById(Message::InvalidCasNumber);
        return false;
    }
    // Also reached when the user chose to continue with a wrong number, which is then stored as it
    // was read: 0 for unreadable text.
    draft.record.casNumber = number;
    return true;
}

void CDlgSpectEdit::AddActionButtons() {
    const auto add = [this](const QString& text, const QString& tip, EditAction action) {
        QPushButton* button = Button(text, [this, action] { Finish(action); });
        button->setToolTip(tip);
        // A button with the action role makes the button box emit neither `accepted` nor
        // `rejected`, so a click does no more than run Finish.
        Buttons().addButton(button, QDialogButtonBox::ActionRole);
        return button;
    };
    Buttons().setStandardButtons(QDialogButtonBox::Cancel);
    // Cancel stands beside the buttons that store, and is pressed by mistake as easily as Escape.
    disconnect(&Buttons(), &QDialogButtonBox::rejected, this, nullptr);
    // Must follow the disconnect above, which removes every connection from this signal to the
    // dialog and would take this one too.
    connect(&Buttons(), &QDialogButtonBox::rejected, this, [this] {
        if (MayDiscard())
            reject();
    });
    add("&Add to Library", "Store this as a new spectrum of a user library", EditAction::AddToLibrary);
    add("Add to &List", "Put this at the top of the Spec List, in no library", EditAction::AddToList);
    replace = add("&Replace", replaceTip, EditAction::Replace);
    // Enter in a field must not cancel.
    for (QPushButton* button : Buttons().findChildren<QPushButton*>())
        button->setAutoDefault(false);
}

// Writes to the fields and not to the draft, so that the derived values pass the same checks as
// typed ones. A text that differs from the old one fires `textChanged`, which leads to OnChanged.
void CDlgSpectEdit::TakeFormulaFromStructure() {
    const MoleculeFormula derived = FormulaFromMolecule(draft.record.molecule);
    formula->setText(derived.formula);
    weight->setText(QString::number(derived.nominalMass));
}

void CDlgSpectEdit::OnChanged() {
    isModified = true;
    // Of the form's fields only the weight is taken over here, ahead of the checks. One above
    // `highestWeight` counts as `highestWeight` until TakeWeight refuses it.
    draft.record.nominalMass = std::min(weight->text().toInt(), highestWeight);
    ShowState();
}

void CDlgSpectEdit::ShowState() {
    // A spectrum of an evaluation library may be replaced without an edit; any other needs one.
    // Neither helps when the spectrum has no place to go back to.
    replace->setEnabled(whyNoPlace.isEmpty() && (isModified || evaluationMode));
    // A greyed button says why.
    replace->setToolTip(!whyNoPlace.isEmpty()  ? whyNoPlace
                        : replace->isEnabled() ? QString(replaceTip)
                                               : QString(replaceTip) + ", once the spectrum is edited");
    fromStructure->setEnabled(draft.record.HasStructure());
    retentionIndexes->setText(draft.RetentionIndexText());
    // The peak list and the plot were given the draft itself, so they only have to be told to show
    // it again.
    peaks->ShowState();
    plot->update();
}

// Takes the fields into the draft first and then a peak that was typed but not accepted. A refused
// field ends it before the peak is tried, so the user gets one complaint at a time.
std::optional<CSpectrum> CDlgSpectEdit::CheckedSpectrum(EditAction action) {
    if (!fields.Store() || !peaks->AcceptTypedPeak())
        return std::nullopt;
    const auto& rows = draft.record.annotatedPeaks;
    // A spectrum without peaks is allowed only where it enters no library: put into the list, or
    // replacing one that is held. Adding it to a library always requires a peak.
    const bool staysHeld =
        action == EditAction::AddToList || (action == EditAction::Replace && draft.record.locator.IsHeld());
    if (rows.empty() && !staysHeld) {
        ShowMessageById(Message::PeakRequired);
        peaks->FocusMz();
    } else if (auto converted = draft.Converted()) {
        // Converted gives no reason when it fails, so the branches below look for one, from the
        // most exact to a general message.
        return converted;
    } else if (const QStringList parts = draft.PartsTooLong(); !parts.isEmpty()) {
        ShowError(Sprintf("these parts are too long to be stored: %s.", parts.join(", ")));
    } else if (!rows.empty() && rows.back().MzValue() > draft.HighestMz()) {
        // The rows ascend in m/z, so the last one tells whether any is too high. There may be no
        // rows at this point, as a held spectrum can do without peaks, hence the test for empty
        // before `back()`.
        ShowMessageById(Message::MzOutOfRange, 1, draft.HighestMz());
    } else {
        ShowError("the peaks cannot be stored. Check their m/z and abundances.");
    }
    return std::nullopt;
}

void CDlgSpectEdit::Finish(EditAction action) {
    // The callback runs only on a spectrum that passed all checks. It is given this dialog as the
    // widget to work from, and when it returns false the dialog stays open with its contents.
    if (const auto edited = CheckedSpectrum(action); edited && store(this, action, *edited))
        done(Accepted);
}

}  // namespace zarnms
