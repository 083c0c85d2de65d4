#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

// A thin owner of SQLite's objects. Every failure throws `Error`.
namespace zarnms::engine::sql {

/// What a failure says of a file that SQLite, or a check of its own, finds damaged: a store is never mended by
/// leaving out what can no longer be read, since nothing else holds its records.
std::string DamageMessage(const std::filesystem::path& file, std::string_view reason);

/// One run of a prepared statement. Texts travel as blobs, since they are not UTF-8.
class Query {
public:
    explicit Query(sqlite3_stmt* statement) : statement(statement) {}
    Query(Query&& other) noexcept : statement(std::exchange(other.statement, nullptr)) {}
    ~Query();

    /// Moves to the next row; false after the last.
    bool Next();
    std::int64_t Number(int column) const;
    int Int(int column) const { return static_cast<int>(Number(column)); }
    /// Valid until `Next`.
    std::string_view Bytes(int column) const;

private:
    friend class Database;

    void Bind(int position, std::int64_t number);
    void Bind(int position, std::string_view bytes);
    void Check(int result) const;

    sqlite3_stmt* statement;
};

/// A connection, for one thread at a time.
class Database {
public:
    enum class Access { Create, Existing };

    Database(const std::filesystem::path& file, Access access);

    void RunScript(const std::string& script);
    /// As `RunScript`, for a script that may be run again whole, such as a change of the journal mode. SQLite refuses
    /// that at once, without waiting, when another connection is changing it too or holds the right to write: each
    /// already holds a read lock and would otherwise wait on the other. This waits for the file to be free as long as
    /// any other statement would.
    void RunRepeatableScript(const std::string& script);

    /// `statement` is a literal: it is prepared once and found again by its address.
    template <typename... Arguments>
    Query Select(const char* statement, const Arguments&... arguments) {
        Query query(Prepare(statement));
        [[maybe_unused]] int position = 0;
        (query.Bind(++position, arguments), ...);
        return query;
    }

    template <typename... Arguments>
    void Run(const char* statement, const Arguments&... arguments) {
        Select(statement, arguments...).Next();
    }

    /// The first value of the first row, or 0.
    template <typename... Arguments>
    std::int64_t SelectNumber(const char* statement, const Arguments&... arguments) {
        Query query = Select(statement, arguments...);
        return query.Next() ? query.Number(0) : 0;
    }

    bool InTransaction() const;

private:
    struct Closer {
        void operator()(sqlite3* handle) const;
        void operator()(sqlite3_stmt* statement) const;
    };

    sqlite3_stmt* Prepare(const char* statement);

    std::unique_ptr<sqlite3, Closer> connection;
    std::unordered_map<const char*, std::unique_ptr<sqlite3_stmt, Closer>> statements;
};

}  // namespace zarnms::engine::sql
