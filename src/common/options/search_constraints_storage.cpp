// The constraints in the profile and in hit-list files.

#include <QRegularExpression>

#include <utility>

#include "chem/elements.h"
#include "common/options/field_stream.h"
#include "common/options/list_settings.h"
#include "common/options/other_search_options.h"
#include "common/options/search_constraints.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

constexpr const char* section = "Constraints";

// Pads or cuts the symbol to two places so that the relation is always the third character, where
// ParseElementCount expects it: carbon above 10 becomes "C > 10", chlorine equal to 2 becomes "Cl=
// 2".
QString FormatElementCount(const ElementCount& entry) {
    return Sprintf("%-2.2s%c %d", entry.symbol, static_cast<char>(entry.relation), entry.count);
}

std::optional<ElementCount> ParseElementCount(const QString& text) {
    // Two characters of symbol, a relation and one or two digits, so counts from 0 to 99 can be
    // read back.
    static const QRegularExpression form(R"(^(..)([<=>])\s*(\d\d?)\s*$)");
    const QRegularExpressionMatch match = form.match(text);
    const QString symbol = match.captured(1).trimmed();
    // A failed match has no test of its own: its captures are empty, so this lookup gets an empty
    // symbol and has to turn it down before front() below, which needs a character.
    if (!chem::FindElement(symbol.toStdString()))
        return std::nullopt;
    // The cast is valid because the pattern admits just the three characters that are the values
    // of CountRelation.
    return ElementCount{symbol, static_cast<CountRelation>(match.captured(2).front().unicode()),
                        match.captured(3).toInt()};
}

/// The engine takes no other symbol, and one that it cannot take would fail every search that the constraints narrow.
std::optional<QString> ParseElementSymbol(const QString& text) {
    const chem::Element* element = chem::FindElementIgnoringCase(text.trimmed().toStdString());
    // Returns the spelling of the element table, not that of the profile, so differences in case
    // do not reach the engine.
    return element ? std::optional(FromUtf8(element->symbol)) : std::nullopt;
}

std::optional<PeakConstraint> ParseNominalPeak(const QString& text) {
    const auto peak = PeakConstraint::Parse(text);
    // A peak that parses but is not of a nominal type is turned down just like an unreadable one.
    return peak && IsNominal(peak->type) ? peak : std::nullopt;
}

void VisitUseFlags(CSearchConstraints& c, const SettingVisitor& visit) {
    visit(Setting{"Library ON", c.useInLibrarySearch});
    visit(Setting{"Formula ON", c.useInFormulaSearch});
    visit(Setting{"MW ON", c.useInMwSearch});
    visit(Setting{"AnyPeaks ON", c.useInAnyPeaksSearch});
    // The spelling of this key is part of the profile format; changing it would lose the setting
    // in existing profiles.
    visit(Setting{"Sequentiial ON", c.useInSequentialSearch});
    visit(Setting{"Exact MW ON", c.useInExactMassSearch});
    visit(Setting{"Precursor ON", c.useInPrecursorSearch});
}

void VisitLists(CSearchConstraints& c, const SettingVisitor& visit) {
    constexpr int capacity = CSearchConstraints::maxListed;
    visit(Setting{"Elements Present", c.elementsActive});
    visit(Setting{"Mode Elements", c.elementsMode}.Within(ElementsMode::ExactlyThese, ElementsMode::OnlyAmongThese));
    // Symbols are saved as they stand, hence the identity, and are checked only on the way in.
    VisitList(visit, {"Num Elements", "Elements", capacity}, c.elements, std::identity(), ParseElementSymbol);

    visit(Setting{"Elements Value", c.elementCountsActive});
    VisitList(visit, {"Num Compare Elements", "Compare Elements", capacity}, c.elementCounts, FormatElementCount,
              ParseElementCount);

    using enum PeaksMode;
    visit(Setting{"Active Peaks", c.peaksActive});
    // The default for the profile is Absolute, whereas a newly made object starts with Relative.
    visit(Setting{"Mode Peaks", c.peaksMode}.Default(Absolute).Within(Relative, Absolute));
    VisitList(visit, {"Num AnyPeaks", "AnyPeaks", capacity}, c.peaks, &PeakConstraint::ToProfileText, ParseNominalPeak);
}

