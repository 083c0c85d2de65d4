#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>

#include "options/constraints/list_editors.h"
#include "options/constraints/value_editors.h"
#include "options/pages/other_search_pages.h"
#include "options/pages/pages.h"
#include "options/sheet/sheet_data.h"
#include "platform/strings.h"
#include "shell/dialogs/layout.h"
#include "shell/dialogs/property_sheet.h"

namespace zarnms {
namespace {

/// The editors, in the order of the rows; the last three have rows only while one of them is active.
enum Editors {
    MwRow,
    ExactMassRow,
    NameRow,
    ElementCountsRow,
    ElementsRow,
    PeaksRow,
    TagsRow,
    ChargeRow,
    InstrumentTypeRow,
    PrecursorTypeRow,
    PeptideSequenceEditor,
    ProtonsEditor,
    ResiduesEditor,
};

/// The page's own values come first; when two editors refuse theirs, the user is shown the one earlier here.
constexpr Editors storeOrder[] = {MwRow,           NameRow,          ExactMassRow,   PeaksRow,
                                  TagsRow,         ElementCountsRow, ElementsRow,    PeptideSequenceEditor,
                                  ProtonsEditor,   ChargeRow,        ResiduesEditor, InstrumentTypeRow,
                                  PrecursorTypeRow};

class CSpectSrchConstrPropertyPage final : public PropertyPage {
public:
    explicit CSpectSrchConstrPropertyPage(SheetData& data)
        : PropertyPage("Constraints", "constraints"),
          kind(data.kind),
          use(fields.CheckBox("&Use Constraints", data.UseConstraints())) {
        AddConstraints(data.settings.constraints, data.engine.Mode());
        list->setAccessibleName("Constraints");
        list->setSpacing(1);
        list->setFixedWidth(list->sizeHintForColumn(0) + 4 * list->frameWidth() + 2 * fontMetrics().height());
        QPushButton* clear = Button("Clear All", [this] {
            for (int row = 0; row < list->count(); ++row)
                SetChecked(row, false);
            OnCheckChange();
        });
        QHBoxLayout* body = Row({Column({list, Row({selectedCount, Stretch(), clear})}), editors});
        body->setSpacing(12);
        body->setStretchFactor(editors, 1);
        QVBoxLayout* content = Column({use, body});
        if (kind == SearchKind::Formula || kind == SearchKind::NominalMass) {
            input = (kind == SearchKind::Formula ? FormulaInput : NominalMassInput)(fields, data);
            content->insertLayout(0, input->layout);
        }
        SetContent(content);

        connect(list, &QListWidget::currentRowChanged, editors, &QStackedWidget::setCurrentIndex);
        // A click on a check box does not by itself turn to that row.
        connect(list, &QListWidget::clicked, list, &QListWidget::setCurrentIndex);
        connect(list, &QListWidget::itemChanged, this, [this] {
            if (!updating)
                OnCheckChange();
        });
        list->setCurrentRow(PrepareRows());
        ExclusiveMassConstraints();
        UpdateSelectedCount();
    }

    void Load() override {
        const QScopedValueRollback quiet(updating, true);
        PropertyPage::Load();
        for (int index = 0; index < editors->count(); ++index)
            Editor(index).fields.Load();
        if (input)
            input->Focus();
    }

    bool Store() override {
        for (int row = 0; row < list->count(); ++row)
            *activeFlags[row] = IsChecked(row);
        for (const int index : storeOrder) {
            if (index < editors->count() && !StoreEditor(index))
                return false;
        }
        return PropertyPage::Store();
    }

private:
    void AddConstraints(CSearchConstraints& c, ProgramMode mode) {
        AddRow("MW(Nominal Mass)", c.mwActive, new MwRangeEditor(c));
        AddRow("Exact Mass", c.exactMassActive, new CDlgExactMWChild(c));
        AddRow("Name Fragment", c.nameActive, new NameFragmentEditor(c));
        AddRow("Elements Value", c.elementCountsActive, MakeElementCountsEditor(c));
        AddRow("Elements Present", c.elementsActive, new CDlgElementsPresent(c));
        AddRow("Peaks", c.peaksActive, MakePeaksEditor(c));
        AddRow("Tags in Comment", c.tagsActive, new CDlgConstrTags(c));
        if (mode == ProgramMode::Ei)
            return;
        AddRow("MS/MS Charge", c.charge.active, new CDlgConstrCharge(c));
        AddRow("MS/MS Instrument Type", c.instrumentTypesActive, new DlgConstrInstrType(c));
        AddRow("MS/MS Precursor Type", c.precursorTypesActive, new DlgConstrPrecType(c));
        // The peptide constraints come from the profile or a configuration alone. They have rows only while one of
        // them acts, so that what narrows a search can be seen and unticked; otherwise their editors appear only to
        // have a bad value mended.
        if (c.peptideSequenceActive || c.protons.active || c.residues.active) {
            AddRow("Peptide Sequence", c.peptideSequenceActive, new CDlgAminoPosition(c));
            AddRow("Peptide Mobile Protons", c.protons.active, new CDlgConstrProton(c));
            AddRow("Peptide Number of Residues", c.residues.active, new CDlgConstrResidue(c));
            return;
        }
        editors->addWidget(new CDlgAminoPosition(c));
        editors->addWidget(new CDlgConstrProton(c));
        editors->addWidget(new CDlgConstrResidue(c));
    }

