#include "options/pages/other_search_pages.h"

#include "options/controls/library_picker.h"
#include "options/controls/mass_forms.h"
#include "options/pages/pages.h"
#include "options/sheet/sheet_data.h"
#include "shell/dialogs/layout.h"
#include "shell/dialogs/property_sheet.h"

namespace zarnms {
namespace {

QCheckBox* UseConstraintsBox(PropertyPage& page, SheetData& data) {
    return page.fields.CheckBox("&Use Constraints", data.UseConstraints());
}

/// The page of a search that has one input, with its libraries below it.
PropertyPage* MakeOptionsPage(SheetData& data, const std::function<QLayout*(Fields&, SheetData&)>& makeInput) {
    auto* page = new PropertyPage("Options", "search-by-property");
    QLayout* input = makeInput(page->fields, data);
    auto* picker = new CDlgLibsChild(data.engine, data.kind);
    page->fields.Check(picker, [picker] { return picker->Store(); });
    page->SetContent(Column({input, UseConstraintsBox(*page, data), picker}));
    return page;
}

}  // namespace

QLayout* FormulaInput(Fields& fields, SheetData& data) {
    QString& formula = data.settings.other.formula;
    auto* box = new QComboBox;
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // Completion would ignore case, and so turn CO into Co.
    box->setCompleter(nullptr);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fields.Bind(
        [box, &formula] {
            RememberedChoices().RecallFormula(formula);
            box->clear();
            box->addItems(RememberedChoices().formulaHistory);
        },
        [box] { box->setEditText(box->currentText().trimmed()); });
    fields.Formula(formula, box->lineEdit());
    fields.Bind([] {}, [&formula] { RememberedChoices().lastFormula = formula; });
    return Row({"Enter Chemical &Formula:", box});
}

QLayout* NominalMassInput(Fields& fields, SheetData& data) {
    return Row(
        {"Enter Molecular &Weight:", fields.Integer(data.settings.other.nominalMass, 1, maxOptionMass), Stretch()});
}

PropertyPage* MakeFormulaPage(SheetData& data) {
    return MakeOptionsPage(data, FormulaInput);
}

PropertyPage* MakeNominalMassPage(SheetData& data) {
    return MakeOptionsPage(data, NominalMassInput);
}

PropertyPage* MakeSequentialPage(SheetData& data) {
    return MakeOptionsPage(data, [](Fields& fields, SheetData& sheet) {
        int& size = sheet.settings.other.sequentialHitListSize;
        return Row({"&Max Num of Hits", fields.Integer(size, 1, maxHitListSize), Stretch()});
    });
}

PropertyPage* MakeExactMassPage(SheetData& data) {
    auto* page = new PropertyPage("Accurate Precursor Mass Search", "search-by-property");
    QLayout* form = ExactMassForm(page->fields, data.settings.exactMass, BlankValue::Refused);
    page->SetContent(Column({form, UseConstraintsBox(*page, data), Stretch()}));
    return page;
}

PropertyPage* MakePrecursorPage(SheetData& data) {
    auto* page = new PropertyPage("MS/MS Precursor m/z Search", "search-by-property");
    QLayout* form = PrecursorForm(page->fields, data.settings.precursor);
    page->SetContent(Column({form, UseConstraintsBox(*page, data), Stretch()}));
    return page;
}

}  // namespace zarnms
