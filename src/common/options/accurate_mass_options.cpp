/*
 * Turns the input of the exact-mass and precursor searches into the text the engine reads, and
 * keeps that input in profiles. The engine text is a row of short `key=value` parts after the
 * value and its uncertainty, and which parts appear depends mainly on the kind of value. For exact
 * mass, GetMassWindow sends this text to the engine, Describe words the same input for people, and
 * Write and Read stream it in binary. Each VisitSettings names the profile keys with their ranges
 * and defaults.
 */
#include "common/options/accurate_mass_options.h"

#include <cstdlib>

#include "common/options/field_stream.h"
#include "common/options/mass_text.h"
#include "platform/setting.h"

namespace zarnms {
namespace {

constexpr const char* precursorSection = "Precursor Search Options";
// The index is one less than the number of isotopes, so 15 stands for 16 of them.
constexpr int lastIsotopeIndex = 15;

/// The pages refuse an empty value, so a new profile starts with one.
void SupplyValue(QString& value, MassValueKind& kind) {
    // The kind changes with the value, so that the 1 is a mass and not taken for a formula or an
    // m/z.
    if (value.isEmpty()) {
        value = "1";
        kind = MassValueKind::Mass;
    }
}

// One list of fields serves the writer and the reader, so the two cannot differ in order. Moving,
// adding or removing a field changes the layout of the stream.
void Transfer(auto fields, auto& o) {
    fields(o.valueKind, o.units, o.gainOrLoss, o.charge, WideFlag{o.noElectronCorrection}, WideFlag{o.amongIsotopes});
    fields(o.isotopeIndex, o.value, o.uncertainty, o.gainOrLossFormula);
}

}  // namespace

QString CExactMassOptions::ToEngineText() const {
    const bool isFormula = valueKind == MassValueKind::Formula;
    QString text = ValuePart(value, isFormula) + UncertaintyPart(uncertainty, units);
    // A formula gets neither the gain or loss nor, below, the charge. An m/z with loss H2O, charge
    // 2 and no electron correction ends in "l=H2O c=2 e=0 ".
    if (!isFormula && !gainOrLossFormula.isEmpty())
        text += Sprintf(gainOrLoss == GainOrLoss::Loss ? "l=%s " : "g=%s ", gainOrLossFormula);
    // The flag is stored as a negative: set, it gives e=0.
    if (valueKind == MassValueKind::Mz)
        text += Sprintf("c=%d e=%d ", charge, noElectronCorrection ? 0 : 1);
    return text;
}

QString CExactMassOptions::Describe() const {
    QString text = value;
    if (valueKind == MassValueKind::Mass)
        text = Sprintf("m = %s", value);
    // The charge is shown with its sign, so value 100 with charge 1 reads "m/z = 100(+1)".
    if (valueKind == MassValueKind::Mz)
        text = Sprintf("m/z = %s(%+d)", value, charge);
    // The text shows how the compound's mass follows from the value, so a gain is taken off.
    if (valueKind != MassValueKind::Formula && !gainOrLossFormula.isEmpty())
        text += (gainOrLoss == GainOrLoss::Gain ? " - " : " + ") + gainOrLossFormula;
    text += DescribeUncertainty(uncertainty, units, valueKind != MassValueKind::Mass);
    if (const int isotopes = IsotopeCount(); isotopes != 0)
        text += Sprintf(isotopes == 1 ? ", %d isotope" : ", %d isotopes", isotopes);
    if (valueKind == MassValueKind::Mz && noElectronCorrection)
        text += ", m(e) = 0";
    return text;
}

EngineMassWindow CExactMassOptions::GetMassWindow() const {
    return AskMassWindow(EngineOp::ExactMassWindow, ToEngineText());
}

void CExactMassOptions::VisitSettings(const SettingVisitor& visit) {
    visit(Setting{"ExMass Type", valueKind}.Within(MassValueKind::Mass, MassValueKind::Formula));
    visit(Setting{"ExMass Value", value});
    visit(Setting{"ExMass Units", units}.Within(UncertaintyUnits::Ppm, UncertaintyUnits::Mmu));
    visit(Setting{"ExMass Tolerance", uncertainty});
    visit(Setting{"ExMass Gain Type", gainOrLoss}.Within(GainOrLoss::Gain, GainOrLoss::Loss));
    visit(Setting{"ExMass Gain Value", gainOrLossFormula});
    visit(Setting{"ExMass Charge", charge}.Default(1));
    visit(Setting{"ExMass Correction", noElectronCorrection});
    visit(Setting{"ExMass Precursor Type", amongIsotopes}.Within(false, true));
    visit(Setting{"ExMass Peaks", isotopeIndex}.Default(1).Within(0, lastIsotopeIndex));
    // Only loading fills in an empty value; a visit that saves leaves the options as they are.
    if (visit.IsLoading())
        SupplyValue(value, valueKind);
}

void CExactMassOptions::LoadFromProfile(const Profile& profile, const QString& section) {
    LoadSettings(profile, section, *this);
}

void CExactMassOptions::SaveToProfile(Profile& profile, const QString& section) const {
    SaveSettings(profile, section, *this);
}

void CExactMassOptions::Write(BinaryWriter& stream) const {
    Transfer(FieldWriter(stream), *this);
}

void CExactMassOptions::Read(BinaryReader& stream) {
    Transfer(FieldReader(stream), *this);
}

QString CPrecursorSearchOptions::ToEngineText() const {
    const bool isFormula = valueKind == MassValueKind::Formula;
    QString text = ValuePart(value, isFormula) + UncertaintyPart(uncertainty, units);
    // A formula with charge 0 needs no charge, polarity or isotope part, so those settings have no
    // effect on it.
    if (isFormula && charge == 0)
        return text;

    // The sign of the charge chooses between gained and lost hydrogens: charge -2 gives "l=2H "
    // here and "c=-2 " below. The absolute value is taken in 64 bits, so even the lowest charge
    // has one.
    if (isFormula && protonation)
        text += Sprintf(charge > 0 ? "g=%dH " : "l=%dH ", std::llabs(charge));
    if (valueKind != MassValueKind::Mz)
        text += Sprintf("c=%d ", charge);
    // Without polarity matching, p=0 is sent for every kind that gets here. With it, only an m/z
    // needs the sign spelled out, since the other kinds carry a signed charge.
    if (!matchPolarity)
        text += "p=0 ";
    else if (valueKind == MassValueKind::Mz)
        text += negative ? "p=- " : "p=+ ";
    // The engine text counts isotopes from 1: index 0 becomes "i=1 ".
    if (isFormula && useIsotope)
        text += Sprintf("i=%d ", isotopeIndex + 1);
    return text;
}

void CPrecursorSearchOptions::VisitSettings(const SettingVisitor& visit) {
    // A third stored unit that the enum does not have. The range must admit it, so that a profile
    // holding 2 gets through to the check at the end, which turns it into Mmu.
    constexpr UncertaintyUnits mmuPerCharge{2};
    visit(Setting{"Type", valueKind}.Within(MassValueKind::Mass, MassValueKind::Formula));
    visit(Setting{"Value", value});
    visit(Setting{"Units", units}.Within(UncertaintyUnits::Ppm, mmuPerCharge));
    visit(Setting{"Tolerance", uncertainty});
    visit(Setting{"Charge", charge}.Default(1));
    visit(Setting{"Polarity", negative}.Within(false, true));
    visit(Setting{"Match Polarity", matchPolarity}.Default(true));
    visit(Setting{"Protonation", protonation});
    visit(Setting{"Precursor Type", useIsotope}.Within(false, true));
    visit(Setting{"Isotope", isotopeIndex}.Within(0, lastIsotopeIndex).Otherwise(1));
    if (units == mmuPerCharge)
        units = UncertaintyUnits::Mmu;
}

void CPrecursorSearchOptions::LoadFromProfile(const Profile& profile) {
    LoadSettings(profile, precursorSection, *this);
    // Here the empty value is filled in after the visit, not within VisitSettings as for the
    // exact-mass options.
    SupplyValue(value, valueKind);
}

void CPrecursorSearchOptions::SaveToProfile(Profile& profile) const {
    SaveSettings(profile, precursorSection, *this);
}

}  // namespace zarnms
