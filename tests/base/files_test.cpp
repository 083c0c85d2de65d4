#include "base/files.h"

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "base/error.h"
#include "support/failing_calls.h"
#include "support/full_disk.h"
#include "support/temp_folder.h"

namespace zarnms {
namespace {

std::ptrdiff_t CountEntries(const fs::path& folder) {
    return std::distance(fs::directory_iterator(folder), {});
}

TEST(AtomicFile, TheTargetChangesOnlyOnCommit) {
    const test::TempFolder folder;
    const fs::path target = folder.Write("a.txt", "old");
    AtomicFile(target).Write("abandoned");
    EXPECT_EQ(ReadFile(target), "old");

    fs::create_symlink(target, folder / "link");
    WriteFileAtomically(folder / "link", "new");
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(CountEntries(folder.Path()), 2);
}

TEST(AtomicFile, ANameAsLongAsTheFileSystemTakesIsWrittenAndReplacedAndHasAFolderBeside) {
    const test::TempFolder folder;
    for (const std::size_t length : {200, 240, 255}) {
        // Ü is two bytes, so the cut of the temporary file's name may fall inside it.
        const std::string name = std::string(length % 2, 'p') + [&] {
            std::string pairs;
            for (std::size_t i = 0; i < length / 2; ++i)
                pairs += "\xC3\x9C";
            return pairs;
        }();
        WriteFileAtomically(folder / name, "old");
        WriteFileAtomically(folder / name, "new");
        EXPECT_EQ(ReadFile(folder / name), "new") << length;
        EXPECT_TRUE(fs::is_directory(ProcessFolder(folder / name, ".pieces").Path())) << length;
        fs::remove(folder / name);
        EXPECT_EQ(CountEntries(folder.Path()), 0) << length;
    }
}

// The temporary file's name can be guessed, and someone may have put a link there to a file of ours.
TEST(AtomicFile, NeverWritesThroughWhatHoldsTheNameOfItsTemporaryFile) {
    const test::TempFolder folder;
    const fs::path target = folder.Write("a.txt", "old");
    const fs::path victim = folder.Write("victim.txt", "precious");
    std::string guessed = AtomicFile(target).TemporaryPath().filename();
    const std::size_t serial = guessed.rfind('-') + 1;
    guessed.replace(serial, guessed.size() - serial - 4, std::to_string(std::stoul(guessed.substr(serial)) + 1));
    fs::create_symlink(victim, folder / guessed);

    WriteFileAtomically(target, "new");
    EXPECT_EQ(ReadFile(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_TRUE(fs::is_symlink(folder / guessed));
}

/// Starts writing each target in a child process of its own, and kills them all once each has begun; gives the names
/// of the files that they leave.
std::vector<std::string> WriteByKilledProcesses(const std::vector<fs::path>& targets) {
    std::vector<std::string> names;
    std::vector<pid_t> children;
    for (const fs::path& target : targets) {
        int ends[2];
        if (pipe(ends) != 0)
            break;
        const pid_t child = fork();
        if (child == 0) {
            const AtomicFile file(target);
            const std::string name = file.TemporaryPath().filename();
            if (write(ends[1], name.data(), name.size()) != std::ssize(name))
                _exit(1);
            pause();
        }
        close(ends[1]);
        std::string name(256, '\0');
        const ssize_t size = read(ends[0], name.data(), name.size());
        close(ends[0]);
        name.resize(static_cast<std::size_t>(std::max<ssize_t>(size, 0)));
        names.push_back(name);
        children.push_back(child);
    }
    for (const pid_t child : children) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return names;
}

/// Writes `target` in a child process, as the next run of a program would.
void WriteInNextProcess(const fs::path& target, std::string_view bytes) {
    const pid_t child = fork();
    if (child == 0) {
        WriteFileAtomically(target, bytes);
        _exit(0);
    }
    waitpid(child, nullptr, 0);
}

TEST(AtomicFile, TheNextProcessToWriteInAFolderRemovesWhatKilledWritersLeftAndNothingElse) {
    const test::TempFolder folder;
    const fs::path target = folder.Write("a.txt", "old");
    const AtomicFile alive(target);
    const std::vector<std::string> killed = WriteByKilledProcesses({target, target, folder / "b.txt"});
    // A number that a live process bears proves nothing: it may have been given again.
    const std::string withLiveNumber = fmt::format(".a.txt.{}-999999.tmp", getpid());
    folder.Write(withLiveNumber, "left");
    ASSERT_EQ(killed.size(), 3);
    for (const std::string& leftover : killed)
        ASSERT_TRUE(!leftover.empty() && fs::exists(folder / leftover)) << leftover;
    const std::vector<std::string> keptAsTheyAreNotOurs = {".a.txt.notes.tmp", ".a.txt.1-2.tmp.old", "a.txt.1-2.tmp",
                                                           ".a.txt.1-.tmp", "..1-2.tmp"};
    for (const std::string& name : keptAsTheyAreNotOurs)
        folder.Write(name, "theirs");
    fs::create_directory(folder / ".a.txt.3-4.tmp");

    WriteInNextProcess(target, "new");
    EXPECT_EQ(ReadFile(target), "new");
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path()))
        left.push_back(entry.path().filename());
    std::vector<std::string> expected = keptAsTheyAreNotOurs;
    expected.insert(expected.end(), {"a.txt", alive.TemporaryPath().filename(), ".a.txt.3-4.tmp"});
    EXPECT_THAT(left, testing::UnorderedElementsAreArray(expected));
}

// A process may end while a thread of its own writes a file, as the program ends when its display goes away while the
// session is written: what the writer shares with the rest of the process lives on until the process is gone.
TEST(AtomicFile, AThreadMayGoOnWritingWhileTheProcessEnds) {
    const test::TempFolder folder;
    EXPECT_EXIT(
        {
            std::thread([&folder] {
                for (int i = 0;; ++i) {
                    const fs::path each = folder / std::to_string(i);
                    fs::create_directory(each);
                    WriteFileAtomically(each / "a.txt", "text");
                }
            }).detach();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(AtomicFile, AFileThatCannotBeLockedIsStillWrittenWhole) {
    // As on a file system without locks, or one whose table of locks was full for a moment: where a writer cannot
    // lock its own file, the lock does not tell an abandoned one.
    for (const int times : {1, -1}) {
        const test::TempFolder folder;
        const fs::path target = folder.Write("a.txt", "old");
        {
            const test::FailingCall noLocks(test::SystemCall::Lock, ENOLCK, 1, times);
            WriteFileAtomically(target, "new");
        }
        EXPECT_EQ(ReadFile(target), "new") << times;
        EXPECT_EQ(CountEntries(folder.Path()), 1) << times;
    }
}

// A folder that cannot be synced after the rename leaves the new file in its place: the failure says it is there, and
// what a power loss may still do to it, rather than that it could not be written.
TEST(AtomicFile, AFolderThatCannotBeSyncedAfterTheRenameIsToldAsSuchWithTheNewFileInPlace) {
    const test::TempFolder folder;
    const fs::path target = folder.Write("a.txt", "old");
    AtomicFile file(target);
    file.Write("new");
    // The file's own sync comes first.
    const test::FailingCall failing(test::SystemCall::Sync, EIO, 2, 1);
    try {
        file.Commit();
        ADD_FAILURE() << "the save succeeded";
    } catch (const UnsyncedSave& failure) {
        EXPECT_EQ(failure.what(), target.string() + " is saved, but may not survive a power loss: its folder " +
                                      folder.Path().string() + " could not be synced: Input/output error");
    }
    EXPECT_TRUE(file.Replaced());
    EXPECT_EQ(ReadFile(target), "new");
}

/// Makes the folder and its mark in a child process, which is then killed.
void MarkByKilledProcess(const fs::path& folder) {
    fs::create_directory(folder);
    const pid_t child = fork();
    if (child == 0) {
        const OwnerMark mark(folder);
        raise(SIGKILL);
    }
    waitpid(child, nullptr, 0);
}

TEST(OwnerMark, OnlyFoldersWhoseOwnerHasEndedAreRemoved) {
    const test::TempFolder folder;
    MarkByKilledProcess(folder / "killed.part");
    // A number that a live process bears proves nothing: it may have been given again.
    MarkByKilledProcess(folder / fmt::format("killed.{}.part", getpid()));
    fs::create_directory(folder / "alive.part");
    const OwnerMark alive(folder / "alive.part");
    fs::create_directory(folder / "unmarked.part");
    MarkByKilledProcess(folder / "other");
    fs::create_directory_symlink(folder / "other", folder / "link.part");

    RemoveAbandonedFolders(folder.Path(), [](std::string_view name) { return name.ends_with(".part"); });
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path()))
        left.push_back(entry.path().filename());
    EXPECT_THAT(left, testing::UnorderedElementsAre("alive.part", "unmarked.part", "other", "link.part"));
}

/// The number of a process that has ended.
pid_t EndedProcess() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// A process killed after making its folder and before marking it, or after removing the mark and before the folder,
// leaves a folder without a mark, which only its maker could still mark.
TEST(ProcessFolder, ClearsTheUnmarkedFoldersOfEndedMakers) {
    const test::TempFolder folder;
    const pid_t ended = EndedProcess();
    const std::string unmarked = fmt::format(".run.{}.part", ended);
    const std::string halfMarked = fmt::format(".other.{}.part", ended);
    const std::string making = fmt::format(".run.{}.part", getppid());
    for (const std::string& name : {unmarked, halfMarked, making})
        fs::create_directory(folder / name);
    folder.Write(halfMarked + "/.owner.new", "");

    const ProcessFolder work(folder / "run", ".part");
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path()))
        left.push_back(entry.path().filename());
    EXPECT_THAT(left, testing::UnorderedElementsAre(making, work.Path().filename()));
}

// A damaged file that the next save would replace goes aside for rescuing by hand, and a second damage must not take
// what the first copy holds, also on a file system that cannot rename without replacing.
TEST(Files, EachDamagedFileIsKeptUnderANameOfItsOwn) {
    for (const bool canRefuseToReplace : {true, false}) {
        SCOPED_TRACE(canRefuseToReplace);
        const test::TempFolder folder;
        std::optional<test::FailingCall> failing;
        if (!canRefuseToReplace)
            failing.emplace(test::SystemCall::RenameWithoutReplacing, EINVAL);
        const fs::path session = folder / "ZARNMS.SPL";
        folder.Write("ZARNMS.SPL", "first");
        EXPECT_EQ(KeepDamaged(session), folder / "ZARNMS.SPL.damaged");
        fs::create_directory(session);
        EXPECT_EQ(KeepDamaged(session), folder / "ZARNMS.SPL.damaged.2") << "a folder in its place";
        EXPECT_EQ(KeepDamagedCopy(session, "third"), folder / "ZARNMS.SPL.damaged.3");
        EXPECT_EQ(TryReadFile(folder / "ZARNMS.SPL.damaged"), "first");
        EXPECT_TRUE(fs::is_directory(folder / "ZARNMS.SPL.damaged.2"));
        EXPECT_EQ(TryReadFile(folder / "ZARNMS.SPL.damaged.3"), "third");
        EXPECT_THROW(KeepDamaged(session), Error) << "it has gone";
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 3) << "nothing is left beside them";
    }
}

