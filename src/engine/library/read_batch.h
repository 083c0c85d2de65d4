#pragma once

#include <vector>

struct sqlite3;

namespace zarnms::engine {

/// Makes many small reads of libraries cheap. By itself every read locks the library's file and checks it for changes,
/// which costs more than the reading; while a batch lives, its thread does that once for each library.
///
/// No library may be written during a batch, and no other thread may be reading when it ends.
class ReadBatch {
public:
    ReadBatch();
    ReadBatch(const ReadBatch&) = delete;
    ReadBatch& operator=(const ReadBatch&) = delete;
    ~ReadBatch();

    /// For a connection that is about to read, and for one that is about to close. Without a batch they do nothing.
    static void Join(sqlite3* connection);
    static void Leave(sqlite3* connection);

private:
    std::vector<sqlite3*> connections;
};

}  // namespace zarnms::engine
