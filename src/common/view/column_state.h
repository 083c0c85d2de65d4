#pragma once

#include <QString>

#include <array>
#include <initializer_list>
#include <vector>

namespace zarnms {

class Profile;

/// The lists know their columns by the codes 1 to this.
inline constexpr int columnCodeCount = 101;

/// Wider than any screen that a column can be dragged across, 3840 pixels of a 4K screen.
inline constexpr int widestColumn = 4000;

/// How wide the columns of a list are and in which order they stand.
struct ColumnState {
    /// By column code less one; 0 for a column that the user has not sized. A stored width below 0 or above
    /// `widestColumn` reads as 0: a hand-edited 30000 hid every column beyond it, the names and scores of a hit list.
    std::array<int, columnCodeCount> widths{};
    /// Every column code once.
    std::vector<int> order = DefaultOrder();

    static std::vector<int> DefaultOrder();

    /// The widths are kept under `key`, the order under `key` followed by " Order".
    void Read(const Profile& profile, const QString& section, const QString& key);
    void Write(Profile& profile, const QString& section, const QString& key) const;

    bool operator==(const ColumnState&) const = default;
};

/// The user chooses the columns of a list for each kind of search.
enum class ColumnSet { SpecList, Structure, Ei, EiWithRi, EiHybrid, EiHybridWithRi, Tandem, TandemHybrid, Other };

/// The codes under which the settings store these columns.
template <typename Column>
std::vector<int> CodesOf(std::initializer_list<Column> columns) {
    std::vector<int> codes;
    for (const Column column : columns)
        codes.push_back(static_cast<int>(column));
    return codes;
}

QString ColumnSetCaption(ColumnSet set);
const std::vector<int>& DefaultSelectedColumns(ColumnSet set);

/// A list stored as its count and then its numbers. At most `capacity` are taken; numbers that the text lacks are 0.
std::vector<int> GetProfileIntList(const Profile& profile, const QString& section, const QString& key, int capacity);
void WriteProfileIntList(Profile& profile, const QString& section, const QString& key, const std::vector<int>& list);

/// Leaves the columns as they are when the key is missing.
void ReadSelectedColumns(const Profile& profile, const QString& section, const QString& key, std::vector<int>& columns);

}  // namespace zarnms