    void AddRow(const QString& text, bool& active, ConstraintEditor* editor) {
        const int row = editors->addWidget(editor);
        list->addItem(text);
        activeFlags.push_back(&active);
        SetChecked(row, active);
        connect(editor, &ConstraintEditor::ContentChanged, this, [this, row](bool hasContent) {
            if (updating)
                return;
            SetChecked(row, hasContent);
            OnCheckChange();
        });
    }

    /// Disables the rows that say nothing beside what is searched for, and returns the row to start on.
    int PrepareRows() {
        const bool byFormula = kind == SearchKind::Formula;
        SetEnabled(MwRow, !FixesMass() && kind != SearchKind::Precursor);
        SetEnabled(ExactMassRow, !FixesMass());
        SetEnabled(ElementCountsRow, !byFormula);
        SetEnabled(ElementsRow, !byFormula);
        if (FixesMass())
            return NameRow;
        if (kind == SearchKind::Precursor)
            return ExactMassRow;
        for (int row = 0; row < list->count(); ++row) {
            if (IsChecked(row))
                return row;
        }
        return MwRow;
    }

    bool FixesMass() const {
        return kind == SearchKind::Formula || kind == SearchKind::NominalMass || kind == SearchKind::ExactMass;
    }

    void ExclusiveMassConstraints() {
        if (FixesMass())
            return;
        if (IsChecked(ExactMassRow)) {
            SetChecked(MwRow, false);
            SetEnabled(MwRow, false);
        } else if (kind != SearchKind::Precursor) {
            SetEnabled(MwRow, true);
            SetEnabled(ExactMassRow, !IsChecked(MwRow));
        }
    }

    void OnCheckChange() {
        ExclusiveMassConstraints();
        use->setChecked(UpdateSelectedCount() > 0);
    }

    int UpdateSelectedCount() {
        int count = 0;
        for (int row = 0; row < list->count(); ++row)
            count += IsEnabled(row) && IsChecked(row);
        selectedCount->setText(Sprintf("Selected:%d", count));
        return count;
    }

    bool StoreEditor(int index) {
        ConstraintEditor& editor = Editor(index);
        if (editor.fields.Store())
            return true;
        // Turning to the editor moves the focus, which must stay on the refused control.
        QWidget* refused = editor.focusWidget();
        list->setCurrentRow(index < list->count() ? index : -1);
        editors->setCurrentIndex(index);
        return Refuse(refused);
    }

    ConstraintEditor& Editor(int index) const { return *static_cast<ConstraintEditor*>(editors->widget(index)); }
    bool IsChecked(int row) const { return list->item(row)->checkState() == Qt::Checked; }
    bool IsEnabled(int row) const { return list->item(row)->flags().testFlag(Qt::ItemIsUserCheckable); }

    void SetChecked(int row, bool checked) {
        const QScopedValueRollback quiet(updating, true);
        list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }

    /// A disabled row cannot be checked, but its editor can still be reached.
    void SetEnabled(int row, bool enabled) {
        const QScopedValueRollback quiet(updating, true);
        QListWidgetItem& item = *list->item(row);
        item.setFlags(item.flags().setFlag(Qt::ItemIsUserCheckable, enabled));
        item.setData(Qt::ForegroundRole, enabled ? QVariant() : palette().brush(QPalette::Disabled, QPalette::Text));
    }

    SearchKind kind;
    QCheckBox* use;
    /// The formula or the mass, in the searches that have one.
    std::optional<SearchInput> input;
    QListWidget* list = new QListWidget;
    QLabel* selectedCount = new QLabel;
    /// In the order of the rows.
    QStackedWidget* editors = new QStackedWidget;
    std::vector<bool*> activeFlags;
    /// The page itself is changing its controls.
    bool updating = false;
};

}  // namespace

PropertyPage* MakeConstraintsPage(SheetData& data) {
    return new CSpectSrchConstrPropertyPage(data);
}

}  // namespace zarnms
