/*
 * Gives the view property records their default colours, their stored settings and the set of
 * colours that a user may edit. A constructor hands one of the colour lists to CAnyViewProp.
 * VisitSettings then names each stored value once with its key and bounds, and the visitor it is
 * given decides whether values are read or written. The peak colour getters look entries up by
 * ColorId and pack them into a PeakColorTable. The order of a list matters, because
 * GetColorIndices offers a run of entries counted from its start.
 */
#include "common/view/plot_view_props.h"

#include "platform/setting.h"

namespace zarnms {
namespace {

using enum ColorId;

// Red sits in the lowest byte, so this is red 255, green 215 and blue 0.
constexpr ViewColor goldColor{0x00D7FF};

// The caller passes the key of the limit switch because the records differ there: "Limits ON" for
// the two plot records, "Limit ON" for the compare result. The other five keys are shared, so
// renaming one changes what all three records store.
void VisitPeakOptions(const SettingVisitor& visit, PeakOptions& peaks, const QString& limitKey) {
    visit(Setting{limitKey, peaks.limitOn});
    visit(Setting{"Threshold", peaks.threshold}.Within(0, 100));
    visit(Setting{"Width", peaks.width}.Default(2).Within(1, 5));
    visit(Setting{"Mass Label", peaks.labels.mz}.Default(true));
    visit(Setting{"Pep Label", peaks.labels.name});
    visit(Setting{"Loss Label", peaks.labels.value});
}

void VisitCaptionOptions(const SettingVisitor& visit, CaptionOptions& caption) {
    visit(Setting{"Wrap", caption.wrap});
    visit(Setting{"MW", caption.molecularWeight});
    visit(Setting{"CAS", caption.casNumber});
    visit(Setting{"Formula", caption.formula});
}

// Fills the three slots that a lone spectrum needs; the other slots stay as the table was
// constructed.
PeakColorTable OneSpectrumColors(const CAnyViewProp& prop) {
    PeakColorTable table;
    table[PeakColor::First] = prop.Color(PlotPeaks);
    table[PeakColor::Peptide] = prop.Color(PeptidePeaks);
    table[PeakColor::Glycopeptide] = prop.Color(GlycopeptidePeaks);
    return table;
}

// Built on the first call, so the list is ready even for a record constructed during static
// initialisation. The six editable entries must stay ahead of the two peptide ones, since
// editablePlotColors counts from the front.
const ViewColorList& PlotColors() {
    static const ViewColorList colors{
        {PlotScale, blackColor}, {PlotPeaks, redColor},    {PlotLabels, blueColor},    {PlotBonds, blackColor},
        {PlotAtoms, redColor},   {Background, whiteColor}, {PeptidePeaks, greenColor}, {GlycopeptidePeaks, goldColor}};
    return colors;
}

// Scale to RemovedPeaks are the seven editable entries. Another editable colour belongs before
// PeptideUpperPeaks and needs a higher editableCompareColors.
const ViewColorList& CompareResultColors() {
    static const ViewColorList colors{{Scale, blackColor},
                                      {UpperPeaks, redColor},
                                      {LowerPeaks, blueColor},
                                      {MixedPeaks, greenColor},
                                      {Background, whiteColor},
                                      {ShiftedPeaks, magentaColor},
                                      {RemovedPeaks, {0x808080}},
                                      {PeptideUpperPeaks, greenColor},
                                      {PeptideLowerPeaks, {0x00FFFF}},
                                      {GlycopeptideUpperPeaks, goldColor},
                                      {GlycopeptideLowerPeaks, {0xFFFF00}}};
    return colors;
}

const ViewColorList& CompareListColors() {
    static const ViewColorList colors{
        {Title, greenColor},     {PlotScale, blackColor},    {PlotPeaks, redColor},
        {PlotLabels, blueColor}, {Background, whiteColor},   {PlotBonds, blackColor},
        {PlotAtoms, redColor},   {PeptidePeaks, greenColor}, {GlycopeptidePeaks, goldColor}};
    return colors;
}

const ViewColorList& HistogramColors() {
    static const ViewColorList colors{
        {Scale, blackColor}, {Graph, blueColor}, {Highlighted, redColor}, {Background, whiteColor}};
    return colors;
}

const ViewColorList& StructureColors() {
    static const ViewColorList colors{{Background, whiteColor}, {Bonds, blackColor}, {Atoms, redColor}};
    return colors;
}

const ViewColorList& ChromatogramColors() {
    static const ViewColorList colors{{Background, whiteColor}, {Scale, blackColor},    {Selected, {0x00FF00}},
                                      {Highlighted, goldColor}, {InSource, {0xF0CAA6}}, {Hybrid, {0x00CAA6}}};
    return colors;
}

// The peptide and glycopeptide colours come last in their lists and are not offered.
constexpr std::size_t editablePlotColors = 6;
// Serves both CompareResultColors and CompareListColors, which each have seven entries ahead of
// their peptide colours. If only one list gains an editable colour, the constant has to be split.
constexpr std::size_t editableCompareColors = 7;
// Covers Background, Scale, Selected and Highlighted; InSource and Hybrid follow them in the list.
constexpr std::size_t editableEiChromatogramColors = 4;

}  // namespace

CSpectPlotViewProp::CSpectPlotViewProp() : CAnyViewProp(PlotColors()) {}

void CSpectPlotViewProp::VisitSettings(const SettingVisitor& visit) {
    VisitPeakOptions(visit, peaks, "Limits ON");
    VisitCaptionOptions(visit, caption);
    visit(Setting{"Structure", showStructure}.Default(true));
}

std::vector<int> CSpectPlotViewProp::GetColorIndices() const {
    return FirstIndices(editablePlotColors);
}

PeakColorTable CSpectPlotViewProp::GetPeakColors() const {
    return OneSpectrumColors(*this);
}

CCompareResultViewProp::CCompareResultViewProp() : CAnyViewProp(CompareResultColors()) {}

void CCompareResultViewProp::VisitSettings(const SettingVisitor& visit) {
    VisitPeakOptions(visit, peaks, "Limit ON");
    visit(Setting{"Show", show}.Default(true));
    visit(Setting{"Show Structure", showStructure});
    visit(Setting{"Independent Zoom", independentZoom});
}

std::vector<int> CCompareResultViewProp::GetColorIndices() const {
    return FirstIndices(editableCompareColors);
}

// The braces fill the table by position, so the nine colours must keep the order of the table's
// slots. Swapping two would compile and draw peaks in each other's colours.
PeakColorTable CCompareResultViewProp::GetCompareColors() const {
    return {{Color(UpperPeaks), Color(LowerPeaks), Color(MixedPeaks), Color(ShiftedPeaks), Color(RemovedPeaks),
             Color(PeptideUpperPeaks), Color(PeptideLowerPeaks), Color(GlycopeptideUpperPeaks),
             Color(GlycopeptideLowerPeaks)}};
}

CCompareListProp::CCompareListProp() : CAnyViewProp(CompareListColors()) {}

void CCompareListProp::VisitSettings(const SettingVisitor& visit) {
    visit(Setting{"Names", names}.Default(true));
    visit(Setting{"No Structure", noStructure});
    visit(Setting{"Spectra on Page", spectraOnPage}.Default(3).Within(0, 10));
    visit(Setting{"From HitList", fromHitList}.Default(true));
    visit(Setting{"Insert", insertHitList});
    visit(Setting{"Hits", hits}.Default(3));
    VisitCaptionOptions(visit, caption);
    VisitPeakOptions(visit, peaks, "Limits ON");
}

std::vector<int> CCompareListProp::GetColorIndices() const {
    return FirstIndices(editableCompareColors);
}

PeakColorTable CCompareListProp::GetPeakColors() const {
    return OneSpectrumColors(*this);
}

CHistogramViewProp::CHistogramViewProp() : CAnyViewProp(HistogramColors()) {}

void CHistogramViewProp::VisitSettings(const SettingVisitor& visit) {
    // A width of 0, which older versions let the user give, makes a chart without bars.
    visit(Setting{"Discret", barWidth}.Default(25).Within(1, 500));
    visit(Setting{"Axis", logarithmic}.Default(true));
    visit(Setting{"Automatic", automatic}.Default(true));
    visit(Setting{"Min", minScore}.Within(0, 1000));
    visit(Setting{"Max", maxScore}.Default(1000).Within(0, 1000));
    visit(Setting{"Libraries", showLibraries}.Default(true));
}

CStructViewProp::CStructViewProp() : CAnyViewProp(StructureColors()) {}

CDravoViewProp::CDravoViewProp() : CAnyViewProp(ChromatogramColors()) {}

void CDravoViewProp::VisitSettings(const SettingVisitor& visit) {
    visit(Setting{"Show Column", showTic}.Default(true));
    // The bounds span all three scales only while Linear is the first enumerator and Sqrt the
    // last; a scale added after Sqrt needs a new upper bound here and for the TIC axis.
    visit(Setting{"YAxis", abundanceAxis}.Within(AxisScale::Linear, AxisScale::Sqrt));
    visit(Setting{"TIC YAxis", ticAxis}.Within(AxisScale::Linear, AxisScale::Sqrt));
}

std::vector<int> CDravoViewProp::GetColorIndices() const {
    // Gives six indices with tandem results and four without, so the flag must be set before the
    // indices are asked for.
    return FirstIndices(tandemResults ? colors.size() : editableEiChromatogramColors);
}

}  // namespace zarnms
