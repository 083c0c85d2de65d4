/*
 * Keeps the peak list of an any-peaks search and gives each peak four forms: profile text, binary
 * fields, engine text and display text. Nominal peaks need just the numbers of PeakConstraint,
 * while the accurate types add a value whose meaning depends on type and `valueKind` together;
 * ValueOf settles that for the other methods. Parsing goes in two steps, first the nominal start
 * of the text and then, for accurate types, the rest. GetMassWindow passes the engine text to the
 * operation that belongs to the type.
 */
#include "common/options/any_peaks_options.h"

#include <QRegularExpression>

#include "common/options/field_stream.h"
#include "common/options/list_settings.h"
#include "common/options/mass_text.h"
#include "common/options/other_search_options.h"

namespace zarnms {
namespace {

constexpr const char* section = "Search AnyPeaks Options";
constexpr int highestAbundance = 1000;

/// What an entry's value is, whichever place that has in the list of kinds of its type.
enum class PeakValue { Mass, PositiveMz, NegativeMz, Formula };

// The same number means different things by type: 1 is a positive m/z for ExactMass, a negative
// m/z for AccurateMz and a formula for AccurateLoss. The order of each list is therefore part of
// the stored format. An index outside the list, negative ones included, counts as Mass.
PeakValue ValueOf(const AnyPeakEntry& entry) {
    using enum PeakValue;
    static const QList<PeakValue> exactMassKinds{Mass, PositiveMz, Formula};
    static const QList<PeakValue> accurateMzKinds{PositiveMz, NegativeMz, Mass, Formula};
    static const QList<PeakValue> accurateLossKinds{Mass, Formula};
    switch (entry.type) {
        case PeakType::ExactMass: return exactMassKinds.value(entry.valueKind, Mass);
        case PeakType::AccurateMz: return accurateMzKinds.value(entry.valueKind, Mass);
        case PeakType::AccurateLoss: return accurateLossKinds.value(entry.valueKind, Mass);
        default: return Mass;
    }
}

// Shared by Write and Read, so both keep one order of fields; changing it changes the layout of
// the stream.
void Transfer(auto fields, auto& options) {
    fields(options.peaksRequired);
    fields.List(options.entries, [&](auto& e) {
        fields(e.mz, e.lowest, e.highest, e.type, e.valueKind, e.units, e.polarity, e.value, e.uncertainty);
    });
}

}  // namespace

QString PeakConstraint::ToProfileText() const {
    // The type is written as its own letter; all the enumerators are ASCII, so the narrowing loses
    // nothing.
    return Sprintf("%d %d %d %c", mz, lowest, highest, static_cast<char>(type));
}

std::optional<PeakConstraint> PeakConstraint::Parse(const QString& text) {
    // Nine digits at most keep toInt within 32 bits, and no sign is allowed, so no number is
    // negative. The pattern has no end anchor because an accurate entry goes on after the letter.
    static const QRegularExpression form(R"(^\s*(\d{1,9})\s+(\d{1,9})\s+(\d{1,9}) (.))");
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const PeakConstraint peak{match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                              static_cast<PeakType>(match.captured(4).front().unicode())};
    // So "77 10 100 N" passes, while "77 200 100 N" is refused for its reversed range.
    if (peak.mz > maxOptionMass || peak.lowest > peak.highest || peak.highest > highestAbundance)
        return std::nullopt;
    return peak;
}

bool AnyPeakEntry::IsFormula() const {
    return ValueOf(*this) == PeakValue::Formula;
}

QString AnyPeakEntry::ToEngineText() const {
    if (!IsAccurate(type))
        return {};
    const PeakValue kind = ValueOf(*this);
    // An m/z states its sign in a different way for each type: AccurateMz puts p=+ or p=- before
    // the uncertainty, ExactMass puts c=1 after it. The entry's own `polarity` is not part of this
    // text.
    const bool isMz = kind == PeakValue::PositiveMz || kind == PeakValue::NegativeMz;
    QString text = ValuePart(value, kind == PeakValue::Formula);
    if (isMz && type == PeakType::AccurateMz)
        text += kind == PeakValue::PositiveMz ? "p=+ " : "p=- ";
    text += UncertaintyPart(uncertainty, units);
    if (isMz && type == PeakType::ExactMass)
        text += "c=1 ";
    return text;
}

QString AnyPeakEntry::Describe() const {
    if (!IsAccurate(type))
        return QString::number(mz);
    QString text = value;
    if (ValueOf(*this) == PeakValue::PositiveMz)
        text += "(+)";
    if (ValueOf(*this) == PeakValue::NegativeMz)
        text += "(-)";
    return text + DescribeUncertainty(uncertainty, units, valueKind != 0);
}

EngineMassWindow AnyPeakEntry::GetMassWindow() const {
    switch (type) {
        case PeakType::ExactMass: return AskMassWindow(EngineOp::ExactMassWindow, ToEngineText());
        case PeakType::AccurateMz: return AskMassWindow(EngineOp::AccurateMzWindow, ToEngineText());
        case PeakType::AccurateLoss: return AskMassWindow(EngineOp::AccurateLossWindow, ToEngineText());
        // Nominal types have no engine text, so they get an error window without asking the
        // engine.
        default: return {.error = engineResult::badRequest};
    }
}

/// A polarity follows the two texts, so that a reader that expects only them still reads the entry.
QString AnyPeakEntry::ToProfileText() const {
    // An AccurateMz entry limited to negative spectra may read: 77 10 100 A 0 0 "78.046" "5" 2.
    // The quotes let the value or the uncertainty be empty and still be read back.
    const QString text =
        PeakConstraint::ToProfileText() + Sprintf(R"( %d %d "%s" "%s")", valueKind, units, value, uncertainty);
    return HasPolarity(type) && polarity != PeakPolarity::Any ? text + Sprintf(" %d", static_cast<int>(polarity))
                                                              : text;
}

std::optional<AnyPeakEntry> AnyPeakEntry::Parse(const QString& text) {
    const auto peak = PeakConstraint::Parse(text);
    if (!peak)
        return std::nullopt;
    AnyPeakEntry entry;
    // Fills just the part inherited from PeakConstraint; the other fields keep their defaults
    // until the second pattern is read.
    static_cast<PeakConstraint&>(entry) = *peak;
    // For a nominal type, whatever follows the letter is ignored.
    if (IsNominal(entry.type))
        return entry;

    // PeakConstraint::Parse accepts any character as the type; here one that is neither nominal
    // nor E, A or D makes the whole entry fail. The last group is optional, for texts without a
    // polarity.
    static const QRegularExpression form(
        R"re(^[\s\d]+ [EAD]\s+([0-3])\s+([0-2])\s*"([^"]*)"[^"]*"([^"]*)"(?:\s+([0-2]))?)re");
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    entry.valueKind = match.captured(1).toInt();
    // Stored units 1 and 2 both become Mmu.
    entry.units = match.captured(2) == "0" ? UncertaintyUnits::Ppm : UncertaintyUnits::Mmu;
    entry.value = match.captured(3);
    entry.uncertainty = match.captured(4);
    if (HasPolarity(entry.type))
        entry.polarity = static_cast<PeakPolarity>(match.captured(5).toInt());
    return entry;
}

void CAnyPeaksOptions::VisitSettings(const SettingVisitor& visit) {
    visit(Setting{"Hitlist size", hitListSize}.Default(100).Within(1, maxHitListSize));
    VisitList(visit, {"Peaks", "Peak", maxEntries}, entries, &AnyPeakEntry::ToProfileText, AnyPeakEntry::Parse);
    // This has to come after the list: its upper bound is the number of entries, so with three
    // entries loaded the range is 0 to 3. Visited earlier, the number would be held against the
    // old list.
    visit(Setting{"Other", peaksRequired}.Within(0, static_cast<int>(entries.size())));
}

void CAnyPeaksOptions::LoadFromProfile(const Profile& profile) {
    LoadSettings(profile, section, *this);
}

void CAnyPeaksOptions::SaveToProfile(Profile& profile) const {
    SaveSettings(profile, section, *this);
}

void CAnyPeaksOptions::Write(BinaryWriter& stream) const {
    Transfer(FieldWriter(stream), *this);
}

void CAnyPeaksOptions::Read(BinaryReader& stream) {
    Transfer(FieldReader(stream), *this);
}

}  // namespace zarnms
