/*
 * Loads and saves what the Chromatogram window remembers, and turns the stored choices into values
 * that filters and runs can use. The visiting functions name the plain settings once, with key,
 * default and limits, for both directions; the placement, the columns and the views have readers
 * and writers of their own. Fields hold what the controls show, often an index or a count less
 * one, so other code should take thresholds and run parameters from the methods here and not from
 * the fields.
 */
#include "deconv/model/results_settings.h"

#include <algorithm>
#include <climits>
#include <span>

#include "formats/text/outside_text.h"
#include "platform/setting.h"

namespace zarnms {
namespace {

const char* const section = "Dravo Results";
const char* const columnsKey = "Column";

constexpr int lastAnalysis = 4;
// Score settings count in hundreds, so the choices run from 0 to 900, or from 1000 down to 100
// where they are counted from the ceiling.
constexpr int lastHundred = 9;
constexpr int lastOfThree = 2;
constexpr int lastOfSix = 5;

// `Views` is deduced as const or not, so loading and saving go through the same list and cannot
// differ in a name. The visitors take a `CAnyViewProp`, so a view added here has to derive from
// it.
template <typename Views, typename Visit>
void VisitViews(Views& views, Visit visit) {
    visit(views.compare, "Chromatogram Compare");
    visit(views.resultList, "Chromatogram List");
    visit(views.chromatogram, "Chromatogram Plot");
    visit(views.text, "Chromatogram Text");
    visit(views.structure, "Chromatogram Structure");
}

// The fractions are limited to 0 to 1, ends included, since 0 is a pane dragged shut.
void VisitLayout(DravoResultsSettings& s, const SettingVisitor& visit) {
    visit(Setting{"Splitter", s.outerFraction}.Within(0, 1).Otherwise(0.5));
    visit(Setting{"Second Splitter", s.topFraction}.Within(0, 1).Otherwise(1.0 / 3));
    visit(Setting{"Third Splitter", s.rightFraction}.Within(0, 1).Otherwise(2.0 / 3));
    visit(Setting{"Text Splitter", s.textFraction}.Default(0.5).Within(0, 1));
    visit(Setting{"Result Splitter", s.resultFraction}.Default(0.75).Within(0, 1));
    visit(Setting{"Compare Tab", s.compareTab}.Within(0, CCompareResultViewProp::lastTab));
}

// `RememberLoadedRun` overwrites several of these fields after a load, and the new values reach
// the profile with the next save.
void VisitRuns(DravoResultsSettings& s, const SettingVisitor& visit) {
    visit(Setting{"RAW", s.runName});
    visit(Setting{"Dravo mode", s.runKind}.Within(DravoResultKind::Ei, DravoResultKind::Peptide));
    visit(Setting{"EI HiRes", s.highResolution});
    visit(Setting{"Reload chromatogram", s.reload});
    visit(Setting{"Original Raw", s.tandemInput});
    visit(Setting{"EIRawFile", s.eiInput});
    visit(Setting{"EIRawFile HiRes", s.hiResInput});
    visit(Setting{"CalFile", s.calibrationFile});
    visit(Setting{"Filter", s.tandemFileType}.Default(1));
    visit(Setting{"Filter EI", s.hiResFileType}.Default(1));
    visit(Setting{"Instrument", s.instrument}.Default(99));
    // Other programs also keep a fifth choice, which runs without retention indexes as the last two do.
    visit(Setting{"AnalType", s.analysis}.Within(EiAnalysis::WithCalibration, EiAnalysis{lastAnalysis}));
    visit(Setting{"Polarity", s.polarity}.Within(RunPolarity::Positive, RunPolarity::Any));
    visit(Setting{"Background run", s.backgroundRun});
    visit(Setting{"Hybrid run", s.hybridRun});
}

void VisitDeconvolution(DravoResultsSettings& s, const SettingVisitor& visit) {
    // A default record supplies the defaults, so a change of the usual parameters reaches new
    // profiles without an edit here.
    const DeconvParams usual;
    // Has no limits, because `RunScanDirection` gives a meaning to every number.
    visit(Setting{"ScanDir", s.scanDirection});
    // The low-resolution count is kept up to the high-resolution limit as well; `RunParams` brings
    // it down to its own maximum.
    visit(Setting{"Num Scans", s.combinedScans}.Within(0, DeconvParams::maxHiResCombinedScans));
    visit(Setting{"Num ScansHiRes", s.combinedScansHiRes}.Within(0, DeconvParams::maxHiResCombinedScans));
    visit(Setting{"Deconv Comp Width", s.componentWidth}.Default(usual.componentWidth).Within(0, 255));
    visit(Setting{"Deconv Adj Peak", s.adjacentPeakSubtraction}
              .Default(usual.adjacentPeakSubtraction)
              .Within(0, lastOfThree));
    visit(Setting{"Deconv Resolution", s.resolution}.Default(usual.resolution).Within(0, lastOfThree));
    visit(Setting{"Deconv Sensitivity", s.sensitivity}.Default(usual.sensitivity).Within(0, lastOfSix));
    visit(Setting{"Deconv Shape", s.shapeRequirements}.Default(usual.shapeRequirements).Within(0, lastOfThree));
    // The search program refuses a negative window, and only once the whole deconvolution has run.
    visit(Setting{"RI Tolerance", s.riTolerance}.Default(usual.riTolerance).Within(0, INT_MAX));
    visit(Setting{"RI Penalty Rate", s.riPenaltyRate}.Default(usual.riPenaltyRate).Within(0, lastOfSix).Otherwise(0));
    visit(Setting{"Min MZ LowRes", s.minMz}.Default(usual.minMz));
    visit(Setting{"Min MZ HiRes", s.minMzHiRes}.Default(40));
    visit(Setting{"Depth of Analysis", s.depthOfAnalysis}.Within(0, lastOfThree));
}

void VisitFilters(DravoResultsSettings& s, const SettingVisitor& visit) {
    visit(Setting{"Enable Filtering", s.scoreFiltering});
    visit(Setting{"Best Hits Only", s.bestHitsOnly}.Default(true));
    visit(Setting{"ID only", s.identifiedOnly});
    visit(Setting{"Highlight Filter", s.highlight}.Within(0, lastHundred));
    // The limit is the size and not the last index. `Chosen` reads index 9 as the first choice,
    // which is off, so it does not reach past the array. The default 1 stands for 90 percent.
    visit(Setting{"SN Filter#", s.signalToNoiseFilter}.Default(1).Within(0, backgroundThresholds.size()));
    visit(Setting{"Max2Med Filter", s.maxToMedianFilter}.Within(0, maxToMedianThresholds.size() - 1));
    visit(Setting{"Filter Type#", s.filterType}.Default(2).Within(0, lastOfThree));
    // Counted down from 1000, so the default 3 asks for a score of 700; the same 3 in the EI
    // filter below means 300.
    visit(Setting{"Score Filter#", s.scoreFilter}.Default(3).Within(0, lastHundred));
    visit(Setting{"Score Filter# EI", s.eiScoreFilter}.Within(0, lastHundred));
    // Index 4 is the window of 2 seconds.
    visit(Setting{"Merge Ind", s.mergeIndex}.Within(0, mergeWindows.size() - 1).Otherwise(4));
    // As with the background filter, the index one past the end means the first choice, here no
    // threshold.
    visit(Setting{"Ab Threshold Ind", s.abundanceThresholdIndex}.Within(0, abundanceThresholds.size()));
}

/// The profile keeps this list's widths by column id, and so by one place further on than `ColumnState` does. No
/// result column has the code for which that leaves no place.
void ReadColumns(ColumnState& columns, const Profile& profile) {
    columns.Read(profile, section, columnsKey);
    // Stored widths 0, 80, 120 become 80, 120, 0. The shift leaves the old number in the last
    // place, so that is cleared next.
    std::shift_left(columns.widths.begin(), columns.widths.end(), 1);
    columns.widths.back() = 0;
}

// Takes a copy, because the shift would otherwise move the widths of the record still in use. It
// reverses `ReadColumns`: 80, 120, 0 is stored as 0, 80, 120, and the last width drops out.
void WriteColumns(ColumnState columns, Profile& profile) {
    std::shift_right(columns.widths.begin(), columns.widths.end(), 1);
    columns.widths.front() = 0;
    columns.Write(profile, section, columnsKey);
}

/// An index outside the choices means the first.
double Chosen(std::span<const double> choices, int index) {
    // The signed size lets a negative index fail the test instead of turning into a huge one. The
    // choices must not be empty, since the first is the fallback.
    return choices[index >= 0 && index < std::ssize(choices) ? index : 0];
}

}  // namespace

DravoResultsSettings::DravoResultsSettings() {
    // The initialisers in the class only zero the fields. The real defaults stand in the visiting
    // functions, and loading from an empty profile applies them.
    LoadFromProfile(Profile());
}

void DravoResultsSettings::LoadFromProfile(const Profile& profile) {
    placement = ReadWindowPlacement(profile, section);
    LoadSettings(profile, section, *this);
    ReadColumns(columns, profile);
    VisitViews(views, [&](CAnyViewProp& view, const char* own) { view.Read(profile, own); });
}

void DravoResultsSettings::SaveToProfile(Profile& profile) const {
    // A placement that is not valid writes nothing, so one already in the profile stays there.
    WriteWindowPlacement(profile, section, placement);
    SaveSettings(profile, section, *this);
    WriteColumns(columns, profile);
    VisitViews(views, [&](const CAnyViewProp& view, const char* own) { view.Write(profile, own); });
}

// No limit or default depends on another field of the record, so the groups can be visited in any
// order.
void DravoResultsSettings::VisitSettings(const SettingVisitor& visit) {
    VisitLayout(*this, visit);
    VisitRuns(*this, visit);
    VisitDeconvolution(*this, visit);
    VisitFilters(*this, visit);
}

// Index 3, for example, is 0.005 percent.
double DravoResultsSettings::GetAbThreshold() const {
    return Chosen(abundanceThresholds, abundanceThresholdIndex);
}

double DravoResultsSettings::BackgroundThreshold() const {
    return Chosen(backgroundThresholds, signalToNoiseFilter);
}

double DravoResultsSettings::MaxToMedianThreshold() const {
    return Chosen(maxToMedianThresholds, maxToMedianFilter);
}

// The choices are in seconds and retention times in minutes: index 4, 2 seconds, gives about
// 0.033.
double DravoResultsSettings::MergeWindow() const {
    return Chosen(mergeWindows, mergeIndex) / formats::secondsPerMinute;
}

// EI rows are grouped by merging, which index 0 turns off; other rows are grouped when only the
// best hits are shown.
bool DravoResultsSettings::GroupView(DravoResultKind kind) const {
    return kind == DravoResultKind::Ei ? mergeIndex != 0 : bestHitsOnly;
}

// Only the number of scans and the lowest m/z depend on the resolution; the other parameters are
// shared. The stored count is one less than the number of scans, so 0 means a single scan, and the
// sum is capped because the stored value may already equal the maximum.
DeconvParams DravoResultsSettings::RunParams(bool forHighResolution) const {
    return {.componentWidth = componentWidth,
            .scanDirection = RunScanDirection(),
            .combineScans = forHighResolution ? std::min(combinedScansHiRes + 1, DeconvParams::maxHiResCombinedScans)
                                              : std::min(combinedScans + 1, DeconvParams::maxLowResCombinedScans),
            .minMz = forHighResolution ? minMzHiRes : minMz,
            .riTolerance = riTolerance,
            .riPenaltyRate = riPenaltyRate,
            .depthOfAnalysis = depthOfAnalysis,
            .adjacentPeakSubtraction = adjacentPeakSubtraction,
            .resolution = resolution,
            .sensitivity = sensitivity,
            .shapeRequirements = shapeRequirements};
}

// A stored 2 and a stored -1 both give -1.
int DravoResultsSettings::RunScanDirection() const {
    return scanDirection == 0 || scanDirection == 1 ? scanDirection : -1;
}

// Changes the record in memory only. Inputs of the other kinds of run stay, so each dialog still
// finds its own last file.
void DravoResultsSettings::RememberLoadedRun(const RunRecord& run) {
    runName = run.resultName;
    runKind = run.kind;
    if (run.IsEi()) {
        // Has to be set before the input path, because the next statement chooses the field by it:
        // a high-resolution run fills `hiResInput` and leaves `eiInput` alone.
        highResolution = run.highResolution;
        (highResolution ? hiResInput : eiInput) = run.inputPath;
        analysis = run.analysis;
    } else {
        // The resolution and the analysis keep what the last EI run left, as they do not describe
        // this kind of run.
        tandemInput = run.inputPath;
        polarity = run.polarity;
    }
}

}  // namespace zarnms
