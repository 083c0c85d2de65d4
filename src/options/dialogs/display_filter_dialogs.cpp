/*
 * Holds three dialogs that decide what is shown in hit lists and how, each bound directly to the
 * record it is given. The public functions run them through EditCopy, which hands the dialog a
 * copy and puts it in place of the record after confirmation. Controls that depend on a check box
 * are tied to it with EnableWith, and the filter dialog adds checks that span several boxes. Since
 * the controls refer to members of the copy, the copy has to outlive the dialog.
 */
#include "options/dialogs/display_filter_dialogs.h"

#include <QGroupBox>

#include "common/engine_client/search_engine.h"
#include "common/options/msms_hit_filter.h"
#include "engine/constraints/tandem_types.h"
#include "options/controls/edits.h"
#include "options/controls/tandem_boxes.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"
#include "shell/shared_state.h"

namespace zarnms {
namespace {

constexpr const char* topic = "hit-list-filters";

/// Controls that belong to a check box, set in below it.
QLayout* Under(QCheckBox* box, const std::vector<QWidget*>& controls) {
    constexpr int indent = 22;
    // Only the enabled state follows the box; the controls stay visible and keep their values when
    // it is cleared.
    EnableWith(box, controls);
    QLayout* inner = Column({controls.begin(), controls.end()});
    inner->setContentsMargins(indent, 0, 0, 0);
    return Column({box, inner});
}

// The kind is stored as a position in `names`, because the vector's size is read before each entry
// is added. In the acylation group "TFA" is 0 and "Acetate" is 3. Reordering the names or
// inserting one would change the meaning of kinds already stored, so a new name belongs at the
// end.
QLayout* DerivativeGroup(Fields& fields, CShowDerivativeOptions::Group& group, const QString& title,
                         const QStringList& names) {
    std::vector<Option<std::int32_t>> kinds;
    for (const QString& name : names)
        kinds.push_back({static_cast<std::int32_t>(kinds.size()), name});
    const auto buttons = fields.RadioButtons(group.kind, kinds);
    return Under(fields.CheckBox(title, group.shown), {buttons.begin(), buttons.end()});
}

class DlgFilterResult final : public Dialog {
public:
    DlgFilterResult(QWidget* parent, CMsMsHitFilter& edited, bool isSpectrumSearchList)
        : Dialog(parent, "MS/MS Hit List Filter", topic) {
        constexpr int highestEnergy = 200;
        QCheckBox* enable = fields.CheckBox("&Enable Filtering (Tandem Only)", edited.active);
        const CheckBoxGroup instruments = InstrumentBoxes(fields, edited.instrumentTypes);
        const CheckBoxGroup precursors = PrecursorBoxes(fields, edited.precursorTypes);
        QLineEdit* energy = fields.Integer(edited.collisionEnergy, 1, highestEnergy);
        // The preferred energy stays visible but cannot be edited for a spectrum search list.
        energy->setEnabled(!isSpectrumSearchList);
        QComboBox* polarity = fields.DropDown(edited.polarity, {{FilterPolarity::Positive, "Positive"},
                                                                {FilterPolarity::Negative, "Negative"},
                                                                {FilterPolarity::Any, "Any"}});
        // The check covers the whole group but needs one control to belong to, hence the first
        // box. An empty group is accepted while filtering is off, so the user can switch the
        // filter off without repairing the rest.
        fields.Check(instruments.boxes.front(), [&edited] {
            return Require(!edited.active || edited.instrumentTypes != 0, "Select at least one instrument");
        });
        fields.Check(precursors.boxes.front(), [&edited] {
            // The stage bits are masked out because the box for MS3+ spectra stores ms2Only even
            // when it is cleared. Without the mask, those bits alone would count as a chosen
            // precursor type.
            const bool anyType = (edited.precursorTypes & ~engine::precursor_filter::everyStage) != 0;
            return Require(!edited.active || anyType, "Select at least one precursor type");
        });
        SetContent(Column({enable, Row({instruments.group, precursors.group}),
                           Form({{"Preferred &NCE/Voltage", energy}, {"Po&larity", polarity}})}));
    }
};

class DlgShowDeriv final : public Dialog {
public:
    DlgShowDeriv(QWidget* parent, CShowDerivativeOptions& edited)
        : Dialog(parent, "Show Derivative Precursor for", topic) {
        // Each group has its own check box and its own kind, so several can be shown together. The
        // stretch at the foot of each column keeps the groups at the top when the columns differ
        // in height.
        QLayout* left = Column({
            DerivativeGroup(fields, edited.silylation, "Silylation",
                            {"TMS (trimethylsilyl)", "TBDMS (tert-butyldimethylsilyl)"}),
            DerivativeGroup(fields, edited.acylation, "Acylation",
                            {"TFA (trifluoroacetate)", "PFP (pentafluoropropionate)", "HFB (heptafluorobutyrate)",
                             "Acetate", "Benzoate", "PFB (pentafluorobenzoate)"}),
            DerivativeGroup(fields, edited.oximation, "Oximation",
                            {"MOX (methyloxime)", "EtOX (ethyloxime)", "BenzOX (benzyloxime)"}),
            Stretch(),
        });
        QLayout* right = Column({
            DerivativeGroup(fields, edited.monodentate, "Other mondendate derivatization",
                            {"Dansyl", "Pyrrolidide", "Piperidide"}),
            DerivativeGroup(fields, edited.bidentate, "Bidentate derivatization",
                            {"MeBoronate (methylboroante)", "EtBoronate  (ethylboroante)",
                             "BuBoronate ( butylboroante)", "DMOX (dimethyloxazoline)", "Acetonide", "Benzylidene"}),
            Stretch(),
        });
        SetContent(Row({left, right}));
    }
};

class CDlgICHIOptions final : public Dialog {
public:
    CDlgICHIOptions(QWidget* parent, StructureKeyOptions& edited, bool hasDerivatives)
        : Dialog(parent, "Replicates Display Options", topic) {
        QCheckBox* on = fields.CheckBox("&Display InChI Replicates", edited.on);
        QCheckBox* isotope = fields.CheckBox("&Isotope", edited.isotope);
        QCheckBox* stereo = fields.CheckBox("&Stereo", edited.stereo);
        QCheckBox* derivatives = fields.CheckBox("De&rivatives", edited.derivative);
        EnableWith(on, {isotope, stereo});
        // Without derivatives in the engine the box must not be tied to `on`, or checking `on`
        // would enable it again. It is switched off once and its option is still shown.
        if (hasDerivatives)
            EnableWith(on, {derivatives});
        else
            derivatives->setEnabled(false);
        SetContent(Column({on, Group("InChI Options", Column({isotope, stereo, derivatives}))}));
    }
};

/// Runs the dialog on a copy of the record, which takes the record's place when the user confirms.
template <typename RecordDialog, typename Record>
bool EditCopy(QWidget* parent, Record& record, auto... arguments) {
    // The dialog writes to the copy, so cancelling leaves the record untouched whatever was stored
    // before. The dialog is a temporary that is destroyed at the end of the condition, before the
    // copy is assigned. Confirming returns true even if nothing was changed, so callers cannot
    // take true as proof of a difference.
    Record edited = record;
    if (!RecordDialog(parent, edited, arguments...).Run())
        return false;
    record = edited;
    return true;
}

}  // namespace

bool RunHitListFilterDialog(QWidget* parent, CMsMsHitFilter& filter, bool isSpectrumSearchList) {
    // Only the dialog type is named; the record's type is deduced from the argument, and any
    // further arguments are passed by value to the dialog's constructor.
    return EditCopy<DlgFilterResult>(parent, filter, isSpectrumSearchList);
}

bool EditDerivativeOptions(QWidget* parent, CShowDerivativeOptions& options) {
    return EditCopy<DlgShowDeriv>(parent, options);
}

bool EditReplicateOptions(SharedState& workbench) {
    CSearchEngine& engine = workbench.Engine();
    // The record is the engine's own settings member, so a confirmed edit applies there directly.
    // Whether derivatives can be chosen is asked anew each time the dialog opens.
    return EditCopy<CDlgICHIOptions>(workbench.MainWindow(), engine.Settings().structureKey,
                                     engine.HasStructureKeyDerivatives());
}

}  // namespace zarnms
