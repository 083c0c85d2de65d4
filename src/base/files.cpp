#include "base/files.h"

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"

namespace zarnms {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void ThrowFileError(std::string_view action, const fs::path& path, int code = errno) {
    throw Error("cannot {} {}: {}", action, path.string(), std::generic_category().message(code));
}

constexpr std::string_view ownerMark = ".owner";
/// The mark before it is locked.
constexpr std::string_view unlockedMark = ".owner.new";

constexpr std::string_view temporarySuffix = ".tmp";

/// ".NAME" and the ending, beside `target`. A name as long as the file system takes leaves no room for the ending, so
/// what is named only to be found again takes as much of it as fits.
fs::path HiddenSibling(const fs::path& target, std::string_view ending) {
    std::string name = target.filename().string();
    name.resize(std::min(name.size(), std::size_t{NAME_MAX} - 1 - ending.size()));
    return target.parent_path() / fmt::format(".{}{}", name, ending);
}

fs::path Sibling(const fs::path& target) {
    static std::atomic<unsigned> serial = 0;
    return HiddenSibling(target, fmt::format(".{}-{}{}", getpid(), serial++, temporarySuffix));
}

bool IsDigits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

/// Whether `name` is one that `Sibling` gives: ".TARGET.PROCESS-SERIAL.tmp".
bool IsTemporaryName(std::string_view name) {
    if (!name.starts_with('.') || !name.ends_with(temporarySuffix))
        return false;
    name.remove_suffix(temporarySuffix.size());
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot < 2)
        return false;
    const std::string_view numbers = name.substr(dot + 1);
    const std::size_t dash = numbers.find('-');
    return dash != std::string_view::npos && IsDigits(numbers.substr(0, dash)) && IsDigits(numbers.substr(dash + 1));
}

bool IsSameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

/// Whether `path` still names the file open as `descriptor`.
bool StillNames(const fs::path& path, int descriptor) {
    struct stat named {};
    struct stat open {};
    return lstat(path.c_str(), &named) == 0 && fstat(descriptor, &open) == 0 && IsSameFile(named, open);
}

struct SiblingFile {
    fs::path path;
    std::FILE* file;
    /// Whether the file system gave it its lock.
    bool locked;
};

/// A new file beside the target, locked for as long as it is open, so that whoever finds it without a lock knows that
/// its writer has gone. Its name can be guessed, so whatever already has it, a link above all, is never opened:
/// another name is tried instead.
SiblingFile CreateSibling(const fs::path& target) {
    constexpr int attempts = 100;
    for (int attempt = 0;; ++attempt) {
        fs::path path = Sibling(target);
        Descriptor descriptor(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!descriptor.IsOpen() && errno == EEXIST && attempt < attempts)
            continue;
        if (!descriptor.IsOpen())
            ThrowFileError("write", target);
        // Between its making and its locking the file looks abandoned, and another writer in the folder may have
        // removed it or be about to; that one holds the lock meanwhile. Where the file system has no locks, nobody
        // can take the file for abandoned either.
        const bool locked = flock(descriptor.Get(), LOCK_EX | LOCK_NB) == 0;
        if ((!locked && errno == EWOULDBLOCK) || (locked && !StillNames(path, descriptor.Get()))) {
            if (attempt < attempts)
                continue;
            ThrowFileError("write", target, EEXIST);
        }
        if (std::FILE* file = fdopen(descriptor.Get(), "wb")) {
            descriptor.Release();
            return {std::move(path), file, locked};
        }
        const int code = errno;
        unlink(path.c_str());
        ThrowFileError("write", target, code);
    }
}

