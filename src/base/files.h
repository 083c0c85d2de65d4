#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"

namespace zarnms {

namespace fs = std::filesystem;

/// The whole content of a file. Throws `Error` when it cannot be read.
std::string ReadFile(const fs::path& path);

/// As `ReadFile`, for a file that may well be absent.
std::optional<std::string> TryReadFile(const fs::path& path);

/// Adds to the end of a file, creating it when needed. Throws `Error` and leaves the file as it was on failure, or
/// none where there was none.
void AppendToFile(const fs::path& path, std::string_view bytes);

/// A descriptor of an open file, closed when this goes; negative when the file could not be opened.
class Descriptor {
public:
    explicit Descriptor(int number) : number(number) {}
    Descriptor(Descriptor&& other) noexcept : number(std::exchange(other.number, -1)) {}
    ~Descriptor();

    int Get() const { return number; }
    bool IsOpen() const { return number >= 0; }
    /// Hands the file to another owner, such as a `std::FILE`.
    int Release() { return std::exchange(number, -1); }

private:
    int number;
};

/// Writes a file beside its target and puts it in the target's place on `Commit`, so that a reader, also after a
/// crash or a power cut, sees the old content or the new and never a part: the file and then its folder are synced.
/// Without `Commit` the target is untouched. The first one in a folder in each process removes what writers that were
/// killed left there; the files of writers still at work are kept. Every operation throws `Error` on failure.
class AtomicFile {
public:
    explicit AtomicFile(const fs::path& target);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    void Write(std::string_view bytes);

    /// Puts what has been written on the disk, so that a full one shows before the target is touched.
    void Flush();

    /// The file being written, for a writer that wants a path. Use either this or `Write`.
    const fs::path& TemporaryPath() const { return temporary; }

    void Commit();

    /// Whether the new file has taken the target's place, also when the `Commit` that put it there failed after.
    bool Replaced() const { return replaced; }

private:
    fs::path target;
    fs::path temporary;
    std::FILE* file = nullptr;
    bool replaced = false;
};

void WriteFileAtomically(const fs::path& path, std::string_view bytes);

/// Removes, once in a run, the temporary files that killed writers left in `folder`, as the first `AtomicFile` there
/// does: for a folder whose files are seldom written, such as a library's, where a half-written index would otherwise
/// take its room until the next one is saved.
void RemoveAbandonedTemporaryFiles(const fs::path& folder);

/// The same however often this process has looked there before: for a folder that programs of others write in and
/// may be killed in, whose leftovers this process is to clear once none of them can own them.
void RemoveAbandonedTemporaryFilesAgain(const fs::path& folder);

/// Takes a file from its name, to a hidden one beside it, so that it can come back should what was to take its place
/// fail: a file that was removed cannot. It is removed when this object goes, unless it has come back by `Restore`.
/// While it is set aside it is locked, so that no other writer takes it for abandoned; should this process be killed,
/// the next `AtomicFile` in the folder removes it. A file that does not exist is no failure, and nothing is set aside.
/// Throws `Error` when the file cannot be moved, or is a folder.
class SetAsideFile {
public:
    explicit SetAsideFile(const fs::path& path);
    SetAsideFile(const SetAsideFile&) = delete;
    SetAsideFile& operator=(const SetAsideFile&) = delete;
    ~SetAsideFile();

    /// Gives the file its name again, as far as the system lets it.
    void Restore();

private:
    fs::path path;
    fs::path aside;
    Descriptor lock{-1};
};

/// Gives a damaged file, which the next save would replace, a name of its own beside it for rescuing by hand:
/// "NAME.damaged", or where an earlier copy has that name, "NAME.damaged.2" and so on, so that no copy kept earlier is
/// lost. Returns the name given. Throws `Error` when the file cannot be moved.
fs::path KeepDamaged(const fs::path& path);

/// As `KeepDamaged`, for a file that stays where it is: a copy of its `bytes` is kept under such a name, whole or not
/// at all, unless a copy of its own holds these bytes already, whose name is returned. Throws `Error` when it cannot be
/// written.
fs::path KeepDamagedCopy(const fs::path& path, std::string_view bytes);

/// Waits until the entries of a folder, a rename into it above all, are on the disk, so that a power cut cannot undo
/// them after their change was reported. Throws `Error` when the folder cannot be synced.
void SyncFolder(const fs::path& folder);

/// A save whose new file or folder has taken its place, but whose folder could not be synced after: it is there and
/// may be used, yet a power cut may still bring back what it replaced. The text says both, for every program alike.
class UnsyncedSave : public Error {
public:
    UnsyncedSave(const fs::path& saved, const fs::path& folder, int code);
    /// Those of several saves, each told on a line of its own; `AsFailure` is the first's. At least one.
    explicit UnsyncedSave(std::span<const UnsyncedSave> saves);

