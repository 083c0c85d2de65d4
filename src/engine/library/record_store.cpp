/*
 * Keeps a library's spectra, structures and evaluation lines in one SQLite file and caches the
 * file's identity, revision, count and highest number in `state`. Opening an existing file checks
 * it before the cache is filled. Changes go through `InTransaction`, which takes the write lock,
 * refreshes the cache, lets `Put` and `Delete` advance it in memory, and stores revision and count
 * just before the commit. Some reads stop at the cached highest number, so spectra that another
 * process appends stay out of them until the next refresh.
 */
#include "engine/library/record_store.h"

#include <algorithm>

#include "base/error.h"
#include "base/files.h"
#include "base/hash.h"
#include "base/text.h"
#include "engine/library/record_codec.h"

namespace zarnms::engine {
namespace {

constexpr int applicationId = 0x5A4D534C;  // "ZMSL"
constexpr int formatVersion = 1;

// A NULL `record` marks a deleted spectrum. `CheckSchema` compares the CREATE statements with the
// text that SQLite keeps in the file, so even a change of spacing inside one makes existing stores
// fail to open.
constexpr std::string_view schema = R"(
    CREATE TABLE library(identity INTEGER, revision INTEGER, count INTEGER);
    INSERT INTO library VALUES(random(), 0, 0);

    CREATE TABLE spectra(number INTEGER PRIMARY KEY, revision INTEGER, structure INTEGER DEFAULT 0,
        cas INTEGER, registry INTEGER, compound_id INTEGER, has_precursor INTEGER, record BLOB);
    CREATE INDEX spectra_by_revision ON spectra(revision);
    CREATE INDEX spectra_by_cas ON spectra(cas) WHERE cas > 0;
    CREATE INDEX spectra_by_registry ON spectra(registry) WHERE registry > 0;
    CREATE INDEX spectra_by_compound_id ON spectra(compound_id) WHERE compound_id > 0;
    CREATE INDEX spectra_with_precursor ON spectra(has_precursor) WHERE has_precursor > 0;

    CREATE TABLE structures(number INTEGER PRIMARY KEY, hash INTEGER, name BLOB, comment BLOB, mol BLOB);
    CREATE INDEX structures_by_hash ON structures(hash);

    CREATE TABLE evaluations(spectrum INTEGER, line BLOB);
    CREATE INDEX evaluations_by_spectrum ON evaluations(spectrum);
)";

struct KeyStatements {
    const char* find;
    const char* highest;
};

/// In the order of `RecordStore::Key`. "> 0" lets SQLite use the partial indexes.
constexpr KeyStatements keyStatements[] = {
    {"SELECT number FROM spectra WHERE cas BETWEEN ? AND ? AND cas > 0", "SELECT max(cas) FROM spectra WHERE cas > 0"},
    {"SELECT number FROM spectra WHERE registry BETWEEN ? AND ? AND registry > 0",
     "SELECT max(registry) FROM spectra WHERE registry > 0"},
    {"SELECT number FROM spectra WHERE compound_id BETWEEN ? AND ? AND compound_id > 0",
     "SELECT max(compound_id) FROM spectra WHERE compound_id > 0"},
};

// Leaves out the comment, as `PutStructure` does when it looks for an equal structure.
// `ReadStructure` compares the result with the stored hash, so another formula would make existing
// structures read as damaged.
std::int64_t StructureHash(std::string_view name, std::string_view molBlock) {
    return static_cast<std::int64_t>(StableHash(molBlock) ^ StableHash(name));
}

/// SQLite writes whole pages of `pageSize` bytes, and reads a file cut short within its last page as whole, the rest of
/// that page as zeros: what the page held would be gone unseen, and the next change would write over it.
void CheckLength(const fs::path& file, std::int64_t pageSize) {
    constexpr std::uintmax_t headerSize = 100;
    std::error_code error;
    // The log may hold the last pages, and a copy of the log into the file that was cut short is made again.
    for (const char* side : {"-wal", "-journal"}) {
        // `file_size` returns the largest possible number on failure, so it takes `error` to rule
        // out a side file that is absent.
        if (fs::file_size(file.string() + side, error) > 0 && !error)
            return;
    }
    const std::uintmax_t size = fs::file_size(file, error);
    if (error)
        return;  // SQLite, which has opened it, tells what is wrong.
    // With pages of 4096 bytes, a file of 12288 is three whole pages and passes, while 10000
    // leaves a remainder of 1808 and is refused.
    if (size < headerSize || pageSize <= 0 || size % static_cast<std::uintmax_t>(pageSize) != 0)
        throw Error("{}", sql::DamageMessage(file, "cut short"));
}

/// A store holds the tables and indexes of `schema` and nothing else. A view, a trigger or an index of its own in a
/// damaged or crafted file would run its SQL whenever the store is read or changed, and that SQL may never end. The
/// tables that SQLite keeps for itself, such as the statistics of an analysis, hold no SQL.
void CheckSchema(sql::Database& database, const fs::path& file) {
    std::vector<std::string> expected;
    for (const std::string_view statement : Split(schema, ';')) {
        if (const std::string_view created = Trim(statement); created.starts_with("CREATE"))
            expected.emplace_back(created);
    }
    std::vector<std::string> found;
    // An index that SQLite makes by itself, as for a UNIQUE column, would be listed here without
    // SQL and match nothing expected, so `schema` has to do without such constraints.
    auto query =
        database.Select("SELECT sql FROM sqlite_schema WHERE type <> 'table' OR substr(name, 1, 7) <> 'sqlite_'");
    while (query.Next())
        found.emplace_back(query.Bytes(0));
    std::ranges::sort(expected);
    std::ranges::sort(found);
    if (found != expected)
        throw Error("{}", sql::DamageMessage(file, "its tables are not those of a library store"));
}

}  // namespace