/// Whether this process has yet to look for abandoned files in the folder. Once in a run is enough: reading a folder of
/// the user's work, which may hold thousands of files, costs more than writing a file, and leftovers do no harm.
bool FirstVisit(const fs::path& folder) {
    static std::mutex mutex;
    // Never destroyed: the process may end while a thread writes, as the program does when its display goes away while
    // the session is written, and the set must not go from under it.
    static std::set<fs::path>& visited = *new std::set<fs::path>;
    static pid_t visitor = 0;
    std::error_code error;
    const fs::path absolute = fs::absolute(folder, error).lexically_normal();
    const std::lock_guard lock(mutex);
    // A child process that was forked is another writer.
    if (visitor != getpid()) {
        visited.clear();
        visitor = getpid();
    }
    return visited.insert(error ? folder : absolute).second;
}

/// Removes the files that writers in the folder left behind when they were killed: those of this user with the names
/// that `Sibling` gives whose lock nobody holds. The lock is held while the file goes, so that a writer that has just
/// made it and not yet locked it learns that it has lost it.
void RemoveAbandonedTemporaries(const fs::path& folder) {
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(opendir(folder.c_str()), closedir);
    if (!entries)
        return;
    while (const dirent* entry = readdir(entries.get())) {
        if (!IsTemporaryName(entry->d_name))
            continue;
        const fs::path path = folder / entry->d_name;
        const Descriptor descriptor(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat status {};
        if (descriptor.IsOpen() && fstat(descriptor.Get(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == geteuid() && flock(descriptor.Get(), LOCK_EX | LOCK_NB) == 0 &&
            StillNames(path, descriptor.Get()))
            unlink(path.c_str());
    }
}

/// The number of a process, as a folder's name holds it.
std::optional<int> ParseProcessNumber(std::string_view digits) {
    const std::optional<int> number = IsDigits(digits) ? ParseNumber<int>(digits) : std::nullopt;
    return number > 0 ? number : std::nullopt;
}

/// Whether a process of this number is running; one that cannot be asked, another user's, is.
bool IsRunning(std::optional<int> process) {
    return !process || kill(static_cast<pid_t>(*process), 0) == 0 || errno != ESRCH;
}

/// Replacing a link would cut it; the file that it points to is what the user means.
fs::path FollowLinks(const fs::path& path) {
    std::error_code error;
    if (!fs::is_symlink(path, error))
        return path;
    const fs::path resolved = fs::canonical(path, error);
    return error ? path : resolved;
}

}  // namespace

std::string ReadFile(const fs::path& path) {
    // A device may never end, as /dev/zero does not, and a pipe holds the opening until someone writes to it. A folder
    // is told by the reading.
    struct stat named {};
    if (stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode))
        throw Error("cannot read {}: it is not a regular file", path.string());
    const File file(std::fopen(path.c_str(), "rbe"));
    if (!file)
        ThrowFileError("open", path);

    std::string bytes;
    struct stat status {};
    if (fstat(fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode))
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    std::array<char, 1 << 16> block;
    while (const std::size_t size = std::fread(block.data(), 1, block.size(), file.get()))
        bytes.append(block.data(), size);
    if (std::ferror(file.get()))
        ThrowFileError("read", path);
    return bytes;
}

std::optional<std::string> TryReadFile(const fs::path& path) {
    try {
        return ReadFile(path);
    } catch (const Error&) {
        return std::nullopt;
    }
}

void AppendToFile(const fs::path& path, std::string_view bytes) {
    constexpr int flags = O_WRONLY | O_APPEND | O_CLOEXEC;
    constexpr mode_t newFileMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    // Made here or found, so that a failure leaves no file where there was none.
    int number = open(path.c_str(), flags | O_CREAT | O_EXCL, newFileMode);
    const bool created = number >= 0;
    if (!created && errno == EEXIST)
        number = open(path.c_str(), flags);
    Descriptor descriptor(number);
    if (!descriptor.IsOpen())
        ThrowFileError("open", path);
    const File file(fdopen(descriptor.Get(), "ab"));
    if (!file)
        ThrowFileError("open", path);
    descriptor.Release();
    std::setvbuf(file.get(), nullptr, _IONBF, 0);

    const off_t oldSize = lseek(fileno(file.get()), 0, SEEK_END);
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        const int code = errno;
        std::error_code ignored;
        if (created)
            fs::remove(path, ignored);
        else
            fs::resize_file(path, static_cast<std::uintmax_t>(oldSize), ignored);
        ThrowFileError("write", path, code);
    }
}

