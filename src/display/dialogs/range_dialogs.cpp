/*
 * Lets the user set the mass axis and the loss anchors of a window with one spectrum above
 * another. `BindRangeCommands` ties the dialog commands to `RunRangeCommand`, which runs
 * `EditRange` and resets the zoom after an accepted dialog. Both dialogs work on local copies,
 * which reach the display settings only when `Run` succeeds. The anchor of the Spec List spectrum
 * travels separately, because in a search window it is kept in the engine's search options.
 */
#include "display/dialogs/range_dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QtMath>

#include "common/engine_client/search_engine.h"
#include "common/spectrum/spectrum.h"
#include "platform/messages.h"
#include "shell/commands/options_command_ids.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"
#include "shell/shared_state.h"
#include "shell/windows/document.h"

namespace zarnms {
namespace {

constexpr int massDigits = 6;
/// What the profile keeps, so that a range chosen here is the one that the next run shows.
constexpr int highestMass = highestStoredMz;

// `choice` keeps the limits of both kinds of axis, while `low` and `high` hold just the pair of
// the chosen one. The fields edit that pair, and `StoreLimits` copies it back.
class CDlgRangeUU : public Dialog {
public:
    CDlgRangeUU(QWidget* parent, RangeChoice& choice, bool searchWording)
        : Dialog(parent, "m/z range", "mz-range"), choice(choice) {
        const auto kinds =
            fields.RadioButtons(choice.neutralLoss, {{false, "&Normal display"}, {true, "Neutral &Loss display"}});
        const auto scales = fields.RadioButtons(
            choice.scaleMode,
            {{ScaleMode::Upper, "Scale as &search/spec list spectrum"},
             {ScaleMode::Lower, searchWording ? "Scale as h&it list spectrum" : "Scale as s&elected spectrum"},
             {ScaleMode::Both, searchWording ? "Min/max of &both spectra" : "Min/max of &all spectra"},
             {ScaleMode::Fixed, "&Fixed"}});
        ShowLimitsOf(choice.neutralLoss);
        QLineEdit* lowEdit = fields.Integer(low, 0, highestMass);
        QLineEdit* highEdit = fields.Integer(high, 0, highestMass);
        fields.Check(highEdit, [this] { return StoreLimits(); });
        SetWidthInDigits(lowEdit, massDigits);
        SetWidthInDigits(highEdit, massDigits);
        lowLabel->setBuddy(lowEdit);
        auto* highLabel = new QLabel("Ma&x m/z");
        highLabel->setBuddy(highEdit);
        QRadioButton* fixed = scales.back();
        EnableWith(fixed, {lowLabel, lowEdit, highLabel, highEdit});
        // Switching the axis drops numbers that were typed but not stored: `ShowLimitsOf` reloads
        // the pair of the other axis, and only then can the fields be set from it.
        connect(kinds[1], &QRadioButton::toggled, this, [=, this](bool neutralLoss) {
            ShowLimitsOf(neutralLoss);
            lowEdit->setText(QString::number(low));
            highEdit->setText(QString::number(high));
        });

        SetContent(Column({Group("Axis", Column({kinds[0], kinds[1]})),
                           Group("Scale", Column({scales[0], scales[1], scales[2], scales[3],
                                                  Row({lowLabel, lowEdit, highLabel, highEdit, Stretch()})}))}));
    }

private:
    // A loss axis runs from minus `maxLoss` to `lossMargin`, so its low end is entered as a
    // positive maximum.
    void ShowLimitsOf(bool neutralLoss) {
        lowLabel->setText(neutralLoss ? "&Max loss" : "&Min m/z");
        low = neutralLoss ? choice.maxLoss : choice.minMz;
        high = neutralLoss ? choice.lossMargin : choice.maxMz;
    }

    // Refuses a fixed range whose ends coincide, and then leaves the limits in `choice` as they
    // were. On a loss axis the low limit counts as negative: 100 and 100 mean -100 to 100 and
    // pass, while 0 and 0 are refused. On an m/z axis 100 and 100 are refused.
    bool StoreLimits() {
        if (choice.scaleMode == ScaleMode::Fixed && (choice.neutralLoss ? -low : low) == high) {
            ShowMessage("The two ends of a fixed range must differ.");
            return false;
        }
        (choice.neutralLoss ? choice.maxLoss : choice.minMz) = low;
        (choice.neutralLoss ? choice.lossMargin : choice.maxMz) = high;
        return true;
    }

    RangeChoice& choice;
    /// The pair of limits that belongs to the chosen kind of axis.
    int low = 0;
    int high = 0;
    QLabel* lowLabel = new QLabel;
};

class CDlgAnchors : public Dialog {
public:
    explicit CDlgAnchors(QWidget* parent) : Dialog(parent, "Anchors", "anchors") {
        SetContent(Column({Group("Anchor (Precursor)", rows)}));
    }