// A program that ends before it saves again, as a start that finds no libraries, finds the same damage each time.
TEST(Files, TheSameDamageIsKeptOnce) {
    const test::TempFolder folder;
    const fs::path profile = folder.Write("zarnms.INI", "cut");
    folder.Write("zarnms.INI.damaged", "earlier");
    const fs::path kept = folder / "zarnms.INI.damaged.2";
    for (int start = 0; start < 3; ++start)
        EXPECT_EQ(KeepDamagedCopy(profile, "cut"), kept);
    EXPECT_EQ(TryReadFile(kept), "cut");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 3);
}

TEST(Files, AFullDiskIsReportedAndLosesNothing) {
    const test::TempFolder folder;
    const fs::path target = folder.Write("a.txt", "old");
    EXPECT_EQ(WhyFolderCannotBeWritten(folder.Path()), std::nullopt);
    {
        const test::FullDisk full(8);
        EXPECT_THROW(WriteFileAtomically(target, "more than fits"), Error);
        EXPECT_THROW(AppendToFile(target, "more than fits"), Error);
        // Nor is a file left where there was none.
        EXPECT_THROW(AppendToFile(folder / "new.txt", "more than fits"), Error);
        EXPECT_EQ(WhyFolderCannotBeWritten(folder.Path()), std::generic_category().message(EFBIG));
    }
    EXPECT_EQ(WhyFolderCannotBeWritten(folder / "gone"), std::generic_category().message(ENOENT));
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(CountEntries(folder.Path()), 1);
}

