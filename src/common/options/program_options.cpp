/*
 * Keeps the program-wide options in a profile and turns the spectrum import choices into options
 * for reading a file. CProgramOptions visits its own settings, then passes the visitor on to the
 * import and export records, each under its own section. Values without a plain setting, the m/z
 * coefficients and the colours, are formatted as text, visited and parsed back. Window placement
 * and report options are read and written outside the visit, by Load and Save themselves.
 */
#include "common/options/program_options.h"

#include "base/numbers.h"
#include "platform/setting.h"

namespace zarnms {

void CImpExp::VisitSettings(const SettingVisitor& visit) {
    visit(Setting{"Filter", filter}.Default(1));
    visit(Setting{"Dir", dir});
}

void CImpExpSpect::VisitSettings(const SettingVisitor& visit) {
    constexpr int fullAccuracy = FileReadOptions::fullAccuracy;
    constexpr int lastAccuracy = 7;

    // The settings shared with the base class are visited in the same section as the ones below.
    CImpExp::VisitSettings(visit);
    visit(Setting{"Synonyms", synonyms}.Default(true));
    visit(Setting{"MS1 Accurate mass", ms1AccurateMass}.Within(0, 2));

    // The text starts from the current values, which is what a save writes; a load replaces it
    // with the profile's text. The parsing below runs in both cases, and "1.0 0.0" gives a factor
    // of 1 and an offset of 0.
    QString coefficients = FromUtf8(fmt::format("{} {}", mzFactor, mzOffset));
    visit(Setting{"Coeff", coefficients}.Default("1.0 0.0"));
    // The view below points into this string, so it needs a named variable that outlives the
    // parsing.
    const std::string numbers = coefficients.toStdString();
    std::string_view rest = numbers;
    // A factor of 0 would put every peak at the same m/z.
    mzFactor = TakeNumber<double>(rest).value_or(1);
    // The offset is taken from what the factor left, so the factor has to be read first. A text
    // with the single number 2 gives an offset of 0.
    mzOffset = TakeNumber<double>(rest).value_or(0);

    visit(Setting{"Add to speclist", addToSpecList}.Within(SpecListMode::Prepend, SpecListMode::Ask));
    // Profiles keep each of the first two under the other's key.
    visit(Setting{"Precursor Accuracy", peakAccuracy}.Default(fullAccuracy).Within(0, lastAccuracy));
    visit(Setting{"Peak Accuracy", precursorAccuracy}.Default(fullAccuracy).Within(0, lastAccuracy));
    visit(Setting{"Insource Peak Accuracy", insourcePeakAccuracy}.Default(fullAccuracy).Within(0, lastAccuracy));
    visit(Setting{"Threshold Percent Active", thresholdPercentActive});
    visit(Setting{"Threshold Absolute Active", thresholdAbsoluteActive});
    visit(Setting{"Threshold Percent", thresholdPercent}.Within(0, 100));
    visit(Setting{"Threshold Absolute", thresholdAbsolute}.Within(0, 1e10));
    visit(Setting{"RI type", riType}.Default(UnspecifiedRi::Unspecified).Within({}, UnspecifiedRi::Unspecified));
}

// A threshold that is switched off is passed as 0, while its number stays in the options for when
// it is switched on again: 5 percent with the switch off gives 0.
FileReadOptions CImpExpSpect::ReadOptions() const {
    return {.synonyms = synonyms,
            .accurateMs1Mode = ms1AccurateMass,
            .mzFactor = mzFactor,
            .mzOffset = mzOffset,
            .precursorAccuracy = precursorAccuracy,
            .peakAccuracy = peakAccuracy,
            .inSourceAccuracy = insourcePeakAccuracy,
            .thresholdPercent = thresholdPercentActive ? thresholdPercent : 0,
            .thresholdAbsolute = thresholdAbsoluteActive ? thresholdAbsolute : 0,
            .riType = riType};
}

void CProgramOptions::VisitSettings(const SettingVisitor& visit) {
    visit(Setting{"Program", program}.Default(programName));
    visit(Setting{"Version", version}.Default("2.0"));
    visit(Setting{"Mode", mode}.Default(ProgramMode::Any));
    visit(Setting{"Wrong Libraries", wrongLibraries});
    visit(Setting{"Active Frame", activeFrame});
    visit(Setting{"Active Show", activeShow}.Default(WindowPlacement::Show::Maximized));
    visit(Setting{"Display Warning", displayWarning}.Default(true));
    visit(Setting{"Display DIZU Color", dizu.displayDizuColor}.Default(true));
    visit(Setting{"DIZU Annotation", dizu.showAnnotation});
    visit(Setting{"Web Permission", webPermission}.Within(WebPermission::Ask, WebPermission::Never));
    visit(Setting{"Web SOS Permission", webSosPermission}.Within(WebPermission::Ask, WebPermission::Never));
    visit(Setting{"Show Structure", showStructure});
    visit(Setting{"Allow Spectrum Type", allowSpectrumType});

    // The import and export records use the same keys, such as "Filter" and "Dir", so without
    // separate sections they would overwrite each other.
    substructureExport.VisitSettings(visit.InSection("Substructure Export"));
    substructureImport.VisitSettings(visit.InSection("Substructure Import"));
    structureImport.VisitSettings(visit.InSection("Structure Import"));
    spectrumExport.VisitSettings(visit.InSection("Export"));
    spectrumImport.VisitSettings(visit.InSection("Import"));

    QString colors = FormatColors(dizu.colors);
    visit(Setting{"DIZU Color", colors}.Default(FormatColors(DizuOptions::DefaultColors())));
    // On a load this carries the profile's colours, or the default ones, into the options; on a
    // save it reads back the text just formatted.
    ParseColors(colors, dizu.colors);
}

void CProgramOptions::Load(const Profile& profile) {
    // VisitSettings does not cover the placement, so it is read separately from the same section.
    placement = ReadWindowPlacement(profile, section);
    LoadSettings(profile, section, *this);
    report.Read(profile);
}

void CProgramOptions::Save(Profile& profile) const {
    // These three steps mirror Load; a part added to one has to be added to the other, or it will
    // not survive a restart.
    WriteWindowPlacement(profile, section, placement);
    SaveSettings(profile, section, *this);
    report.Write(profile);
}

}  // namespace zarnms