AtomicFile::AtomicFile(const fs::path& target) : target(FollowLinks(target)) {
    struct stat old {};
    const bool replaces = stat(this->target.c_str(), &old) == 0;
    if (replaces && !S_ISREG(old.st_mode))
        throw Error("cannot write {}: it is not a regular file", target.string());
    // Renaming would get round the protection of a read-only file.
    if (replaces && access(this->target.c_str(), W_OK) != 0)
        ThrowFileError("write", target);

    SiblingFile sibling = CreateSibling(this->target);
    temporary = std::move(sibling.path);
    file = sibling.file;
    if (replaces)
        fchmod(fileno(file), old.st_mode & ACCESSPERMS);
    // Where this file could not be locked, a file without a lock may as well be a live writer's, this one's first of
    // all: nothing is taken for abandoned.
    if (sibling.locked)
        RemoveAbandonedTemporaryFiles(this->target.parent_path().empty() ? "." : this->target.parent_path());
}

AtomicFile::~AtomicFile() {
    if (!file)
        return;
    // While the lock is held, nobody else takes the file for abandoned.
    unlink(temporary.c_str());
    std::fclose(file);
}

void AtomicFile::Write(std::string_view bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        ThrowFileError("write", target);
}

void AtomicFile::Flush() {
    if (std::fflush(file) != 0 || fsync(fileno(file)) != 0)
        ThrowFileError("write", target);
}

void AtomicFile::Commit() {
    Flush();
    if (std::rename(temporary.c_str(), target.c_str()) != 0)
        ThrowFileError("write", target);
    replaced = true;
    std::fclose(std::exchange(file, nullptr));
    SyncFolderOfSaved(target);
}

void WriteFileAtomically(const fs::path& path, std::string_view bytes) {
    AtomicFile file(path);
    file.Write(bytes);
    file.Commit();
}

void RemoveAbandonedTemporaryFiles(const fs::path& folder) {
    if (FirstVisit(folder))
        RemoveAbandonedTemporaries(folder);
}

void RemoveAbandonedTemporaryFilesAgain(const fs::path& folder) {
    RemoveAbandonedTemporaries(folder);
}

namespace {

/// A descriptor of the file that holds its lock, or -1 for what is no regular file or cannot be locked.
int LockedRegularFile(const fs::path& path) {
    Descriptor file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    return file.IsOpen() && fstat(file.Get(), &status) == 0 && S_ISREG(status.st_mode) &&
                   flock(file.Get(), LOCK_EX | LOCK_NB) == 0
               ? file.Release()
               : -1;
}

}  // namespace

