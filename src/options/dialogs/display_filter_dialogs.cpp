#include "options/dialogs/display_filter_dialogs.h"

#include <QGroupBox>

#include "common/engine/search_engine.h"
#include "common/options/msms_hit_filter.h"
#include "engine/constraints/tandem_types.h"
#include "options/controls/edits.h"
#include "options/controls/tandem_boxes.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"
#include "shell/workbench.h"

namespace zarnms {
namespace {

constexpr const char* helpTopic = "hit-list-filters";

/// Controls that belong to a check box, set in below it.
QLayout* Under(QCheckBox* box, const std::vector<QWidget*>& controls) {
    constexpr int indent = 22;
    EnableWith(box, controls);
    QLayout* inner = Column({controls.begin(), controls.end()});
    inner->setContentsMargins(indent, 0, 0, 0);
    return Column({box, inner});
}

QLayout* DerivativeGroup(Fields& fields, CShowDerivativeOptions::Group& group, const QString& title,
                         const QStringList& names) {
    std::vector<Option<std::int32_t>> kinds;
    for (const QString& name : names)
        kinds.push_back({static_cast<std::int32_t>(kinds.size()), name});
    const auto buttons = fields.RadioButtons(group.kind, kinds);
    return Under(fields.CheckBox(title, group.shown), {buttons.begin(), buttons.end()});
}

/// Runs the dialog whose controls are bound to `edited`.
template <typename Record>
bool RunAndKeep(Dialog& dialog, const Record& edited, Record& record) {
    if (!dialog.Run())
        return false;
    record = edited;
    return true;
}

}  // namespace

bool RunHitListFilterDialog(QWidget* parent, CMsMsHitFilter& filter, bool isSpectrumSearchList) {
    constexpr int highestEnergy = 200;
    CMsMsHitFilter edited = filter;
    Dialog dialog(parent, "MS/MS Hit List Filter", helpTopic);
    Fields& fields = dialog.fields;
    QCheckBox* enable = fields.CheckBox("&Enable Filtering (Tandem Only)", edited.active);
    const CheckBoxGroup instruments = InstrumentBoxes(fields, edited.instrumentTypes);
    const CheckBoxGroup precursors = PrecursorBoxes(fields, edited.precursorTypes);
    QLineEdit* energy = fields.Integer(edited.collisionEnergy, 1, highestEnergy);
    energy->setEnabled(!isSpectrumSearchList);
    QComboBox* polarity = fields.DropDown(
        edited.polarity,
        {{FilterPolarity::Positive, "Positive"}, {FilterPolarity::Negative, "Negative"}, {FilterPolarity::Any, "Any"}});
    fields.Check(instruments.boxes.front(), [&] {
        return Require(!edited.active || edited.instrumentTypes != 0, "Select at least one instrument");
    });
    fields.Check(precursors.boxes.front(), [&] {
        const bool anyType = (edited.precursorTypes & ~engine::precursor_filter::everyStage) != 0;
        return Require(!edited.active || anyType, "Select at least one precursor type");
    });
    dialog.SetContent(Column({enable, Row({instruments.group, precursors.group}),
                              Form({{"Preferred &NCE/Voltage", energy}, {"Po&larity", polarity}})}));
    return RunAndKeep(dialog, edited, filter);
}

bool EditDerivativeOptions(QWidget* parent, CShowDerivativeOptions& options) {
    CShowDerivativeOptions edited = options;
    Dialog dialog(parent, "Show Derivative Precursor for", helpTopic);
    Fields& fields = dialog.fields;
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
                        {"MeBoronate (methylboroante)", "EtBoronate  (ethylboroante)", "BuBoronate ( butylboroante)",
                         "DMOX (dimethyloxazoline)", "Acetonide", "Benzylidene"}),
        Stretch(),
    });
    dialog.SetContent(Row({left, right}));
    return RunAndKeep(dialog, edited, options);
}

bool EditReplicateOptions(Workbench& workbench) {
    CSearchEngine& engine = workbench.Engine();
    StructureKeyOptions edited = engine.settings.structureKey;
    Dialog dialog(workbench.MainWindow(), "Replicates Display Options", helpTopic);
    Fields& fields = dialog.fields;
    QCheckBox* on = fields.CheckBox("&Display InChI Replicates", edited.on);
    QCheckBox* isotope = fields.CheckBox("&Isotope", edited.isotope);
    QCheckBox* stereo = fields.CheckBox("&Stereo", edited.stereo);
    QCheckBox* derivatives = fields.CheckBox("De&rivatives", edited.derivative);
    EnableWith(on, {isotope, stereo});
    if (engine.HasStructureKeyDerivatives())
        EnableWith(on, {derivatives});
    else
        derivatives->setEnabled(false);
    dialog.SetContent(Column({on, Group("InChI Options", Column({isotope, stereo, derivatives}))}));
    return RunAndKeep(dialog, edited, engine.settings.structureKey);
}

}  // namespace zarnms
