#include "deconv/ui/dialogs/run_setting_dialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "deconv/model/results_settings.h"
#include "options/controls/tolerance_row.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"

namespace zarnms {
namespace {

QComboBox* IndexChoice(Fields& fields, int& index, const QStringList& names) {
    std::vector<Option<int>> options;
    for (const QString& name : names)
        options.push_back({static_cast<int>(options.size()), name});
    QComboBox* box = fields.DropDown(index, options);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

QStringList CombinedScanNames(int most) {
    QStringList names{"None"};
    for (int scans = 2; scans <= most; ++scans)
        names += QString::number(scans);
    return names;
}

void SetDeconvolutionDefaults(DravoResultsSettings& settings, bool high) {
    const DravoResultsSettings defaults;
    using Record = DravoResultsSettings;
    for (int Record::*field :
         {&Record::componentWidth, &Record::adjacentPeakSubtraction, &Record::resolution, &Record::sensitivity,
          &Record::shapeRequirements, high ? &Record::combinedScansHiRes : &Record::combinedScans,
          high ? &Record::minMzHiRes : &Record::minMz})
        settings.*field = defaults.*field;
    if (!high)
        settings.scanDirection = defaults.scanDirection;
}

}  // namespace

void EditDeconvolutionSettings(QWidget* parent, DravoResultsSettings& settings, Resolution resolution) {
    const bool high = resolution == Resolution::High;
    DravoResultsSettings draft = settings;
    Dialog dialog(parent, "Dravo Deconvolution Settings", "deconvolution-settings");
    Fields& fields = dialog.fields;
    const int mostScans = high ? DeconvParams::maxHiResCombinedScans : DeconvParams::maxLowResCombinedScans;
    // A run combines no more than the list offers, so a larger count that the profile holds shows as the most.
    int& combinedScans = high ? draft.combinedScansHiRes : draft.combinedScans;
    combinedScans = std::min(combinedScans, mostScans - 1);
    QFormLayout* form = Form({
        {"Component &width:", fields.Integer(draft.componentWidth)},
        {"&Adjacent peak subtraction:", IndexChoice(fields, draft.adjacentPeakSubtraction, AdjacentPeakNames())},
        {"&Resolution:", IndexChoice(fields, draft.resolution, LevelNames())},
        {"&Sensitivity:", IndexChoice(fields, draft.sensitivity, SensitivityNames())},
        {"Sha&pe requirements:", IndexChoice(fields, draft.shapeRequirements, LevelNames())},
        {"Com&bine scans:", IndexChoice(fields, combinedScans, CombinedScanNames(mostScans))},
        {"&Min m/z:", fields.Integer(high ? draft.minMzHiRes : draft.minMz)},
    });
    if (!high) {
        draft.scanDirection = draft.RunScanDirection();
        QComboBox* direction =
            fields.DropDown(draft.scanDirection, {{0, "None"}, {1, "Low to High"}, {-1, "High to Low"}});
        // As wide as the lists above it, which would otherwise end at different places.
        direction->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        form->addRow("Scan &direction:", direction);
    }
    QPushButton* setDefault = Button("Set De&fault", [&] {
        SetDeconvolutionDefaults(draft, high);
        fields.Load();
    });
    dialog.SetContent(Column({form, Row({setDefault, Stretch()})}));
    if (dialog.Run())
        settings = draft;
}

void EditRiSettings(QWidget* parent, DravoResultsSettings& settings) {
    DravoResultsSettings draft = settings;
    Dialog dialog(parent, "Retention Index Score Corrections (Semi-Standard Non-Polar)", "ri-settings");
    QComboBox* penaltyRate = IndexChoice(dialog.fields, draft.riPenaltyRate, RiPenaltyRateNames());
    penaltyRate->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    dialog.SetContent(Column(
        {Note("A hit loses score when its retention index differs from the component's by more than the tolerance."),
         // As on the page of the library search: the search program refuses a negative window, at the end of a
         // whole deconvolution, and the profile would keep it for every later run.
         Form({{"RI &tolerance", dialog.fields.Integer(draft.riTolerance, 0)}, {"RI &penalty rate", penaltyRate}})}));
    dialog.setMinimumWidth(dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) * 4 / 3);
    if (dialog.Run())
        settings = draft;
}

void EditMassAccuracy(QWidget* parent, CSearchOptions& options) {
    constexpr double wholeBasePeak = 100;
    CSearchOptions draft = options;
    // By way of its text, so that a float of 0.1 is not shown as 0.100000001.
    double minAbundance = QString::number(draft.minAbundance).toDouble();
    Dialog dialog(parent, "Tolerance", "tolerance");
    Fields& fields = dialog.fields;
    // Checked in the order in which they are made, so that a product-ion tolerance out of range is told first. The
    // keyboard goes through them in the order of the form.
    QLayout* productIons = ToleranceRow(fields, "Product ion", draft.ionTolerance, draft.ionToleranceUnits);
    QLayout* precursor = ToleranceRow(fields, "Precursor", draft.precursorTolerance, draft.precursorToleranceUnits);
    QLayout* tolerances = Form({{"&Precursor ion ±", precursor}, {"P&roduct ions ±", productIons}});
    QVBoxLayout* content = Column({Group("m/z Tolerance", tolerances),
                                   Form({{"&Min Abundance (%)", fields.Real(minAbundance, 0, wholeBasePeak)}})});
    if (draft.minAbundanceKind == 0)
        content->addWidget(Note("It takes effect once Minimum Abundance is switched on in the search options."));
    dialog.SetContent(content);
    if (!dialog.Run())
        return;
    draft.minAbundance = static_cast<float>(minAbundance);
    options = draft;
}

}  // namespace zarnms
