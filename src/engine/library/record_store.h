#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/library/sqlite.h"
#include "engine/library/stored_structure.h"
#include "formats/spectrum_record.h"

namespace zarnms::engine {

inline constexpr std::string_view storeFileName = "library.db";

/// The SQLite file of a library. Every change raises the revision and stamps the spectrum's row with it; a deleted
/// spectrum keeps an empty row. That is all a derived file needs to learn what it has missed.
class RecordStore {
public:
    struct State {
        std::int64_t identity = 0;
        std::int64_t revision = 0;
        int count = 0;
        int highestNumber = 0;
    };

    struct Row {
        formats::Spectrum spectrum;
        int structure = 0;
    };

    struct Change {
        int number = 0;
        bool exists = false;
    };

    enum class Key { Cas, RegistryNumber, CompoundId };

    RecordStore(const std::filesystem::path& folder, sql::Database::Access access);

    /// As of the last change made here or the last `Refresh`.
    const State& Current() const { return state; }
    void Refresh();

    [[nodiscard]] std::optional<Row> Read(int number);
    /// The same for each number, in one read of the file: the lock and the check for changes that each read makes by
    /// itself cost more than the reading of a row.
    std::vector<std::optional<Row>> ReadEach(std::span<const int> numbers);
    /// The next spectra with numbers above `number`; none at the end.
    std::vector<Row> ReadAfter(int number, int limit);
    /// In the order of the numbers.
    std::vector<Change> ChangesSince(std::int64_t revision);

    int FirstNumber();
    int LastNumber();
    std::vector<int> Find(Key key, std::int64_t first, std::int64_t last);
    std::int64_t Highest(Key key);
    bool HasPrecursors();
    bool HasSpectraWithoutPrecursor();

    int StructureOf(int number);
    int StructureCount();
    [[nodiscard]] std::optional<StoredStructure> ReadStructure(int number);
    std::vector<std::string> Evaluations(int number);

    /// Runs `changes`, which alone may call the members below. May be nested.
    void InTransaction(const std::function<void()>& changes);
    /// The number of an equal structure of that name, or a new one.
    int PutStructure(const StoredStructure& structure);
    void Put(int number, const formats::Spectrum& spectrum, int structure);
    /// False when the spectrum was not there.
    [[nodiscard]] bool Delete(int number);
    void SetEvaluations(int number, std::span<const std::string> lines);

    /// After the first filling of a new store: writes it through to the disk and makes later changes durable.
    void Seal();

private:
    Row DecodeRow(int number, std::string_view record, int structure) const;
    bool Exists(int number);
    void PrepareForWriting();

    std::string libraryName;
    std::recursive_mutex mutex;
    sql::Database database;
    State state;
    bool preparedForWriting = false;
};

}  // namespace zarnms::engine