RecordStore::RecordStore(const std::filesystem::path& folder, sql::Database::Access access)
    : libraryName(folder.filename().string()), database(folder / storeFileName, access) {
    if (access == sql::Database::Access::Create) {
        // Nobody relies on a new store before it is sealed, so it is filled without a log on the disk.
        database.RunScript(
            fmt::format("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; PRAGMA application_id = {}; PRAGMA "
                        "user_version = {}; {}",
                        applicationId, formatVersion, schema));
        preparedForWriting = true;
    }
    // The first reading lets SQLite undo what a killed writer left half done.
    const auto identity = database.SelectNumber("PRAGMA application_id");
    // Follows the first reading, as recovery may still change the file's length, and precedes the
    // test of `identity`, so that an empty file is reported as cut short.
    if (access == sql::Database::Access::Existing)
        CheckLength(folder / storeFileName, database.SelectNumber("PRAGMA page_size"));
    if (identity != applicationId)
        throw Error("{} is not a library store", (folder / storeFileName).string());
    if (database.SelectNumber("PRAGMA user_version") != formatVersion)
        throw Error("{} was written by another version of the program", (folder / storeFileName).string());
    if (access == sql::Database::Access::Existing)
        CheckSchema(database, folder / storeFileName);
    Refresh();
}

void RecordStore::Refresh() {
    const std::lock_guard lock(mutex);
    auto query = database.Select("SELECT identity, revision, count, (SELECT max(number) FROM spectra) FROM library");
    if (!query.Next())
        throw Error("the library store is damaged");
    state = {query.Number(0), query.Number(1), query.Int(2), query.Int(3)};
}

// The bytes belong to the query's current row and must be decoded before it moves on. The
// decoder's error cannot tell where they came from, so it is replaced by one that names spectrum
// and library.
RecordStore::Row RecordStore::DecodeRow(int number, std::string_view record, int structure) const try {
    Row row{DecodeRecord(record), structure};
    row.spectrum.idNumber = number;
    return row;
} catch (const Error&) {
    throw Error("spectrum {} of library {} is damaged", number, libraryName);
}

std::optional<RecordStore::Row> RecordStore::Read(int number) {
    const std::lock_guard lock(mutex);
    auto query = database.Select("SELECT record, structure FROM spectra WHERE number = ? AND record NOT NULL", number);
    if (!query.Next())
        return std::nullopt;
    return DecodeRow(number, query.Bytes(0), query.Int(1));
}

// `Read` locks again, which the recursive mutex allows. One number needs no transaction, as a
// single SELECT is one by itself.
std::vector<std::optional<RecordStore::Row>> RecordStore::ReadEach(std::span<const int> numbers) {
    const std::lock_guard lock(mutex);
    // Begun as a script, the transaction is not taken over by a batch that this thread may hold: it ends here.
    const bool ownTransaction = numbers.size() > 1 && !database.InTransaction();
    if (ownTransaction)
        database.RunScript("BEGIN");
    std::vector<std::optional<Row>> rows;
    try {
        rows.reserve(numbers.size());
        for (const int number : numbers)
            rows.push_back(Read(number));
    } catch (...) {
        // Nothing was changed, so COMMIT just ends the reading. Left open, the transaction would
        // make the next `InTransaction` take itself for nested and leave its changes uncommitted.
        if (ownTransaction)
            database.RunScript("COMMIT");
        throw;
    }
    if (ownTransaction)
        database.RunScript("COMMIT");
    return rows;
}

