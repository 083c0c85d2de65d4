#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/search/hit.h"
#include "formats/spectrum_record.h"

namespace zarnms::pelvorn {

struct Job;

inline constexpr std::string_view probabilitySwitch = "/Prob25";
inline constexpr std::string_view otherDatabasesSwitch = "/OutOtherDbs";

struct ColumnSwitch {
    std::string_view name;
    std::string_view help;
};

/// The options that each add a column.
std::span<const ColumnSwitch> ColumnSwitches();

/// What one line of the table is about. In that of a spectrum without a hit, all from `rank` on is zero or empty.
struct TableLine {
    long long number = 0;
    const formats::Spectrum& unknown;
    int rank = 0;
    engine::Hit hit{};
    formats::Spectrum reference{};
    std::string library{};
    std::string otherDatabases{};
};

struct Column;

/// The columns of a job's table.
class TableLayout {
public:
    explicit TableLayout(const Job& job);

    std::string Header() const;
    std::string Format(const TableLine& line) const;

private:
    std::vector<const Column*> columns;
};

}  // namespace zarnms::pelvorn
