/*
 * Holds a transaction open on each SQLite connection that joins, until the thread's outermost
 * batch ends and commits them. Nested batches gather nothing themselves.
 */
#include "engine/library/read_batch.h"

#include <sqlite3.h>

namespace zarnms::engine {
namespace {

thread_local ReadBatch* outermost = nullptr;

bool Run(sqlite3* connection, const char* statement) {
    return sqlite3_exec(connection, statement, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

ReadBatch::ReadBatch() {
    if (!outermost)
        outermost = this;
}

ReadBatch::~ReadBatch() {
    if (outermost == this)
        outermost = nullptr;
    for (sqlite3* connection : connections)
        Run(connection, "COMMIT");
}

void ReadBatch::Join(sqlite3* connection) {
    // Autocommit is off inside a transaction, so a connection already in one is not begun again.
    if (outermost && sqlite3_get_autocommit(connection) != 0 && Run(connection, "BEGIN"))
        outermost->connections.push_back(connection);
}

void ReadBatch::Leave(sqlite3* connection) {
    if (outermost)
        std::erase(outermost->connections, connection);
}

}  // namespace zarnms::engine
