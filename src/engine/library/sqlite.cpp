#include "engine/library/sqlite.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <fstream>
#include <optional>
#include <system_error>
#include <thread>

#include "base/error.h"
#include "base/files.h"
#include "base/text.h"
#include "engine/library/library_wait.h"
#include "engine/library/read_batch.h"

namespace zarnms::engine::sql {
std::string DamageMessage(const fs::path& file, std::string_view reason) {
    return fmt::format(
        "{} is damaged ({}). Nothing in it has been changed; as it cannot be rebuilt from other files, "
        "restore it from a copy",
        file.string(), reason);
}

namespace {

std::atomic<LibraryWaitObserver*> waitObserver = nullptr;

/// The wait of this thread's statement, which its busy handler is told of again and again.
struct Wait {
    /// From the first time in the statement that the library was found taken: SQLite begins its count of attempts
    /// anew at each lock that the statement takes.
    std::optional<std::chrono::steady_clock::time_point> start;
    /// Whether the observer was told of it, and is to hear of its end.
    bool observed = false;
    /// Whether the observer gave it up.
    bool givenUp = false;
};
thread_local Wait wait;

/// Whether a statement that found the library taken waits on, `attempt` counting from 0 for each lock. It waits as
/// SQLite's own handler does, at most `longestLibraryWait`, unless the observer gives it up first.
bool KeepWaiting(sqlite3* connection, int attempt) {
    using namespace std::chrono;
    constexpr milliseconds longestPause(50);
    constexpr int doublings = 6;
    const auto now = steady_clock::now();
    if (!wait.start)
        wait.start = now;
    const auto waited = duration_cast<milliseconds>(now - *wait.start);
    if (waited >= longestLibraryWait)
        return false;
    if (LibraryWaitObserver* observer = waitObserver) {
        wait.observed = true;
        if (!observer->Waiting(sqlite3_db_filename(connection, "main"), waited)) {
            wait.givenUp = true;
            return false;
        }
    }
    std::this_thread::sleep_for(std::min(longestPause, milliseconds(1 << std::min(attempt, doublings))));
    return true;
}

int OnBusy(void* connection, int attempt) {
    return KeepWaiting(static_cast<sqlite3*>(connection), attempt) ? 1 : 0;
}

/// The scope of a call into SQLite that may wait: the observer hears of the wait's end as the call returns, however
/// it returns. A statement that the observer lets run meanwhile keeps a wait of its own.
class WaitScope {
public:
    WaitScope() : outer(std::exchange(wait, {})) {}
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;
    ~WaitScope() {
        if (LibraryWaitObserver* observer = waitObserver; observer && wait.observed)
            observer->Ended();
        wait = outer;
    }

private:
    Wait outer;
};

/// The size and time of change of a file, to the nanosecond; nothing for one that is not there.
std::optional<std::pair<std::int64_t, std::int64_t>> StampOf(const fs::path& file) {
    struct stat status {};
    if (stat(file.c_str(), &status) != 0)
        return std::nullopt;
    return std::pair<std::int64_t, std::int64_t>(status.st_size,
                                                 status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec);
}

constexpr const char* sizeParameter = "size";
constexpr const char* timeParameter = "changed";

/// Whether the file, read as unchanging, has been changed by another program since it was opened: a writer where this
/// process may not write, whose changes it cannot follow and may see half made, which is no damage of the file.
bool ChangedSinceOpenedAsUnchanging(sqlite3* connection) {
    const char* name = sqlite3_db_filename(connection, "main");
    if (name == nullptr || sqlite3_uri_boolean(name, "immutable", 0) == 0)
        return false;
    const auto now = StampOf(name);
    std::error_code error;
    return fs::exists(std::string(name) + "-wal", error) || !now ||
           now->first != sqlite3_uri_int64(name, sizeParameter, -1) ||
           now->second != sqlite3_uri_int64(name, timeParameter, -1);
}

/// The system's error of this thread's last failed call that SQLite logged, with SQLite's own code for it.
struct LoggedFailure {
    int code = SQLITE_OK;
    int systemError = 0;
};
thread_local LoggedFailure loggedFailure;

/// SQLite's files log each call that the system failed as "os_unix.c:LINE: (ERRNO) CALL(PATH) - TEXT". A sync of the
/// rollback journal that fails leaves its errno nowhere else: the journal is gone by the time the error is returned.
void KeepSystemError(void*, int code, const char* message) {
    const std::string_view text = message != nullptr ? message : "";
    const std::size_t open = text.find(": (");
    if ((code & 0xFF) != SQLITE_IOERR || !text.starts_with("os_unix.c:") || open == std::string_view::npos)
        return;
    int systemError = 0;
    const char* digits = text.data() + open + 3;
    if (const auto [end, failure] = std::from_chars(digits, text.data() + text.size(), systemError);
        failure == std::errc() && *end == ')' && systemError > 0)
        loggedFailure = {.code = code, .systemError = systemError};
}

/// Before SQLite is first used, so that its failures can be told with the system's reason.
bool LogSystemErrors() {
    return sqlite3_config(SQLITE_CONFIG_LOG, KeepSystemError, nullptr) == SQLITE_OK;
}

/// The system's error that SQLite logged for the failure with this extended code, once.
int TakeLoggedSystemError(int code) {
    const LoggedFailure taken = std::exchange(loggedFailure, {});
    return taken.code == code ? taken.systemError : 0;
}

[[noreturn]] void Fail(sqlite3* connection) {
    // "disk I/O error" alone does not say whether the disk is full, gone or refuses.
    const int primary = sqlite3_extended_errcode(connection) & 0xFF;
    // Calling it damaged would have the user restore an older copy over the other program's work.
    if ((primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) && ChangedSinceOpenedAsUnchanging(connection))
        throw Error(
            "{} changed while it was read: another program is changing the library, and as this program may not write "
            "the library's folder, it cannot follow the changes; start it again to read the library as it is now",
            sqlite3_db_filename(connection, "main"));
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        throw Error("{}", DamageMessage(sqlite3_db_filename(connection, "main"), sqlite3_errmsg(connection)));
    // SQLite's "database is locked" would leave the user looking for a fault in the file, which another program, a
    // colleague's on a shared folder, holds while it changes much at once.
    if (primary == SQLITE_BUSY && std::exchange(wait.givenUp, false))
        throw Error("{}: another program is changing the library, and the change that waited for it was cancelled",
                    sqlite3_db_filename(connection, "main"));
    if (primary == SQLITE_BUSY)
        throw Error(
            "{}: another program is changing the library and has not finished within {} seconds; try again "
            "once it has ({})",
            sqlite3_db_filename(connection, "main"),
            std::chrono::duration_cast<std::chrono::seconds>(longestLibraryWait).count(), sqlite3_errmsg(connection));
    int cause = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN ? sqlite3_system_errno(connection) : 0;
    // SQLite takes the system's error from errno after it has rolled the transaction back, by when a write that the
    // disk refused, full or beyond the size that a shell allows, has left nothing there; the database's file keeps it.
    if (cause == 0 && primary == SQLITE_IOERR &&
        sqlite3_file_control(connection, "main", SQLITE_FCNTL_LAST_ERRNO, &cause) != SQLITE_OK)
        cause = 0;
    // A write of the write-ahead log, which the changes before have grown, is refused in the log's own file.
    sqlite3_file* log = nullptr;
    if (cause == 0 && primary == SQLITE_IOERR &&
        sqlite3_file_control(connection, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log != nullptr &&
        log->pMethods != nullptr && log->pMethods->xFileControl(log, SQLITE_FCNTL_LAST_ERRNO, &cause) != SQLITE_OK)
        cause = 0;
    if (cause == 0 && primary == SQLITE_IOERR)
        cause = TakeLoggedSystemError(sqlite3_extended_errcode(connection));
    throw Error("{}: {}{}", sqlite3_db_filename(connection, "main"), sqlite3_errmsg(connection),
                cause != 0 ? fmt::format(" ({})", std::generic_category().message(cause)) : std::string());
}

/// SQLite wants to create side files even to read a database that was last written with a write-ahead log. Where it
/// cannot, and no writer has left any, the file has to be declared unchanging.
bool NeedsImmutableAccess(const fs::path& file) {
    constexpr std::streamoff readVersionOffset = 19;
    constexpr int writeAheadVersion = 2;
    if (IsWritableFolder(file.parent_path()) || fs::exists(file.string() + "-wal"))
        return false;
    return std::ifstream(file, std::ios::binary).seekg(readVersionOffset).get() == writeAheadVersion;
}

std::string UriOf(const fs::path& file) {
    std::string uri = "file://";
    for (const char c : fs::absolute(file).string())
        uri += IsLetter(c) || c == '/' ? std::string(1, c) : fmt::format("%{:02X}", static_cast<unsigned char>(c));
    return uri;
}

}  // namespace

Query::~Query() {
    sqlite3_reset(statement);
}

bool Query::Next() {
    const WaitScope waitScope;
    const int result = sqlite3_step(statement);
    if (result != SQLITE_ROW && result != SQLITE_DONE)
        Check(result);
    return result == SQLITE_ROW;
}

std::int64_t Query::Number(int column) const {
    return sqlite3_column_int64(statement, column);
}

std::string_view Query::Bytes(int column) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
    return {bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

void Query::Bind(int position, std::int64_t number) {
    Check(sqlite3_bind_int64(statement, position, number));
}

void Query::Bind(int position, std::string_view bytes) {
    Check(sqlite3_bind_blob64(statement, position, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_TRANSIENT));
}

void Query::Check(int result) const {
    if (result != SQLITE_OK)
        Fail(sqlite3_db_handle(statement));
}

void Database::Closer::operator()(sqlite3* handle) const {
    ReadBatch::Leave(handle);
    sqlite3_close(handle);
}

void Database::Closer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

Database::Database(const fs::path& file, Access access) {
    [[maybe_unused]] static const bool logging = LogSystemErrors();
    // A reader asks for write access too, so that it can recover from a killed writer and tidy the side files away.
    // SQLite falls back on reading where that is denied.
    const int flags = SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_READWRITE |
                      (access == Access::Create ? SQLITE_OPEN_CREATE : 0);
    const bool immutable = access == Access::Existing && NeedsImmutableAccess(file);
    // SQLite keeps the parameters of a name with it, where a failure can tell whether the file has changed since.
    const auto stamp = immutable ? StampOf(file) : std::nullopt;
    const std::string parameters =
        stamp ? fmt::format("?immutable=1&{}={}&{}={}", sizeParameter, stamp->first, timeParameter, stamp->second)
              : std::string(immutable ? "?immutable=1" : "");
    sqlite3* handle = nullptr;
    const int result = sqlite3_open_v2((UriOf(file) + parameters).c_str(), &handle, flags, nullptr);
    connection.reset(handle);
    if (result != SQLITE_OK) {
        // SQLite names its files by whole paths of a bounded length, which a deep folder can exceed: "unable to open
        // database file" would leave the user looking for a fault in the file.
        const sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
        std::error_code ignored;
        if ((result & 0xFF) == SQLITE_CANTOPEN && system != nullptr &&
            fs::absolute(file, ignored).native().size() >= static_cast<std::size_t>(system->mxPathname))
            throw Error(
                "{}: the path is longer than the {} bytes that a library's database can be named with; a folder "
                "nearer the root can hold the library",
                file.string(), system->mxPathname);
        throw Error("{}: {}", file.string(), sqlite3_errstr(result));
    }
    sqlite3_busy_handler(handle, OnBusy, handle);
}

void Database::RunScript(const std::string& script) {
    const WaitScope waitScope;
    if (sqlite3_exec(connection.get(), script.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(connection.get());
}

void Database::RunRepeatableScript(const std::string& script) {
    const WaitScope waitScope;
    for (int attempt = 0;; ++attempt) {
        const int result = sqlite3_exec(connection.get(), script.c_str(), nullptr, nullptr, nullptr);
        if (result == SQLITE_OK)
            return;
        // A failed statement has released its locks, so the connection that holds the file can go on meanwhile.
        if ((result & 0xFF) != SQLITE_BUSY || InTransaction() || !KeepWaiting(connection.get(), attempt))
            Fail(connection.get());
    }
}

bool Database::InTransaction() const {
    return sqlite3_get_autocommit(connection.get()) == 0;
}

sqlite3_stmt* Database::Prepare(const char* statement) {
    ReadBatch::Join(connection.get());
    auto& prepared = statements[statement];
    if (!prepared) {
        const WaitScope waitScope;
        sqlite3_stmt* handle = nullptr;
        if (sqlite3_prepare_v3(connection.get(), statement, -1, SQLITE_PREPARE_PERSISTENT, &handle, nullptr) !=
            SQLITE_OK)
            Fail(connection.get());
        prepared.reset(handle);
    }
    return prepared.get();
}

}  // namespace zarnms::engine::sql

namespace zarnms::engine {

void ObserveLibraryWaits(LibraryWaitObserver* observer) {
    sql::waitObserver = observer;
}

}  // namespace zarnms::engine