// To go on through the library, pass the number of the last row received. `limit` must not be
// negative, as `reserve` gets it as an unsigned size.
std::vector<RecordStore::Row> RecordStore::ReadAfter(int number, int limit) {
    const std::lock_guard lock(mutex);
    auto query = database.Select(
        "SELECT record, structure, number FROM spectra WHERE number > ? AND number <= ? AND record NOT NULL "
        "ORDER BY number LIMIT ?",
        number, state.highestNumber, limit);
    std::vector<Row> rows;
    rows.reserve(static_cast<std::size_t>(limit));
    while (query.Next())
        rows.push_back(DecodeRow(query.Int(2), query.Bytes(0), query.Int(1)));
    return rows;
}

// A spectrum appears once, with its latest state. If, after revision 7, spectrum 3 is put (8) and
// spectrum 5 deleted (9), then 7 yields both, 5 with `exists` false, and 8 yields just 5.
std::vector<RecordStore::Change> RecordStore::ChangesSince(std::int64_t revision) {
    const std::lock_guard lock(mutex);
    auto query = database.Select("SELECT number, record NOT NULL FROM spectra WHERE revision > ?", revision);
    std::vector<Change> changes;
    while (query.Next()) {
        // Another process may be ahead of what has been noted here.
        if (query.Int(0) <= state.highestNumber)
            changes.push_back({query.Int(0), query.Int(1) != 0});
    }
    std::ranges::sort(changes, {}, &Change::number);
    return changes;
}

int RecordStore::FirstNumber() {
    const std::lock_guard lock(mutex);
    return static_cast<int>(database.SelectNumber("SELECT number FROM spectra WHERE record NOT NULL ORDER BY number"));
}

// Can be lower than `state.highestNumber`, which counts deleted rows: with spectra 1 to 3 and 3
// deleted, this gives 2 and the state keeps 3.
int RecordStore::LastNumber() {
    const std::lock_guard lock(mutex);
    return static_cast<int>(
        database.SelectNumber("SELECT number FROM spectra WHERE record NOT NULL ORDER BY number DESC"));
}

// Both bounds are included, but values of 0 or below are not found even within them. Deleted
// spectra have NULL keys and do not match.
std::vector<int> RecordStore::Find(Key key, std::int64_t first, std::int64_t last) {
    const std::lock_guard lock(mutex);
    auto query = database.Select(keyStatements[static_cast<std::size_t>(key)].find, first, last);
    std::vector<int> numbers;
    while (query.Next())
        numbers.push_back(query.Int(0));
    std::erase_if(numbers, [this](int number) { return number > state.highestNumber; });
    std::ranges::sort(numbers);
    return numbers;
}

std::int64_t RecordStore::Highest(Key key) {
    const std::lock_guard lock(mutex);
    return database.SelectNumber(keyStatements[static_cast<std::size_t>(key)].highest);
}

bool RecordStore::HasPrecursors() {
    const std::lock_guard lock(mutex);
    return database.SelectNumber("SELECT 1 FROM spectra WHERE has_precursor > 0") != 0;
}

bool RecordStore::HasSpectraWithoutPrecursor() {
    const std::lock_guard lock(mutex);
    return database.SelectNumber("SELECT 1 FROM spectra WHERE coalesce(has_precursor, 0) <= 0") != 0;
}

int RecordStore::StructureOf(int number) {
    const std::lock_guard lock(mutex);
    return static_cast<int>(database.SelectNumber("SELECT structure FROM spectra WHERE number = ?", number));
}

int RecordStore::StructureCount() {
    const std::lock_guard lock(mutex);
    return static_cast<int>(database.SelectNumber("SELECT max(number) FROM structures"));
}

std::optional<StoredStructure> RecordStore::ReadStructure(int number) {
    const std::lock_guard lock(mutex);
    auto query = database.Select("SELECT name, comment, mol, hash FROM structures WHERE number = ?", number);
    if (!query.Next())
        return std::nullopt;
    if (query.Number(3) != StructureHash(query.Bytes(0), query.Bytes(2)))
        throw Error("structure {} of library {} is damaged", number, libraryName);
    return StoredStructure{std::string(query.Bytes(0)), std::string(query.Bytes(1)), std::string(query.Bytes(2))};
}