    /// While its box is checked, the anchor is the spectrum's own mass.
    void AddRow(const QString& name, LossAnchor& anchor, int ownMass, bool editable = true) {
        // The mass is renewed before the field is made from it, as the stored one may belong to
        // another spectrum.
        if (anchor.useDefault)
            anchor.mass = ownMass;
        auto* label = new QLabel(name);
        QLineEdit* edit = fields.Integer(anchor.mass, 0, highestMass);
        QCheckBox* useOwn = fields.CheckBox("MW or m/z max", anchor.useDefault);
        label->setBuddy(edit);
        SetWidthInDigits(edit, massDigits);
        // A row that is not editable has both widgets locked; in the others the field is open only
        // while the box is unchecked.
        edit->setEnabled(editable && !anchor.useDefault);
        useOwn->setEnabled(editable);
        // Checking the box overwrites the typed mass. Unchecking it leaves the own mass in the
        // field as the number to start from.
        connect(useOwn, &QCheckBox::toggled, edit, [edit, ownMass](bool on) {
            edit->setEnabled(!on);
            if (on)
                edit->setText(QString::number(ownMass));
        });
        const int row = rows->rowCount();
        rows->addWidget(label, row, 0);
        rows->addWidget(edit, row, 1);
        rows->addWidget(useOwn, row, 2);
        setTabOrder(edit, useOwn);
    }

private:
    QGridLayout* rows = new QGridLayout;
};

bool EditMzRange(QWidget* parent, const RangeContext& context, CPlotDisplaySettings& settings,
                 LossAnchor& specListAnchor) {
    // A range with a reference mass is one of losses, so it is no proposal for the m/z limits.
    const bool showsMz = context.shown && context.shown->referenceMass == 0;
    // Rounded outwards, so that the proposal covers all that is shown: 100.4 to 250.2 becomes 100
    // to 251.
    RangeChoice choice = showsMz
                             ? settings.StartRangeChoice(qFloor(context.shown->LowMz()), qCeil(context.shown->HighMz()))
                             : settings.StartRangeChoice(0, 0);
    if (!CDlgRangeUU(parent, choice, context.searchWindow).Run())
        return false;
    settings.AcceptRangeChoice(choice);
    // Accepting a range also returns the Spec List anchor to the spectrum's own mass, whatever was
    // changed in the dialog.
    specListAnchor.useDefault = true;
    return true;
}

// The anchors are edited as copies and written back together. Outside a search window `specList`
// gets no row and returns as it came.
bool EditAnchors(QWidget* parent, const RangeContext& context, CPlotDisplaySettings& settings,
                 LossAnchor& specListAnchor) {
    LossAnchor search = settings.searchAnchor;
    LossAnchor hit = settings.hitAnchor;
    LossAnchor specList = specListAnchor;
    CDlgAnchors dialog(parent);
    dialog.AddRow("&Search spectrum", search, context.upperMass, context.searchAnchorEditable);
    dialog.AddRow(context.searchWindow ? "Hit &list spectrum" : "Se&lected spectrum", hit, context.lowerMass);
    if (context.searchWindow)
        dialog.AddRow("S&peclist spectrum", specList, context.specListMass);
    if (!dialog.Run())
        return false;
    settings.searchAnchor = search;
    settings.hitAnchor = hit;
    specListAnchor = specList;
    return true;
}

void RunRangeCommand(CZarnmsDocument& document, RangeDialog dialog, const RangeContext& context,
                     CPlotDisplaySettings& settings) {
    CSearchOptions& search = document.Engine().Settings().search;
    LossAnchor specListAnchor{search.precursorMassInSpectrum, search.precursorMass};
    if (!EditRange(document.Bench().MainWindow(), dialog, context, settings, specListAnchor))
        return;
    if (context.searchWindow) {
        search.precursorMassInSpectrum = specListAnchor.useDefault;
        // An empty spectrum or the user can bring in a 0 here, but the search options get a
        // precursor mass of at least 1.
        search.precursorMass = std::max(specListAnchor.mass, 1);
    }
    document.ResetZoom(false);
}

}  // namespace

int AnchorMassOf(const CSpectrum* spectrum) {
    return spectrum && !(*spectrum)->IsEmpty() ? spectrum->NominalMass() : 0;
}

bool EditRange(QWidget* parent, RangeDialog dialog, const RangeContext& context, CPlotDisplaySettings& settings,
               LossAnchor& specListAnchor) {
    return (dialog == RangeDialog::MzRange ? EditMzRange : EditAnchors)(parent, context, settings, specListAnchor);
}

void BindRangeCommands(CommandSet& commands, CZarnmsDocument& document, CPlotDisplaySettings& settings,
                       const std::function<RangeContext()>& context) {
    // `context` is copied into the command and called at each run, so the dialog starts from what
    // the window shows then, not from what it showed at binding.
    const auto bindDialog = [&](Command command, RangeDialog dialog) -> CommandBinding& {
        return commands.Bind(command, [&document, &settings, context, dialog] {
            RunRangeCommand(document, dialog, context(), settings);
        });
    };
    const auto showsLosses = [&settings] { return settings.neutralLoss; };
    const auto toggleLosses = [&] {
        settings.neutralLoss = !settings.neutralLoss;
        document.ResetZoom(false);
    };
    bindDialog(cmd::mzRange, RangeDialog::MzRange).CheckedWhen([&settings] {
        return settings.scaleMode == ScaleMode::Fixed;
    });
    bindDialog(cmd::setAnchors, RangeDialog::Anchors).EnabledWhen(showsLosses);
    commands.Bind(cmd::neutralLossDisplay, toggleLosses).CheckedWhen(showsLosses);
}

}  // namespace zarnms