SetAsideFile::SetAsideFile(const fs::path& path) : path(path), lock(LockedRegularFile(path)) {
    // A folder in the way is the user's, and would not go as a file does.
    if (struct stat status{}; lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        ThrowFileError("replace", path, EISDIR);
    // The name is one that no other writer gives.
    fs::path name = Sibling(path);
    if (std::rename(path.c_str(), name.c_str()) == 0)
        aside = std::move(name);
    else if (errno != ENOENT)
        ThrowFileError("replace", path);
}

SetAsideFile::~SetAsideFile() {
    if (!aside.empty())
        unlink(aside.c_str());
}

void SetAsideFile::Restore() {
    if (!aside.empty() && std::rename(aside.c_str(), path.c_str()) == 0)
        aside.clear();
}

namespace {

constexpr std::string_view damagedSuffix = ".damaged";

/// The names that `KeepDamaged` tries in turn, counted from 1.
fs::path DamagedName(const fs::path& path, int number) {
    fs::path name = fs::path(path) += damagedSuffix;
    return number == 1 ? name : name += fmt::format(".{}", number);
}

/// 0, or why `from` could not take the name `to`; EEXIST when a file has it, which is never replaced.
int RenameWithoutReplacing(const fs::path& from, const fs::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system that cannot rename so can link a file, and a folder is renamed once no file has the name.
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST)
        return errno;
    struct stat status {};
    if (lstat(to.c_str(), &status) == 0)
        return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

/// Gives `from` the first free name that `DamagedName` makes of `path`.
fs::path KeepUnderFreeName(const fs::path& from, const fs::path& path) {
    constexpr int names = 10'000;
    for (int number = 1; number <= names; ++number) {
        fs::path name = DamagedName(path, number);
        const int failure = RenameWithoutReplacing(from, name);
        if (failure == 0) {
            try {
                SyncFolderOfSaved(name);
            } catch (const UnsyncedSave&) {
                // The copy is there; a power cut may undo the rename, and the next start then finds the damage again.
            }
            return name;
        }
        if (failure != EEXIST)
            ThrowFileError("keep a copy of", path, failure);
    }
    ThrowFileError("keep a copy of", path, EEXIST);
}

/// The copy of `path` that holds `bytes` already, if one does.
std::optional<fs::path> KeptAlready(const fs::path& path, std::string_view bytes) {
    for (int number = 1;; ++number) {
        fs::path name = DamagedName(path, number);
        std::error_code failure;
        const fs::file_status status = fs::symlink_status(name, failure);
        if (!fs::exists(status))
            return std::nullopt;
        if (fs::is_regular_file(status) && fs::file_size(name, failure) == bytes.size() && TryReadFile(name) == bytes)
            return name;
    }
}

}  // namespace

fs::path KeepDamaged(const fs::path& path) {
    return KeepUnderFreeName(path, path);
}

fs::path KeepDamagedCopy(const fs::path& path, std::string_view bytes) {
    // A program that ends before it saves again finds the same damage at its next start.
    if (auto kept = KeptAlready(path, bytes))
        return *std::move(kept);
    SiblingFile copy = CreateSibling(path);
    const bool written = (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), copy.file) == bytes.size()) &&
                         std::fflush(copy.file) == 0 && fsync(fileno(copy.file)) == 0;
    const int code = errno;
    std::fclose(copy.file);
    if (!written) {
        unlink(copy.path.c_str());
        ThrowFileError("keep a copy of", path, code);
    }
    try {
        return KeepUnderFreeName(copy.path, path);
    } catch (const Error&) {
        unlink(copy.path.c_str());
        throw;
    }
}

namespace {

/// 0, or why the folder could not be synced.
int FolderSyncFailure(const fs::path& folder) {
    const Descriptor descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that may be written but not read cannot be opened to be synced, which was no failure of the write; a
    // file system that cannot sync a folder (EINVAL) keeps its entries by other means.
    if (!descriptor.IsOpen())
        return errno == EACCES ? 0 : errno;
    return fsync(descriptor.Get()) != 0 && errno != EINVAL ? errno : 0;
}

std::string Lines(std::span<const UnsyncedSave> saves) {
    std::string lines;
    for (const UnsyncedSave& save : saves)
        lines += (lines.empty() ? "" : "\n") + std::string(save.what());
    return lines;
}

}  // namespace

void SyncFolder(const fs::path& folder) {
    if (const int failure = FolderSyncFailure(folder); failure != 0)
        ThrowFileError("write", folder, failure);
}

UnsyncedSave::UnsyncedSave(const fs::path& saved, const fs::path& folder, int code)
    : Error("{} is saved, but may not survive a power loss: its folder {} could not be synced: {}", saved.string(),
            folder.string(), std::generic_category().message(code)),
      saved(saved),
      folder(folder),
      code(code) {}

UnsyncedSave::UnsyncedSave(std::span<const UnsyncedSave> saves)
    : Error("{}", Lines(saves)), saved(saves.front().saved), folder(saves.front().folder), code(saves.front().code) {}

std::string UnsyncedSave::AsFailure() const {
    return fmt::format("cannot write {}: its folder {} could not be synced: {}", saved.string(), folder.string(),
                       std::generic_category().message(code));
}