TEST(Files, ACopyOfAFolderHoldsAllOfItAndAFailedOneTellsTheSystemsReason) {
    const test::TempFolder folder;
    const std::string large(200'000, 'x');
    folder.Write("from/a.txt", "one");
    folder.Write("from/deeper/b.db", large);
    CopyRecursively(folder / "from", folder / "to");
    EXPECT_EQ(ReadFile(folder / "to" / "a.txt"), "one");
    EXPECT_EQ(ReadFile(folder / "to" / "deeper" / "b.db"), large);

    const auto failsFor = [&](int code) {
        return testing::Throws<fs::filesystem_error>(
            testing::Property(&fs::filesystem_error::code, std::error_code(code, std::generic_category())));
    };
    EXPECT_THAT([&] { CopyRecursively(folder / "from" / "a.txt", folder / "to" / "a.txt"); }, failsFor(EEXIST));
    // What is copied is on disk when the copy returns, or the copy fails.
    for (const test::SystemCall call : {test::SystemCall::Sync, test::SystemCall::SyncFolder}) {
        const test::FailingCall failing(call, EIO);
        fs::remove_all(folder / "unsynced");
        EXPECT_THAT([&] { CopyRecursively(folder / "from", folder / "unsynced"); }, failsFor(EIO));
    }
    const test::FullDisk full(4096);
    EXPECT_THAT([&] { CopyRecursively(folder / "from", folder / "full"); }, failsFor(EFBIG));
}

// /dev/zero would fill the memory, and a pipe that nobody writes to would wait for ever.
TEST(Files, OnlyFilesAndFoldersAreRead) {
    ASSERT_THROW(ReadFile("/dev/null"), Error);
    const test::TempFolder folder;
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    EXPECT_THROW(ReadFile(folder / "pipe"), Error);
    EXPECT_THROW(ReadFile(folder.Path()), Error);
    EXPECT_EQ(ReadFile(folder.Write("empty", "")), "");
}

TEST(Files, NamesAreFoundInAnyCaseAndTheExactOneFirst) {
    const test::TempFolder folder;
    folder.Write("run.1.Tic", "");
    folder.Write("LIB", "");
    folder.Write("lib", "");
    EXPECT_EQ(FindIgnoringCase(folder.Path(), "run.1.TIC"), folder / "run.1.Tic");
    EXPECT_EQ(FindIgnoringCase(folder.Path(), "lib"), folder / "lib");
    EXPECT_EQ(FindIgnoringCase(folder / "absent", "lib"), std::nullopt);
}

TEST(Files, APlainNameCannotLeaveItsFolder) {
    for (const char* name : {"", ".", "..", "a/b", "..\\b"})
        EXPECT_FALSE(IsPlainFileName(name)) << name;
    EXPECT_TRUE(IsPlainFileName("my library..2"));
}

}  // namespace
}  // namespace zarnms
