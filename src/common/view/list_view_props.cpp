/*
 * Holds the stored choices of the hit list, the type-ahead list, the Chromatogram window's result
 * list and the compound text. Each record hands its default colours to the common base and names
 * its profile keys, with defaults and limits, in VisitSettings. The result list also keeps one
 * column selection for each kind of result; these are number lists, which it reads and writes
 * itself after the base has done its part. The comparisons for display leave out fields that do
 * not change what is drawn.
 */
#include "common/view/list_view_props.h"

#include <algorithm>
#include <limits>

#include "common/view/column_state.h"
#include "common/view/result_columns.h"
#include "platform/setting.h"

namespace zarnms {
namespace {

using enum ColorId;

// For settings that need only a lower bound: a row number may not be negative, but the length of
// the list is not known here.
constexpr int anyRow = std::numeric_limits<int>::max();
constexpr int optionalEiColumn = static_cast<int>(ResultColumn::LibraryRi);

// Every walk over the stored selections goes through this table, so a kind without a row would be
// neither given defaults nor read nor written. The order of the rows is free, because a selection
// is found by its kind.
constexpr std::pair<DravoResultKind, const char*> resultColumnKeys[]{
    {DravoResultKind::Tandem, "Selected Column Tandem"},
    {DravoResultKind::Peptide, "Selected Column Peptide"},
    {DravoResultKind::Ei, "Selected Column EI"},
};

const ViewColorList& ListColors() {
    static const ViewColorList colors{{Bonds, blackColor},          {Atoms, redColor},
                                      {CompoundName, blueColor},    {Background, whiteColor},
                                      {ListBackground, whiteColor}, {ListText, blackColor}};
    return colors;
}

const ViewColorList& ResultListColors() {
    static const ViewColorList colors{{ListBackground, whiteColor}, {ListText, blackColor}};
    return colors;
}

const ViewColorList& TextColors() {
    static const ViewColorList colors{{Titles, blueColor},
                                      {PlainText, blackColor},
                                      {Masses, redColor},
                                      {Abundances, {0x808000}},
                                      {Background, whiteColor}};
    return colors;
}

bool Holds(const std::vector<int>& columns, int column) {
    return std::ranges::find(columns, column) != columns.end();
}

}  // namespace

CHitsViewProp::CHitsViewProp() : CAnyViewProp(ListColors()) {}

// The texts are the keys in the profile, so changing one cuts the setting off from the values
// already stored.
void CHitsViewProp::VisitSettings(const SettingVisitor& visit) {
    visit(Setting{"Structure Only", structureOnly});
    visit(Setting{"Structure Size", structureSize}.Default(50).Within(10, 100));
    visit(Setting{"Clear History", clearHistory});
    visit(Setting{"Short Lib", shortLibraryName}.Default(true));
    visit(Setting{"Last Selected", lastSelected}.Within(0, anyRow));
}

// The selected row and the clearing of history are left out, so two records that differ only in
// these count as drawing alike.
bool CHitsViewProp::IsSameDisplay(const CHitsViewProp& other) const {
    return CAnyViewProp::operator==(other) && shortLibraryName == other.shortLibraryName &&
           structureOnly == other.structureOnly && structureSize == other.structureSize;
}

CIncrViewProp::CIncrViewProp() : CAnyViewProp(ListColors()) {}

// The key "Structure Only" holds a yes or no in CHitsViewProp but a percentage here, so the two
// records cannot share a profile section.
void CIncrViewProp::VisitSettings(const SettingVisitor& visit) {
    visit(Setting{"Auto Display", autoDisplay}.Default(true));
    // Despite its name, this key holds the size.
    visit(Setting{"Structure Only", structureSize}.Default(50).Within(10, 100));
}

CDravoResViewProp::CDravoResViewProp() : CAnyViewProp(ResultListColors()) {
    for (const auto& [kind, key] : resultColumnKeys) {
        // Must come before any Read, since reading leaves a selection alone when its key is
        // missing; a new record then keeps these defaults.
        SelectedColumns(kind) = DefaultColumns(kind);
    }
}

void CDravoResViewProp::Read(const Profile& profile, const QString& section) {
    CAnyViewProp::Read(profile, section);
    for (const auto& [kind, key] : resultColumnKeys) {
        ReadSelectedColumns(profile, section, key, SelectedColumns(kind));
    }
}

void CDravoResViewProp::Write(Profile& profile, const QString& section) const {
    CAnyViewProp::Write(profile, section);
    for (const auto& [kind, key] : resultColumnKeys) {
        WriteProfileIntList(profile, section, key, SelectedColumns(kind));
    }
}

void CDravoResViewProp::VisitSettings(const SettingVisitor& visit) {
    visit(Setting{"Last Selected", lastSelected}.Within(0, anyRow));
    visit(Setting{"All Columns", allColumns});
}

const std::vector<int>& CDravoResViewProp::DefaultColumns(DravoResultKind kind) {
    using enum ResultColumn;
    // Indexed by the value of DravoResultKind: EI, then Tandem, then Peptide. The lists must
    // follow that order, or a kind would get the columns of another.
    static const std::array<std::vector<int>, 3> byKind{{
        CodesOf({Number, RetentionTime, Ri, RiDifference, EstimatedRi, LibraryRi, Score, ScoreNoRi, Probability,
                 DotProduct, ReverseMatch, Abundance, MaxToMedian, Databases, Formula, Name}),
        CodesOf({Number, Scan, RetentionTime, Score, UnfilteredScore, Probability, DotProduct, Abundance, MaxToMedian,
                 PrecursorMz, PrecursorType, Databases, HybridScore, HybridDeltaMass, HybridDeltaFormula,
                 HybridRelativeFormula, HybridPrecursorType, HybridName, Name}),
        CodesOf({Number, Scan, RetentionTime, Score, Probability, DotProduct, Abundance, MaxToMedian, PrecursorMz,
                 PrecursorType, HybridScore, HybridDeltaMass, HybridName, Name}),
    }};
    return byKind.at(static_cast<std::size_t>(kind));
}

bool CDravoResViewProp::IsColumnShown(int column, DravoResultKind kind, bool leaveOut) const {
    const bool leftOut = leaveOut && kind == DravoResultKind::Ei && column == optionalEiColumn;
    // Being selected is needed in any case. With `allColumns` nothing more is asked, so `leaveOut`
    // has no effect then. Without it, a selected LibraryRi column of EI results shows when
    // `leaveOut` is false and is hidden when it is true.
    return Holds(SelectedColumns(kind), column) && (allColumns || (!leftOut && Holds(DefaultColumns(kind), column)));
}

bool CDravoResViewProp::IsSameDisplay(const CDravoResViewProp& other) const {
    // The selections are compared kind by kind, each as a set of columns: 1, 2, 4 equals 4, 1, 2.
    // The row last selected does not count.
    return CAnyViewProp::operator==(other) && allColumns == other.allColumns &&
           std::ranges::equal(selected, other.selected, std::ranges::is_permutation);
}

CSpectTextViewProp::CSpectTextViewProp() : CAnyViewProp(TextColors()) {}

void CSpectTextViewProp::VisitSettings(const SettingVisitor& visit) {
    visit(Setting{"Ten Peaks", tenPeaks}.Default(true));
    visit(Setting{"Compound", compound}.Default(true));
    visit(Setting{"Intensity", intensityList});
    visit(Setting{"Synonyms", synonyms}.Default(true));
    // Holds one of two arrangements rather than a yes or no; the enumerator for rows is the one
    // with the value 0.
    visit(Setting{"Rows", arrangement}.Within(PeakArrangement::Rows, PeakArrangement::Columns));
    visit(Setting{"Noise", noise}.Within(0, 100));
    visit(Setting{"Wrap Synonyms", wrapSynonyms});
    visit(Setting{"RI", retentionIndices}.Default(true));
    // The key reads the other way round from the field: true limits the text to the first
    // `retentionRecordCount` records, and false shows them all.
    visit(Setting{"RI All", firstRetentionRecordsOnly}.Default(true));
    visit(Setting{"RI Num", retentionRecordCount}.Default(2));
    visit(Setting{"Other DBs", otherDatabases}.Default(true));
}

}  // namespace zarnms
