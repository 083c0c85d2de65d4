/*
 * Keeps the layout and the chosen columns of the lists in the profile, as texts of numbers parted
 * by spaces. Widths, order and selections all pass through one reader and one writer of number
 * lists, so their stored form is the same. The reader bounds the count, and a layout is checked
 * further before it replaces the defaults. A fixed table gives each kind of search its caption and
 * default columns.
 */
#include "common/view/column_state.h"

#include <algorithm>

#include "base/numbers.h"
#include "common/view/hit_columns.h"
#include "platform/profile.h"

namespace zarnms {
namespace {

constexpr int maxSelectedColumns = 102;

struct ColumnSetInfo {
    const char* caption;
    std::vector<int> defaults;
};

const ColumnSetInfo& InfoOf(ColumnSet set) {
    using enum HitColumn;
    // Indexed by the value of ColumnSet, so the rows must stand in the order of its enumerators; a
    // value beyond the last row makes `at` throw.
    static const std::vector<ColumnSetInfo> sets{
        {"Spec List", CodesOf({Number, Library, MolecularWeight, Formula})},
        {"Structure Search", CodesOf({Number, Library, Match, Distance, Name})},
        {"EI no RI Search", CodesOf({Number, Library, Match, Probability, Databases, Name})},
        {"EI with RI Search",
         CodesOf({Number, Library, Match, MatchWithoutRi, LibraryRi, RiDifference, Probability, Databases, Name})},
        {"EI Hybrid no RI Search", CodesOf({Number, Library, Match, DeltaMass, FormulaDifference,
                                            RelativeFormulaPercent, LibraryRi, Databases, Name})},
        {"EI Hybrid with RI Search", CodesOf({Number, Library, Match, DeltaMass, RiDifference, HybridRiDifference,
                                              FormulaDifference, RelativeFormulaPercent, LibraryRi, Databases, Name})},
        {"MS/Quassel", CodesOf({Number, Library, Match, DotProduct, Probability, PrecursorType, InstrumentType, Energy,
                                MassError, Databases, Name})},
        {"MS/MS Hybrid Search",
         CodesOf({Number, Library, Match, DotProduct, Probability, DeltaMass, FormulaDifference, RelativeFormulaPercent,
                  PrecursorType, InstrumentType, Energy, Databases, Name})},
        {"Other Searches", CodesOf({Number, Library, Databases, Name})},
    };
    return sets.at(static_cast<std::size_t>(set));
}

}  // namespace

// Read measures a stored order against this one, so a code left out or repeated here would make it
// refuse a complete stored order.
std::vector<int> ColumnState::DefaultOrder() {
    return {1,  2,  4,  84, 8,  9,  10, 85, 18, 23, 81, 21, 24, 12, 13, 14, 72, 89, 77, 16, 17, 86,  5,  87, 78, 25,
            19, 20, 22, 6,  7,  76, 74, 79, 80, 91, 90, 88, 11, 15, 26, 27, 28, 32, 29, 42, 30, 38,  33, 34, 36, 35,
            37, 56, 43, 44, 53, 54, 70, 50, 45, 71, 46, 47, 48, 49, 55, 51, 52, 59, 69, 57, 58, 41,  60, 40, 31, 39,
            61, 62, 63, 65, 67, 68, 64, 66, 3,  73, 75, 82, 83, 92, 93, 99, 94, 95, 96, 97, 98, 100, 101};
}

void ColumnState::Read(const Profile& profile, const QString& section, const QString& key) {
    *this = {};
    // At most 101 numbers come back, so the copy cannot run past `widths`; when fewer do, the
    // remaining widths keep the 0 of the reset above.
    std::ranges::transform(GetProfileIntList(profile, section, key, columnCodeCount), widths.begin(),
                           [](int width) { return width >= 0 && width <= widestColumn ? width : 0; });
    const std::vector<int> stored = GetProfileIntList(profile, section, key + " Order", columnCodeCount);
    // The reset has just put the default order here. A missing key gives an empty list, which is
    // no permutation of it, nor is a list with a lost or doubled code; then the default stays.
    if (std::ranges::is_permutation(stored, order)) {
        order = stored;
    }
}

void ColumnState::Write(Profile& profile, const QString& section, const QString& key) const {
    WriteProfileIntList(profile, section, key, {widths.begin(), widths.end()});
    WriteProfileIntList(profile, section, key + " Order", order);
}

QString ColumnSetCaption(ColumnSet set) {
    return InfoOf(set).caption;
}

const std::vector<int>& DefaultSelectedColumns(ColumnSet set) {
    return InfoOf(set).defaults;
}

std::vector<int> GetProfileIntList(const Profile& profile, const QString& section, const QString& key, int capacity) {
    const std::string text = profile.GetString(section, key).toStdString();
    std::string_view rest = text;
    // The first number is the count, held between 0 and `capacity` before it sizes the list. With
    // room enough, "3 5 7" gives 5, 7, 0, and a count of -1 gives an empty list.
    std::vector<int> list(std::clamp(TakeNumber<int>(rest).value_or(0), 0, capacity));
    for (int& number : list) {
        number = TakeNumber<int>(rest).value_or(0);
    }
    return list;
}

void WriteProfileIntList(Profile& profile, const QString& section, const QString& key, const std::vector<int>& list) {
    // An empty list is stored as "0", not as an empty text, which lets ReadSelectedColumns tell a
    // choice of no columns from a missing key.
    QString text = QString::number(list.size());
    for (const int number : list) {
        text += u' ' + QString::number(number);
    }
    profile.SetString(section, key, text);
}

void ReadSelectedColumns(const Profile& profile, const QString& section, const QString& key,
                         std::vector<int>& columns) {
    if (!profile.GetString(section, key).isEmpty()) {
        columns = GetProfileIntList(profile, section, key, maxSelectedColumns);
    }
}

}  // namespace zarnms
