#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/mapped_file.h"

namespace zarnms::engine {

class Library;

enum class RiField {
    Value,
    ColumnType,
    ColumnClass,
    ActivePhase,
    ColumnLength,
    CarrierGas,
    Substrate,
    ColumnDiameter,
    PhaseThickness,
    DataType,
    ProgramType,
    StartTemperature,
    EndTemperature,
    HeatRate,
    StartTime,
    EndTime,
    Description,
    Source,
};
inline constexpr std::size_t riFieldCount = 18;

/// One measurement from the literature. The texts are code page 1252; any but the value may be empty.
struct RiRecord {
    std::array<std::string, riFieldCount> fields;

    const std::string& operator[](RiField field) const { return fields[static_cast<std::size_t>(field)]; }
};

struct RiRecords {
    /// How many the database holds for the key, which may be more than were asked for.
    int total = 0;
    std::vector<RiRecord> records;
};

/// The retention-index records kept in a library's folder. It closes with its destruction.
class RetentionDatabase {
public:
    /// Nothing when the library has no such records.
    [[nodiscard]] static std::optional<RetentionDatabase> RI_OpenDB(const std::filesystem::path& libraryFolder);

    /// The key is "C" and a CAS number, "U" and a registry number below 2000000, or "R" and a higher one less 2000000.
    /// A negative limit asks for all.
    RiRecords RI_GetRIRecords(std::string_view key, int limit = -1) const;

private:
    MappedFile file;
};

/// Makes the library's database from a table of measurements (docs/estimates.md) and returns how many it took.
/// `warn` is told of each row that is left out. Throws `Error` when the table as a whole is unusable.
int ImportRetentionTable(const Library& library, const std::filesystem::path& table,
                         const std::function<void(const std::string& warning)>& warn);

}  // namespace zarnms::engine
