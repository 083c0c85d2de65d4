/*
 * Builds the option controls of the property pages. A constructor binds controls to members of the
 * view's record through `fields`, arranges them in groups, and hands the groups to `SetOptions`,
 * which adds colours and font and completes the page. The bindings keep references into the
 * record, so the record must outlive the page. The peak and legend controls come from shared
 * helpers, so a change there shows on several pages.
 */
#include "display/properties/option_pages.h"

#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

#include <algorithm>
#include <optional>

namespace zarnms {
namespace {

// Upper limit of the peak threshold, the noise level and the structure size.
constexpr int fullPercent = 100;

/// Its arrows and keys step no lower than `lowestStep`, though a value down to its minimum may be typed.
class SteppedSpinBox final : public QSpinBox {
public:
    explicit SteppedSpinBox(int lowestStep) : lowestStep(lowestStep) {}

    void stepBy(int steps) override {
        // The lower bound is the higher of `lowestStep` and the minimum. With a range of 0 to 10
        // and a lowest step of 1, ten steps down from 5 give -5, which is raised to 1, and one
        // step up from a typed 0 gives 1.
        setValue(std::clamp(value() + steps * singleStep(), std::max(lowestStep, minimum()), maximum()));
    }

protected:
    StepEnabled stepEnabled() const override {
        StepEnabled enabled = QSpinBox::stepEnabled();
        // At or below `lowestStep` the down step is switched off; otherwise a step down from a
        // typed 0 would be clamped to 1 and raise the value.
        if (value() <= lowestStep)
            enabled &= ~StepDownEnabled;
        return enabled;
    }

private:
    int lowestStep;
};

QSpinBox* SpinBox(Fields& fields, int& value, int low, int high, std::optional<int> lowestStep = {}) {
    QSpinBox* box = lowestStep ? new SteppedSpinBox(*lowestStep) : new QSpinBox;
    box->setRange(low, high);
    // `setValue` keeps to the range, so the range is set first. A stored 12 in a box of 1 to 5 is
    // shown as 5, and 5 is what gets stored back.
    fields.Bind([box, &value] { box->setValue(value); }, [box, &value] { value = box->value(); });
    return box;
}

QWidget* PeakGroup(Fields& fields, PeakOptions& peaks) {
    constexpr int widestPeak = 5;
    QCheckBox* limited = fields.CheckBox("&Label peaks greater than (%)", peaks.limitOn);
    QLineEdit* threshold = fields.Integer(peaks.threshold, 0, fullPercent);
    EnableWith(limited, {threshold});
    return Group(
        "Peaks",
        Column({Row({limited, threshold, Stretch()}),
                Row({fields.CheckBox("m/z Label", peaks.labels.mz), fields.CheckBox("Formula/y-b", peaks.labels.name),
                     fields.CheckBox("Loss/other", peaks.labels.value), Stretch()}),
                Row({"Peak Width", SpinBox(fields, peaks.width, 1, widestPeak), Stretch()})}));
}

// Two of the labels are parameters because the plot page and the comparison list page word them
// differently; the members behind them are the same.
QWidget* LegendGroup(Fields& fields, CaptionOptions& caption, const QString& wrapText, const QString& weightText) {
    return Group(
        "Legend",
        Column({fields.CheckBox(weightText, caption.molecularWeight), fields.CheckBox("&CAS Number", caption.casNumber),
                fields.CheckBox("&Formula", caption.formula), fields.CheckBox(wrapText, caption.wrap)}));
}

QWidget* RetentionIndexGroup(Fields& fields, CSpectTextViewProp& prop) {
    QCheckBox* shown = fields.CheckBox("GC Retention Indices", prop.retentionIndices);
    // The order of the options sets the indices used below: `amount[0]` is for all records,
    // `amount[1]` for the first few.
    const auto amount = fields.RadioButtons(prop.firstRetentionRecordsOnly, {{false, "All RI"}, {true, "First"}});
    QLineEdit* count = fields.Integer(prop.retentionRecordCount);
    EnableWith(shown, {amount[0], amount[1]});
    // The count belongs to "First" and has no meaning when all records are listed.
    EnableWith(amount[1], {count});
    return Group("Retention Indices", Column({shown, Row({amount[0], amount[1], count, "RI", Stretch()})}));
}

}  // namespace

QLayout* StructureSizeField(Fields& fields, int& percent) {
    constexpr int smallest = 10;
    return Row({"Structure Si&ze in %:", fields.Integer(percent, smallest, fullPercent), Stretch()});
}

CIncrViewPropPage::CIncrViewPropPage(const PagePlace& place, CIncrViewProp& prop)
    : CAnyViewPropPage(place, prop, "list-properties") {
    SetOptions({Group("Names", Column({fields.CheckBox("&Automatically display selected spectrum", prop.autoDisplay)})),
                Group("Structure View Options", StructureSizeField(fields, prop.structureSize)), Stretch()});
}

CSpectPlotViewPropPage::CSpectPlotViewPropPage(const PagePlace& place, CSpectPlotViewProp& prop)
    : CAnyViewPropPage(place, prop, "plot-properties") {
    SetOptions({PeakGroup(fields, prop.peaks), LegendGroup(fields, prop.caption, "&Wrap legend", "&Molecular Weight"),
                Group("Plot", Column({fields.CheckBox("&Structure on Plot", prop.showStructure)})), Stretch()});
}

CSpectTextViewPropPage::CSpectTextViewPropPage(const PagePlace& place, CSpectTextViewProp& prop,
                                               bool withRetentionIndices)
    : CAnyViewPropPage(place, prop, "text-properties") {
    // Collected in a vector because the retention-index group may be left out.
    std::vector<LayoutItem> options{Group(
        "Items to Display",
        Row({Column({fields.CheckBox("Compound Information", prop.compound),
                     fields.CheckBox("Ten Largest Peaks", prop.tenPeaks),
                     fields.CheckBox("m/z Intensity List", prop.intensityList)}),
             Column({fields.CheckBox("Synonyms", prop.synonyms), fields.CheckBox("Other DBs", prop.otherDatabases),
                     fields.CheckBox("Wrap text", prop.wrapSynonyms)})}))};

    const auto arrangement =
        fields.RadioButtons(prop.arrangement, {{PeakArrangement::Rows, "Rows"}, {PeakArrangement::Columns, "Columns"}});
    options.emplace_back(
        Group("Peak Lists", Form({{"Arrange peaks by", Row({arrangement[0], arrangement[1], Stretch()})},
                                  {"Noise level %", fields.Integer(prop.noise, 0, fullPercent)}})));
    // Without this group nothing is bound to the retention-index members, so they keep their
    // stored values when the sheet closes with OK.
    if (withRetentionIndices)
        options.emplace_back(RetentionIndexGroup(fields, prop));
    // Takes the spare height, so the groups stay together at the top.
    options.emplace_back(Stretch());
    SetOptions(options);
}

CCompareListPropPage::CCompareListPropPage(const PagePlace& place, CCompareListProp& prop)
    : CAnyViewPropPage(place, prop, "plot-properties") {
    constexpr int mostOnPage = 10;
    // 0 shows no spectrum, and is there to be typed, not stepped into.
    QSpinBox* onPage = SpinBox(fields, prop.spectraOnPage, 0, mostOnPage, 1);
    auto* onPageLabel = new QLabel("- Spectra per &page");
    // The label stands after its box, and the buddy link makes its shortcut letter move the focus
    // to the box.
    onPageLabel->setBuddy(onPage);
    SetOptions({PeakGroup(fields, prop.peaks), LegendGroup(fields, prop.caption, "&Wrap Legend", "&MW(Nom. Mass)"),
                Group("List", Column({Row({fields.CheckBox("Names", prop.names),
                                           fields.CheckBox("No &Structures", prop.noStructure), Stretch()}),
                                      Row({onPage, onPageLabel, Stretch()})})),
                Stretch()});
}

CCompareResultPropPage::CCompareResultPropPage(const PagePlace& place, CCompareResultViewProp& prop)
    : CAnyViewPropPage(place, prop, "plot-properties") {
    SetOptions({PeakGroup(fields, prop.peaks),
                Group("Plot", Column({fields.CheckBox("&Structure on Plot", prop.showStructure),
                                      fields.CheckBox("Independent vertical zoom", prop.independentZoom)})),
                Stretch()});
}

CHistogramPropPage::CHistogramPropPage(const PagePlace& place, CHistogramViewProp& prop)
    : CAnyViewPropPage(place, prop, "chart-properties") {
    constexpr int widestBar = 500;
    constexpr int highestScore = 1000;
    QWidget* bars = Group("Bars", Column({Row({"&Bar Width", fields.Integer(prop.barWidth, 1, widestBar), Stretch()}),
                                          fields.CheckBox("&Logarithmic Y Axis", prop.logarithmic),
                                          fields.CheckBox("&Show libraries searched", prop.showLibraries)}));

    QCheckBox* automatic = fields.CheckBox("&Automatic", prop.automatic);
    QLineEdit* from = fields.Integer(prop.minScore, 0, highestScore);
    QLineEdit* to = fields.Integer(prop.maxScore, 0, highestScore);
    // `EnableWith` ties edits to a ticked box; here they go with an unticked one. `toggled` is
    // emitted on a change alone, so the state at the start is set by hand.
    for (QLineEdit* edit : {from, to}) {
        edit->setDisabled(automatic->isChecked());
        connect(automatic, &QCheckBox::toggled, edit, &QWidget::setDisabled);
    }
    // There is nothing to load; the store puts the limits in order, so 800 to 200 is kept as 200
    // to 800. It is bound after the two edits because it relies on their values having been stored
    // already.
    fields.Bind([] {},
                [&prop] {
                    if (prop.maxScore < prop.minScore)
                        std::swap(prop.minScore, prop.maxScore);
                });
    SetOptions({bars, Group("X Axis", Column({automatic, Row({"From", from, "to", to, Stretch()})})), Stretch()});
}

CDravoViewPropPage::CDravoViewPropPage(const PagePlace& place, CDravoViewProp& prop)
    : CAnyViewPropPage(place, prop, "chart-properties") {
    // One list serves both axes, so they offer the same scales.
    const std::vector<Option<AxisScale>> scales{
        {AxisScale::Linear, "Linear"}, {AxisScale::Log, "Log"}, {AxisScale::Sqrt, "Sqrt"}};
    SetOptions({Group("Plot", Form({{{}, fields.CheckBox("Show TIC on Plot", prop.showTic)},
                                    {"Abund. Axis", fields.DropDown(prop.abundanceAxis, scales)},
                                    {"TIC Axis", fields.DropDown(prop.ticAxis, scales)}})),
                Stretch()});
}

CDravoStructPropPage::CDravoStructPropPage(const PagePlace& place, CStructViewProp& prop)
    : CAnyViewPropPage(place, prop, {}) {
    // Needed even without options: it builds the colour and font groups and sets the content of
    // the page.
    SetOptions({});
}

}  // namespace zarnms
