/*
 * Moves the library search options between a profile, a binary stream and a one-line description.
 * For the profile, VisitSettings runs five visitors, one for each area of the options, and
 * LoadFromProfile then corrects values that have to be judged after loading. For the stream,
 * Transfer lists the fields once for both Write and Read, which keeps their order the same.
 * Describe reads the options together with values of the search spectrum and changes nothing.
 */
#include "common/options/library_search_options.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "common/options/field_stream.h"
#include "common/options/other_search_options.h"
#include "formats/spectrum_record.h"
#include "platform/setting.h"

namespace zarnms {
namespace {

constexpr const char* section = "Search Options";
// The floor for a loaded precursor m/z: 0 is raised to 4. A value above the highest peak m/z goes
// back to the default of 100 instead of being cut to the limit.
constexpr double lowestPrecursorMz = 4;
constexpr double defaultPrecursorMz = 100;
// These are the defaults of the profile settings, not of a newly constructed CSearchOptions, whose
// member initialisers give tolerances in m/z units. At m/z 500, 20 ppm is 0.01.
constexpr engine::Tolerance defaultPrecursorTolerance{20, ToleranceUnits::Ppm};
constexpr engine::Tolerance defaultIonTolerance{40, ToleranceUnits::Ppm};
constexpr engine::Tolerance defaultIgnoredTolerance{1.6, ToleranceUnits::Mz};

/// A tolerance that no search takes, as a profile edited by hand may give, would fail every search of MS/MS spectra.
void KeepSearchable(double& value, ToleranceUnits& units, engine::Tolerance usual) {
    // The value and its units are replaced together, because a usual value means something else in
    // the other unit: 20 ppm is narrow, while 20 m/z units would span many peaks.
    if (!engine::IsSearchable({value, units})) {
        value = usual.value;
        units = usual.units;
    }
}
constexpr std::int32_t percentAbundance = 1;

// The key strings are the names under which profiles hold the values, so their spelling has to
// stay as it is for saved profiles to be read.
void VisitSearchSettings(CSearchOptions& o, const SettingVisitor& visit) {
    using enum SearchType;
    visit(Setting{"Type", o.type}.Default(Normal).Within(Quick, TandemHybrid));
    visit(Setting{"As MW", o.precursorMassInSpectrum}.Default(true));
    visit(Setting{"MW", o.precursorMass}.Default(1).Within(1, maxOptionMass));
    visit(Setting{"Reverse", o.scoring}.Within(Ranking::Full, Ranking::Partial));
    visit(Setting{"Penalize", o.ubiquityCorrection});
    visit(Setting{"Use Unncert Peaks", o.uncertainPeaks});
    visit(Setting{"Preasearch", o.presearch}.Within(PresearchMode::Default, PresearchMode::ByInchiKey));
    visit(Setting{"Search with MW", o.presearchMass}.Default(1).Within(1, maxOptionMass));
    visit(Setting{"INCHIKEY", o.structureKey});
    visit(Setting{"TMSmode", o.tmsMode}.Within(TmsMode::Off, TmsMode::NonTmsOnly));
    visit(Setting{"Mass dForm", o.massForm}.Default(1).Within(0, 1000));
}

void VisitLimitSettings(CSearchOptions& o, const SettingVisitor& visit) {
    using enum MinMassKind;
    visit(Setting{"Apply Limits", o.applyLimits}.Default(true));
    // The default differs from the fallback for a value outside the range: the first is EqualTo,
    // the second Off.
    visit(Setting{"Min Mass Type", o.minMassKind}.Default(EqualTo).Within(Off, NeverGreaterThan).Otherwise(Off));
    // The minimum may be negative, which is why the range of the maximum below is built from its
    // absolute value.
    visit(Setting{"Min Mass", o.minMass}.Default(1).Within(-maxOptionMass, maxOptionMass).Otherwise(0));
    visit(Setting{"Max Mass ON", o.maxMassOn}.Within(false, true));
    // The lower bound uses the minimum just visited, so "Min Mass" has to come first. With a
    // minimum of -50, the maximum may run from 50 to 2000.
    visit(
        Setting{"Max Mass", o.maxMass}.Default(maxOptionMass).Within(std::abs(o.minMass), maxOptionMass).Otherwise(0));
    visit(Setting{"Min Abund ON", o.minAbundanceKind}.Within(0, 2));
    visit(Setting{"Min Abund_p", o.minAbundance}.Within(0, 100));
    visit(Setting{"Min Abund Percent", o.minAbundancePercent}.Default(100).Within(0, 10000));
}

void VisitReportSettings(CSearchOptions& o, const SettingVisitor& visit) {
    visit(Setting{"Automatic", o.automaticSearch});
    visit(Setting{"Printing", o.automaticReport});
    visit(Setting{"Return Focus", o.returnFocus});
    visit(Setting{"Hits to Print", o.hitsToPrint}.Default(2).Within(0, 1000));
    visit(Setting{"Print Spectra", o.printSpectra}.Default(true));
    visit(Setting{"Print Structure", o.printStructure}.Default(true));
    visit(Setting{"Apply MaxLength", o.applyMaxLength});
    visit(Setting{"MaxLength", o.maxLength}.Default(maxOptionMass).Within(0, maxOptionMass));
}

void VisitStructureSettings(CSearchOptions& o, const SettingVisitor& visit) {
    visit(Setting{"Sort Mode", o.sortMode}.Within(StructureSortMode::DotProduct, StructureSortMode::Distance));
    visit(Setting{"Match Clusters", o.matchClusters}.Default(true));
    visit(Setting{"Match Rings", o.matchRings}.Default(true));
    visit(Setting{"Show Struct Homolog", o.showHomologues}.Default(true));
    visit(Setting{"Weighting", o.weighting});
}

void VisitTandemSettings(CSearchOptions& o, const SettingVisitor& visit) {
    // A fresh profile takes each spectrum's own precursor: a fixed "Parent Mass" finds nothing for most spectra.
    visit(Setting{"Use Specified Parent", o.precursorInSpectrum}.Default(true));
    visit(Setting{"Parent Mass", o.precursorMz}.Default(defaultPrecursorMz));
    // A tolerance and its units have separate keys, and no range is set on the value here.
    // LoadFromProfile judges the pair with KeepSearchable once both are in.
    visit(Setting{"Precursor Tolerance", o.precursorTolerance}.Default(defaultPrecursorTolerance.value));
    visit(Setting{"Ions Tolerance", o.ionTolerance}.Default(defaultIonTolerance.value));
    visit(Setting{"Ignore Precursor", o.ignorePrecursor}.Default(true));
    visit(Setting{"Peptide Search", o.peptideSearch});
    constexpr auto mz = ToleranceUnits::Mz;
    constexpr auto ppm = ToleranceUnits::Ppm;
    visit(Setting{"Precursor Tolerance Units", o.precursorToleranceUnits}
              .Default(defaultPrecursorTolerance.units)
              .Within(mz, ppm));
    visit(Setting{"Ions Tolerance Units", o.ionToleranceUnits}.Default(defaultIonTolerance.units).Within(mz, ppm));
    visit(Setting{"Ignore Precursor Tolerance", o.ignorePrecursorTolerance}.Default(defaultIgnoredTolerance.value));
    visit(Setting{"Ignore Precursor Tolerance Units", o.ignorePrecursorToleranceUnits}
              .Default(defaultIgnoredTolerance.units)
              .Within(mz, ppm));
    visit(Setting{"GlycoPeptide Search", o.glycopeptideSearch});
    visit(Setting{"Glyco Main Score", o.glycoMainScore}.Within(GlycanScore::Sequence, GlycanScore::SequenceAndGlycan));
    visit(Setting{"Ion Mode", o.ionMode});
}

// The order and width of the fields are the stream's format, so moving, adding or removing one
// makes streams already written unreadable. The order differs from that of the settings: here the
// presearch mass precedes the presearch mode. Write passes a constant record and Read the record
// to fill. If the stream fails while reading, the fields not yet read keep their earlier values.
void Transfer(auto fields, auto& o) {
    fields(o.type, o.precursorMassInSpectrum, o.precursorMass, o.scoring, o.ubiquityCorrection, o.uncertainPeaks);
    fields(o.presearchMass, o.presearch, o.applyLimits);
    // The maximum's switch takes four bytes, unlike the other flags. WideFlag deduces const bool
    // from the constant record of Write and bool from that of Read, which selects the matching
    // overload in FieldWriter and FieldReader.
    fields(o.minMassKind, o.minMass, WideFlag{o.maxMassOn}, o.maxMass);
    fields(o.minAbundanceKind, o.minAbundance, o.minAbundancePercent);
    fields(o.automaticSearch, o.automaticReport, o.returnFocus, o.hitsToPrint, o.printSpectra, o.printStructure);
    fields(o.applyMaxLength, o.maxLength);
    fields(o.sortMode, o.matchClusters, o.showHomologues, o.matchRings, o.weighting);
    fields(o.precursorInSpectrum, o.ignorePrecursor, o.precursorMz, o.precursorTolerance, o.ionTolerance);
    fields(o.precursorToleranceUnits, o.ionToleranceUnits, o.peptideSearch, o.glycopeptideSearch, o.glycoMainScore);
    fields(o.ignorePrecursorTolerance, o.ignorePrecursorToleranceUnits, o.ionMode, o.tmsMode, o.structureKey);
}

// The mass is used for ByMass alone: 150 gives ", Presearch MW=150". ByInchiKey falls to the
// default case and adds no text.
QString DescribePresearch(PresearchMode presearch, int mass) {
    switch (presearch) {
        case PresearchMode::Default: return ", Presearch Default";
        case PresearchMode::Fast: return ", Presearch Fast";
        case PresearchMode::Off: return ", Presearch Off";
        case PresearchMode::ByMass: return Sprintf(", Presearch MW=%d", mass);
        default: return {};
    }
}

}  // namespace

// The enumerator's value is the index, so the names have to follow the order of SearchType. A
// value outside the table gives an empty name, and a negative one does too, because the cast makes
// it a huge index.
QString SearchTypeName(SearchType type) {
    constexpr std::array names{"EI Quick",    "EI Normal", "EI Simple",         "EI Hybrid",   "EI Neutral Loss",
                               "MS/MS in EI", "MS/MS",     "HiRes NoPrecursor", "MS/MS Hybrid"};
    const auto index = static_cast<std::size_t>(type);
    return index < names.size() ? names[index] : "";
}

// ProgramMode::Any counts as offering EI and so starts with Normal; ProgramMode::Tandem starts
// with Tandem.
CSearchOptions::CSearchOptions(ProgramMode mode) : type(OffersEi(mode) ? SearchType::Normal : SearchType::Tandem) {}

// Parts are added in a fixed order, each bringing its own separator. Where no optional part
// applies, a Normal search with the default presearch reads "EI Normal, Presearch Default".
QString CSearchOptions::Describe(int spectrumPrecursorMass, double spectrumPrecursorMz, int queryRi) const {
    QString text = SearchTypeName(type);
    if (UsesNominalPrecursor(type))
        text += Sprintf(" precursor = %d", spectrumPrecursorMass);
    // The m/z shown follows precursorInSpectrum: the spectrum's own value when it is set,
    // otherwise the one in the options. Four decimals are always written, so 100 appears as
    // 100.0000.
    if (IsAccurate(type))
        text += Sprintf(" precursor = %.4f", precursorInSpectrum ? spectrumPrecursorMz : precursorMz);
    // A retention index of zero or below counts as absent and is left out.
    if (queryRi > 0)
        text += Sprintf(", query RI = %d", queryRi);
    if (scoring == Ranking::Reverse)
        text += ", Impurity Tolerant Search";
    if (scoring == Ranking::Partial)
        text += ", Partial Spectrum Search";
    // The correction is mentioned for these two types alone, even if the option is still set while
    // another type is chosen.
    if (ubiquityCorrection && (type == SearchType::Quick || type == SearchType::Normal))
        text += ", Penalize";
    return text + DescribePresearch(presearch, presearchMass);
}

// The ring choice is copied as it stands at the time of the call, so a later change of matchRings
// does not reach matchClusters.
void CSearchOptions::KeepHiddenStructureChoices() {
    sortMode = StructureSortMode::DotProduct;
    matchClusters = matchRings;
    weighting = 0;
}

void CSearchOptions::VisitSettings(const SettingVisitor& visit) {
    VisitSearchSettings(*this, visit);
    VisitLimitSettings(*this, visit);
    VisitReportSettings(*this, visit);
    VisitStructureSettings(*this, visit);
    VisitTandemSettings(*this, visit);
}

void CSearchOptions::LoadFromProfile(const Profile& profile) {
    // This has to come first, since the steps below overwrite or correct what it loads.
    LoadSettings(profile, section, *this);
    // A kind of 2 limits the abundance as a percentage does, wherever the limit is used; read as such, the Limits page
    // shows the limit that acts, where it would otherwise show "Off".
    minAbundanceKind = std::min(minAbundanceKind, percentAbundance);
    // The loaded "Use Unncert Peaks" value is overridden, so a save after a load writes true
    // whatever the profile held before.
    uncertainPeaks = true;
    // A precursor beyond every spectrum's m/z, which the engine may not even take, would leave the search without one.
    precursorMz = precursorMz > formats::maxPeakMz ? defaultPrecursorMz : std::max(precursorMz, lowestPrecursorMz);
    // All three tolerances are checked separately, so one unusable pair goes back to its own
    // default and leaves the other two as loaded.
    KeepSearchable(precursorTolerance, precursorToleranceUnits, defaultPrecursorTolerance);
    KeepSearchable(ionTolerance, ionToleranceUnits, defaultIonTolerance);
    KeepSearchable(ignorePrecursorTolerance, ignorePrecursorToleranceUnits, defaultIgnoredTolerance);
}

void CSearchOptions::SaveToProfile(Profile& profile) const {
    SaveSettings(profile, section, *this);
}

void CSearchOptions::Write(BinaryWriter& stream) const {
    Transfer(FieldWriter(stream), *this);
}

void CSearchOptions::Read(BinaryReader& stream) {
    Transfer(FieldReader(stream), *this);
}

}  // namespace zarnms