    /// The same failure for a file whose folder is thrown away when the save fails, as that of a growing library is.
    std::string AsFailure() const;

private:
    fs::path saved;
    fs::path folder;
    int code;
};

/// `SyncFolder` for the folder of what has just been renamed into it. Throws `UnsyncedSave`.
void SyncFolderOfSaved(const fs::path& saved);

/// Says, inside a folder, that this process works there. The system takes the mark's lock away when the process ends,
/// however it ends, so a folder whose mark is not locked has lost its owner even when another process has come to
/// bear the owner's number. Throws `Error` when the mark cannot be made.
class OwnerMark {
public:
    explicit OwnerMark(const fs::path& folder);

private:
    Descriptor descriptor;
};

/// The process that made a folder, where its name tells.
using FolderMaker = std::function<std::optional<int>(std::string_view name)>;

/// Removes each folder of `parent` that `isCandidate` accepts by its name and whose owner's mark is left without its
/// lock. A folder without a mark, whose owner may be making it, is kept, unless `makerOf` names a maker that no process
/// is: one killed between making the folder and marking it, or between removing its mark and the folder.
void RemoveAbandonedFolders(const fs::path& parent, const std::function<bool(std::string_view name)>& isCandidate,
                            const FolderMaker& makerOf = {});

/// A hidden folder beside `target`, ".NAME.PID" followed by `ending`, NAME cut where the whole would be longer than a
/// file system takes, in which this process works for a while: no other process, nor a file of the user, has its name.
/// It goes, with all it holds, when this object goes; those that killed processes left beside `target` go when one is
/// made. Throws `Error` when it cannot be made.
/// Removes the folders of `parent` that `ProcessFolder` made with that `ending` for processes that have ended.
void RemoveAbandonedProcessFolders(const fs::path& parent, std::string_view ending);

class ProcessFolder {
public:
    ProcessFolder(const fs::path& target, std::string_view ending);
    ProcessFolder(const ProcessFolder&) = delete;
    ProcessFolder& operator=(const ProcessFolder&) = delete;
    ~ProcessFolder();

    const fs::path& Path() const { return path; }

private:
    fs::path path;
    /// Kept until the rest of the folder has gone, so that what is left when a file cannot be removed is still known
    /// for abandoned.
    std::optional<OwnerMark> mark;
};

/// The entry of `folder` called `name`, in that case when there is one and else in any.
std::optional<fs::path> FindIgnoringCase(const fs::path& folder, std::string_view name);

/// Whether the file name ends in `extension` (given with its dot), in any case.
bool HasExtension(const fs::path& path, std::string_view extension);

/// Whether `name` names an entry of a folder and cannot lead out of it.
bool IsPlainFileName(std::string_view name);

/// The path of a folder in the form whose `filename` is the folder's name.
fs::path WithoutTrailingSlash(const fs::path& folder);

/// Whether this user can create files in the folder.
bool IsWritableFolder(const fs::path& folder);

/// Why no file can be written in `folder` now, as the system tells on writing a block there: a full disk, say, or a
/// folder made read-only; nothing when one can. The trial leaves nothing behind.
std::optional<std::string> WhyFolderCannotBeWritten(const fs::path& folder);

/// Copies a file, or a folder with all it holds, to `target`, which must not exist. Throws `fs::filesystem_error` as
/// `fs::copy` does, but with the reason that the system gave: that copy tells a full disk, or a file that may grow no
/// further, as an input/output error. Each file and folder copied is synced, so that the copy, once renamed into
/// place, outlives a power cut.
void CopyRecursively(const fs::path& source, const fs::path& target);

/// The folder of the running program's file.
fs::path ExecutableFolder();

/// From now on a file that would grow beyond the size that this process may write (`ulimit -f`) fails to be written,
/// as on a full disk, and its writer tells of it: by default the system ends the process at once by SIGXFSZ, which
/// would lose what the program had not yet saved and leave the user no word of why. Each program calls it first;
/// the programs that it starts inherit it.
void TakeFileSizeLimitAsFullDisk();

/// For a console program, whose results are files and whose output only tells of them: from now on a write to a pipe
/// whose reader has gone fails, as one to a closed stream does, and the program goes on to its end and its own exit
/// code. By default the system ends it by SIGPIPE at the next line that it says, which cuts short a job at its first
/// line of progress, and reports one that has just written its results as ended by a signal. The programs that it
/// starts inherit it.
void TakeClosedPipeAsUnwritable();

/// Loads now what the C library unwinds an exception with that passes through its own code, as one from the once-only
/// setting up of RDKit's tables does. Loaded only then by default, it could not be once memory had run out, and the
/// C library ended the program at once (134, an abort) rather than letting the want of memory be told, and a library
/// being made was left half-made in its hidden folder. Each console program calls it first.
void LoadUnwinderNow();

}  // namespace zarnms
