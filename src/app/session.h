#pragma once

// The working set that outlasts a run: the Spec List and the comparison list with their structures, and the histories.
namespace zarnms {

class CZarnmsApp;

/// Throws `Error` when the session cannot be written, leaving the last one as it was, or when a search history cannot;
/// the session is then written all the same.
void SaveSession(CZarnmsApp& app);

/// Fills the empty documents. What precedes a bad record is kept, and the user is told of each damaged file.
void RestoreSession(CZarnmsApp& app);

/// Deletes the hit-list files that no history names.
void CleanUpHitListFiles(CZarnmsApp& app);

}  // namespace zarnms