std::vector<std::string> RecordStore::Evaluations(int number) {
    const std::lock_guard lock(mutex);
    auto query = database.Select("SELECT line FROM evaluations WHERE spectrum = ? ORDER BY rowid", number);
    std::vector<std::string> lines;
    while (query.Next())
        lines.emplace_back(query.Bytes(0));
    return lines;
}

// Has to run outside a transaction, where SQLite allows these settings to change. The flag is set
// last, so after a failure the next change tries again.
void RecordStore::PrepareForWriting() {
    if (preparedForWriting)
        return;
    // With a write-ahead log a commit needs no wait for the disk to outlive the process, and readers are not held up.
    database.RunRepeatableScript("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
    preparedForWriting = true;
}

// Other threads' reads wait until the end, while `changes` itself may read. A nested call joins
// the outer transaction, which commits once; an exception that leaves the outer call undoes the
// nested changes too.
void RecordStore::InTransaction(const std::function<void()>& changes) {
    const std::lock_guard lock(mutex);
    if (database.InTransaction()) {
        changes();
        return;
    }
    PrepareForWriting();
    // IMMEDIATE takes the write lock at once, so no other process can commit between `Refresh` and
    // the changes and use the same revisions.
    database.Run("BEGIN IMMEDIATE");
    State before = state;
    try {
        Refresh();
        // Taken again so that a failure returns to what the file holds, another process's commits
        // included. The first copy serves when `Refresh` itself fails.
        before = state;
        changes();
        database.Run("UPDATE library SET revision = ?, count = ?", state.revision, state.count);
        database.Run("COMMIT");
    } catch (...) {
        state = before;
        // After some errors, such as a full disk, SQLite may have rolled back by itself; a
        // ROLLBACK would then fail and hide the first exception.
        if (database.InTransaction())
            database.Run("ROLLBACK");
        throw;
    }
}

// The hash narrows the search through its index, and comparing name and mol block rules out a
// collision. An equal structure keeps the comment it was first stored with.
int RecordStore::PutStructure(const StoredStructure& structure) {
    const auto hash = StructureHash(structure.name, structure.molBlock);
    const auto equal = database.SelectNumber("SELECT number FROM structures WHERE hash = ? AND name = ? AND mol = ?",
                                             hash, structure.name, structure.molBlock);
    if (equal != 0)
        return static_cast<int>(equal);
    const int number = StructureCount() + 1;
    database.Run("INSERT INTO structures VALUES(?, ?, ?, ?, ?)", number, hash, structure.name, structure.comment,
                 structure.molBlock);
    return number;
}

// Numbers above the highest have no row, so appending spectra costs no query here.
bool RecordStore::Exists(int number) {
    return number <= state.highestNumber &&
           database.SelectNumber("SELECT record NOT NULL FROM spectra WHERE number = ?", number) != 0;
}

void RecordStore::Put(int number, const formats::Spectrum& spectrum, int structure) {
    // Asked before the REPLACE, after which the row exists in any case. From revision 7 and count
    // 3, a new spectrum gives 8 and 4; putting it again gives 9 and 4.
    const bool existed = Exists(number);
    database.Run("REPLACE INTO spectra VALUES(?, ?, ?, ?, ?, ?, ?, ?)", number, state.revision + 1, structure,
                 spectrum.casNumber, spectrum.registryNumber, spectrum.compoundId, spectrum.HasPrecursor(),
                 EncodeRecord(spectrum));
    ++state.revision;
    state.count += existed ? 0 : 1;
    state.highestNumber = std::max(state.highestNumber, number);
}

bool RecordStore::Delete(int number) {
    if (!Exists(number))
        return false;
    // The columns not named become NULL, and `structure` 0, which takes the spectrum out of the
    // partial indexes. Its structure stays stored, as other spectra may share it.
    database.Run("REPLACE INTO spectra(number, revision) VALUES(?, ?)", number, state.revision + 1);
    SetEvaluations(number, {});
    ++state.revision;
    --state.count;
    return true;
}

void RecordStore::SetEvaluations(int number, std::span<const std::string> lines) {
    database.Run("DELETE FROM evaluations WHERE spectrum = ?", number);
    for (const std::string& line : lines)
        database.Run("INSERT INTO evaluations VALUES(?, ?)", number, line);
}

// The version keeps its value, but writing it last, with full synchronization, makes SQLite sync
// the file, along with pages written while syncing was off. Clearing the flag lets the next change
// switch to a write-ahead log.
void RecordStore::Seal() {
    const std::lock_guard lock(mutex);
    database.RunScript(fmt::format("PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; PRAGMA user_version = {}",
                                   formatVersion));
    preparedForWriting = false;
}

}  // namespace zarnms::engine