// Builds five keys from one name: "Charge" gives "Active Charge", "Charge Mode", "Charge Low",
// "Charge Hi" and "Charge Exact". The bounds stay text here and become numbers only when the
// engine block is filled.
void VisitRange(const QString& name, RangeConstraint& range, const SettingVisitor& visit) {
    visit(Setting{"Active " + name, range.active});
    visit(Setting{name + " Mode", range.mode}.Within(RangeMode::Exact, RangeMode::Range));
    visit(Setting{name + " Low", range.low});
    visit(Setting{name + " Hi", range.high});
    visit(Setting{name + " Exact", range.exact});
}

// Serves both directions: Write passes a writer and a const object, Read a reader and a mutable
// one. The order of the fields is thus the same for both, and it is the layout of the file, so
// moving or inserting a field makes existing hit lists unreadable.
void TransferUpToExactMass(auto fields, auto& c) {
    fields(c.useInLibrarySearch, c.useInFormulaSearch, c.useInMwSearch, c.useInAnyPeaksSearch, c.useInSequentialSearch,
           c.useInExactMassSearch, c.useInPrecursorSearch);
    fields(c.mwActive, c.minMw, c.maxMw, c.nameActive, c.nameFragment);
    fields(c.elementCountsActive, c.elementsActive, c.elementsMode);
    fields.List(c.elements, [&](auto& symbol) { fields(symbol); });
    fields.List(c.elementCounts, [&](auto& entry) { fields(entry.symbol, entry.relation, entry.count); });
    fields(c.peaksActive, c.peaksMode);
    fields.List(c.peaks, [&](auto& peak) { fields(peak.mz, peak.lowest, peak.highest, peak.type); });
    fields(c.tagsActive, c.tags, c.peptideSequenceActive, c.peptideSequence);
    // The order protons, charge, residues belongs to the file layout too.
    for (auto* range : {&c.protons, &c.charge, &c.residues})
        fields(range->active, range->mode, range->low, range->high, range->exact);
    fields(c.exactMassActive);
}

// Kept apart from the other fields because the exact mass, which has its own Write and Read, lies
// between them in the stream.
void TransferTandemTypes(auto fields, auto& c) {
    fields(c.instrumentTypesActive, c.instrumentTypes, c.precursorTypesActive, c.precursorTypes);
}

}  // namespace

void CSearchConstraints::VisitSettings(const SettingVisitor& visit) {
    VisitUseFlags(*this, visit);
    visit(Setting{"Active MW", mwActive});
    // Each bound is limited by itself, so a minimum of 500 with a maximum of 100 gets through;
    // LoadFromProfile therefore compares the two afterwards.
    visit(Setting{"MINMW", minMw}.Default(1).Within(1, maxOptionMass));
    visit(Setting{"MAXMW", maxMw}.Default(maxOptionMass).Within(1, maxOptionMass));
    visit(Setting{"Active Name", nameActive});
    visit(Setting{"Name Fragment", nameFragment});
    VisitLists(*this, visit);
    visit(Setting{"Active Tags", tagsActive});
    VisitLines(visit, "Tags", tags, "\n", "\\n");
    visit(Setting{"Active Peptide Sequence", peptideSequenceActive});
    VisitLines(visit, "Peptide Sequence", peptideSequence, "\n", "\\n");
    VisitRange("Proton", protons, visit);
    VisitRange("Charge", charge, visit);
    VisitRange("Residue", residues, visit);
    visit(Setting{"Active Exact MW", exactMassActive});
    exactMass.VisitSettings(visit);
    visit(Setting{"Active Instrument Type", instrumentTypesActive});
    visit(Setting{"Instrument Type", instrumentTypes});
    visit(Setting{"Active Precursor Type", precursorTypesActive});
    visit(Setting{"Precursor Type", precursorTypes});
}

void CSearchConstraints::LoadFromProfile(const Profile& profile) {
    LoadSettings(profile, section, *this);
    // A crossed range would pass no spectrum at all; the Constraints page puts one the right way round as well.
    if (minMw > maxMw)
        std::swap(minMw, maxMw);
}

void CSearchConstraints::SaveToProfile(Profile& profile) const {
    SaveSettings(profile, section, *this);
}

// The three steps must match those of Read one for one. The second writer carries on in the same
// stream where the exact mass ended.
void CSearchConstraints::Write(BinaryWriter& stream) const {
    TransferUpToExactMass(FieldWriter(stream), *this);
    exactMass.Write(stream);
    TransferTandemTypes(FieldWriter(stream), *this);
}

void CSearchConstraints::Read(BinaryReader& stream) {
    TransferUpToExactMass(FieldReader(stream), *this);
    exactMass.Read(stream);
    TransferTandemTypes(FieldReader(stream), *this);
}

}  // namespace zarnms
