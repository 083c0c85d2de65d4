/*
 * Builds the pages for searches that look for a property: formula, nominal mass, sequential list
 * size, exact mass or precursor. A maker function creates one input, binds it to its setting in
 * the shared SheetData and returns the layout with the edit to focus. InputPage calls the maker
 * while it is being constructed and sets the constraints check below the result. Derived pages
 * then complete the content with a library picker or a stretch.
 */
#include "options/pages/other_search_pages.h"

#include <QLabel>

#include "options/controls/library_picker.h"
#include "options/controls/mass_forms.h"
#include "options/sheet/sheet_data.h"
#include "shell/dialogs/layout.h"

namespace zarnms {
namespace {

SearchInput IntegerInput(const QString& label, QLineEdit* edit) {
    return {Row({label, edit, Stretch()}), edit};
}

SearchInput ListSizeInput(Fields& fields, SheetData& data) {
    return IntegerInput("&Max Num of Hits",
                        fields.Integer(data.settings.other.sequentialHitListSize, 1, maxHitListSize));
}

SearchInput ExactMassInput(Fields& fields, SheetData& data) {
    return ExactMassForm(fields, data.settings.exactMass, BlankValue::Refused);
}

SearchInput PrecursorInput(Fields& fields, SheetData& data) {
    return PrecursorForm(fields, data.settings.precursor);
}

}  // namespace

SearchInput FormulaInput(Fields& fields, SheetData& data) {
    // The lambdas below run after this function has returned. They refer to the setting inside
    // data, not to a local, so data must outlive the page.
    QString& formula = data.settings.other.formula;
    auto* box = new QComboBox;
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // Completion would ignore case, and so turn CO into Co.
    box->setCompleter(nullptr);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The three bindings rely on running in the order they are made. On loading, addItems leaves
    // the first history entry in the edit, and the Formula binding then writes the real formula
    // over it. On storing, the text is trimmed before Formula reads it, and lastFormula is copied
    // once formula has its new value.
    fields.Bind(
        [box, &formula] {
            RememberedChoices().RecallFormula(formula);
            box->clear();
            box->addItems(RememberedChoices().formulaHistory);
        },
        [box] { box->setEditText(box->currentText().trimmed()); });
    fields.Formula(formula, box->lineEdit());
    fields.Bind([] {}, [&formula] { RememberedChoices().lastFormula = formula; });
    return {Row({"Enter Chemical &Formula:", box}), box->lineEdit()};
}

SearchInput NominalMassInput(Fields& fields, SheetData& data) {
    return IntegerInput("Enter Molecular &Weight:", fields.Integer(data.settings.other.nominalMass, 1, maxOptionMass));
}

InputPage::InputPage(const QString& title, SheetData& data, InputMaker makeInput)
    : PropertyPage(title, "search-by-property"), input(makeInput(fields, data)) {
    content = Column({input.layout, fields.CheckBox("&Use Constraints", data.UseConstraints())});
    SetContent(content);
}

void InputPage::Load() {
    PropertyPage::Load();
    input.Focus();
}

InputAndLibrariesPage::InputAndLibrariesPage(SheetData& data, InputMaker makeInput)
    : InputPage("Options", data, makeInput) {
    auto* picker = new CDlgLibsChild(data.engine.Libraries(), data.kind);
    // The picker holds its own selection, so its Store runs as a check of the page and gives that
    // check's result.
    fields.Check(picker, [picker] { return picker->Store(); });
    content->addWidget(picker);
}

CSrchFormulaPropertyPage::CSrchFormulaPropertyPage(SheetData& data) : InputAndLibrariesPage(data, FormulaInput) {}

CSrchMWPropertyPage::CSrchMWPropertyPage(SheetData& data) : InputAndLibrariesPage(data, NominalMassInput) {}

CSrchSeqPropertyPage::CSrchSeqPropertyPage(SheetData& data) : InputAndLibrariesPage(data, ListSizeInput) {}

CSpectSrchExactMWPropertyPage::CSpectSrchExactMWPropertyPage(SheetData& data)
    : InputPage("Accurate Precursor Mass Search", data, ExactMassInput) {
    // No picker fills the rest of this page, so the stretch takes the free height and keeps the
    // input at the top.
    content->addStretch();
}

CSpectSrchPrecursorPropertyPage::CSpectSrchPrecursorPropertyPage(SheetData& data)
    : InputPage("MS/MS Precursor m/z Search", data, PrecursorInput) {
    content->addStretch();
    content->addWidget(Note("Only MS/MS spectra have a precursor: include a library of them on the Libraries page."));
}

}  // namespace zarnms