void SyncFolderOfSaved(const fs::path& saved) {
    const fs::path folder = saved.parent_path().empty() ? fs::path(".") : saved.parent_path();
    if (const int failure = FolderSyncFailure(folder); failure != 0)
        throw UnsyncedSave(saved, folder, failure);
}

Descriptor::~Descriptor() {
    if (IsOpen())
        close(number);
}

// The mark gets its name once it is locked, so that a mark without a lock always means that its owner has gone.
OwnerMark::OwnerMark(const fs::path& folder)
    : descriptor(open((folder / unlockedMark).c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)) {
    const fs::path unlocked = folder / unlockedMark;
    if (!descriptor.IsOpen())
        ThrowFileError("create", unlocked);
    if (flock(descriptor.Get(), LOCK_EX | LOCK_NB) != 0 ||
        std::rename(unlocked.c_str(), (folder / ownerMark).c_str()) != 0) {
        const int code = errno;
        unlink(unlocked.c_str());
        ThrowFileError("mark", folder, code);
    }
}

void RemoveAbandonedFolders(const fs::path& parent, const std::function<bool(std::string_view name)>& isCandidate,
                            const FolderMaker& makerOf) {
    std::error_code error;
    for (fs::directory_iterator entry(parent, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().native();
        if (!isCandidate(name) || !entry->is_directory(error) || entry->is_symlink(error))
            continue;
        const fs::path mark = entry->path() / ownerMark;
        const Descriptor descriptor(open(mark.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        std::error_code ignored;
        // Held while the folder goes, so that no one else takes it for theirs.
        if (descriptor.IsOpen() && flock(descriptor.Get(), LOCK_EX | LOCK_NB) == 0)
            fs::remove_all(entry->path(), ignored);
        // Only its maker could be about to mark it, and a process that has ended marks nothing.
        else if (!descriptor.IsOpen() && errno == ENOENT && makerOf && !IsRunning(makerOf(name)))
            fs::remove_all(entry->path(), ignored);
    }
}

void RemoveAbandonedProcessFolders(const fs::path& parent, std::string_view ending) {
    // ".NAME.PID" and the ending, of any process and any name.
    const auto makerOf = [&](std::string_view name) -> std::optional<int> {
        if (!name.starts_with('.') || !name.ends_with(ending))
            return std::nullopt;
        name.remove_suffix(ending.size());
        const std::size_t dot = name.rfind('.');
        if (dot == std::string_view::npos || dot == 0)
            return std::nullopt;
        return ParseProcessNumber(name.substr(dot + 1));
    };
    RemoveAbandonedFolders(
        parent, [&](std::string_view name) { return makerOf(name).has_value(); }, makerOf);
}

ProcessFolder::ProcessFolder(const fs::path& target, std::string_view ending) {
    const fs::path whole = WithoutTrailingSlash(fs::absolute(target));
    RemoveAbandonedProcessFolders(whole.parent_path(), ending);
    path = HiddenSibling(whole, fmt::format(".{}{}", getpid(), ending));
    std::error_code error;
    // Only a process of this number that has ended can have left it.
    fs::remove_all(path, error);
    // The folders above it too, as for a library in a folder that is yet to be made.
    if (fs::create_directories(path, error); error)
        throw Error("cannot create {}: {}", path.string(), error.message());
    try {
        mark.emplace(path);
    } catch (const Error&) {
        fs::remove_all(path, error);
        throw;
    }
}

ProcessFolder::~ProcessFolder() {
    std::error_code error;
    std::vector<fs::path> held;
    for (fs::directory_iterator entry(path, error), end; !error && entry != end; entry.increment(error)) {
        if (entry->path().filename() != ownerMark)
            held.push_back(entry->path());
    }
    for (const fs::path& entry : held) {
        if (!error)
            fs::remove_all(entry, error);
    }
    mark.reset();
    if (!error)
        fs::remove_all(path, error);
}

std::optional<fs::path> FindIgnoringCase(const fs::path& folder, std::string_view name) {
    std::error_code error;
    if (fs::exists(folder / name, error))
        return folder / name;
    for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (EqualsIgnoringCase(entry->path().filename().native(), name))
            return folder / entry->path().filename();
    }
    return std::nullopt;
}

bool HasExtension(const fs::path& path, std::string_view extension) {
    return EndsWithIgnoringCase(path.filename().native(), extension);
}

bool IsPlainFileName(std::string_view name) {
    constexpr std::string_view forbidden("/\\\0", 3);
    return !name.empty() && name != "." && name != ".." && name.find_first_of(forbidden) == std::string_view::npos;
}

fs::path WithoutTrailingSlash(const fs::path& folder) {
    return folder.has_filename() ? folder : folder.parent_path();
}

bool IsWritableFolder(const fs::path& folder) {
    std::error_code error;
    return fs::is_directory(folder, error) && access(folder.c_str(), W_OK | X_OK) == 0;
}

std::optional<std::string> WhyFolderCannotBeWritten(const fs::path& folder) {
    constexpr std::size_t block = 4096;
    // A file without a name, which goes with its descriptor, also when the process is killed.
    const Descriptor file(open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!file.IsOpen()) {
        // A file system without such files cannot tell.
        return errno == EOPNOTSUPP || errno == EISDIR ? std::nullopt
                                                      : std::optional(std::generic_category().message(errno));
    }
    const std::string bytes(block, '\0');
    for (std::size_t written = 0; written < block;) {
        const ssize_t count = write(file.Get(), bytes.data() + written, block - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return std::generic_category().message(count < 0 ? errno : ENOSPC);
        written += static_cast<std::size_t>(count);
    }
    return std::nullopt;
}

fs::path ExecutableFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

namespace {

[[noreturn]] void ThrowCopyError(const fs::path& source, const fs::path& target) {
    throw fs::filesystem_error("copy", source, target, std::error_code(errno, std::generic_category()));
}

void CopyFileContent(const fs::path& source, const fs::path& target) {
    const Descriptor in(open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.IsOpen())
        ThrowCopyError(source, target);
    const Descriptor out(open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!out.IsOpen())
        ThrowCopyError(source, target);
    std::array<char, 1 << 16> block;
    for (;;) {
        const ssize_t size = read(in.Get(), block.data(), block.size());
        if (size < 0 && errno == EINTR)
            continue;
        if (size < 0)
            ThrowCopyError(source, target);
        // A copy that is renamed into place must not come back from a power cut as a file of the right name and
        // nothing in it.
        if (size == 0 && fsync(out.Get()) != 0)
            ThrowCopyError(source, target);
        if (size == 0)
            return;
        for (ssize_t written = 0; written < size;) {
            const ssize_t count = write(out.Get(), block.data() + written, static_cast<std::size_t>(size - written));
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0) {
                if (count == 0)
                    errno = ENOSPC;
                ThrowCopyError(source, target);
            }
            written += count;
        }
    }
}

}  // namespace

void CopyRecursively(const fs::path& source, const fs::path& target) {
    if (!fs::is_directory(source)) {
        CopyFileContent(source, target);
        return;
    }
    fs::create_directory(target);
    for (const auto& entry : fs::directory_iterator(source))
        CopyRecursively(entry.path(), target / entry.path().filename());
    if (const int failure = FolderSyncFailure(target); failure != 0)
        throw fs::filesystem_error("copy", source, target, std::error_code(failure, std::generic_category()));
}

void TakeFileSizeLimitAsFullDisk() {
    std::signal(SIGXFSZ, SIG_IGN);
}

void TakeClosedPipeAsUnwritable() {
    std::signal(SIGPIPE, SIG_IGN);
}

void LoadUnwinderNow() {
    // The first backtrace loads it.
    void* frame = nullptr;
    backtrace(&frame, 1);
}

}  // namespace zarnms
