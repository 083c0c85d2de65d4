#include "base/process.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>
#include <string>

#include "base/error.h"
#include "base/files.h"
#include "support/temp_folder.h"

namespace zarnms {
namespace {

using Arguments = std::vector<std::string>;

TEST(ChildProcess, PassesArgumentsUnchangedAndReportsTheExitCode) {
    const test::TempFolder folder;
    ChildProcess child("sh", Arguments{"-c", "printf %s \"$0\"; exit 7", "a \"b\"; $c"}, folder / "log");
    EXPECT_EQ(child.Wait(), 7);
    EXPECT_EQ(ReadFile(folder / "log"), "a \"b\"; $c");
}

TEST(ChildProcess, CanBeStoppedAndFailsForAMissingProgram) {
    ChildProcess child("sleep", Arguments{"600"});
    child.Stop();
    EXPECT_EQ(child.Wait(), 128 + SIGKILL);
    EXPECT_THROW(ChildProcess("/no/such/program", {}), Error);
}

TEST(ChildProcess, TellsWhatKeptItFromStarting) {
    const test::TempFolder folder;
    const struct {
        const char* program;
        std::filesystem::path log;
        std::filesystem::path workingFolder;
    } cases[] = {
        {"no-such-program-along-the-path", {}, {}},
        {"/no/such/program", {}, {}},
        {"true", folder / "missing" / "log", {}},
        {"true", {}, folder / "missing"},
    };
    for (const auto& [program, log, workingFolder] : cases) {
        try {
            ChildProcess(program, {}, log, workingFolder).Wait();
            ADD_FAILURE() << program << " started";
        } catch (const Error& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr("No such file or directory")) << program;
        }
    }
}

/// Starts `sleep` in a process of its own, and kills that process with SIGKILL, which leaves it no time to stop its
/// child. Gives how the child ended once this test has stopped what still runs.
int EndOfOrphan(ChildLifetime lifetime) {
    // The orphan becomes this process's child, so that its end can be seen.
    EXPECT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    std::array<int, 2> channel{};
    EXPECT_EQ(pipe(channel.data()), 0);
    const pid_t parent = fork();
    if (parent == 0) {
        ChildProcess child("sleep", Arguments{"600"}, {}, {}, lifetime);
        const pid_t id = child.Id();
        static_cast<void>(write(channel[1], &id, sizeof id));
        pause();
        _exit(0);
    }
    pid_t orphan = 0;
    EXPECT_EQ(read(channel[0], &orphan, sizeof orphan), sizeof orphan);
    close(channel[0]);
    close(channel[1]);
    kill(parent, SIGKILL);
    waitpid(parent, nullptr, 0);
    // The system sends a death signal before the parent can be reaped, and a signal that ends a process sets its exit
    // status when it is sent, so this one says only whether the child was still left to be stopped.
    kill(orphan, SIGKILL);
    int status = 0;
    EXPECT_EQ(waitpid(orphan, &status, 0), orphan);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

TEST(ChildProcess, EndsWithAParentKilledBySigkillUnlessItMayOutliveIt) {
    const struct {
        ChildLifetime lifetime;
        int endedBy;
    } cases[] = {
        {ChildLifetime::EndsWithThisProcess, SIGTERM},
        {ChildLifetime::MayOutliveThisProcess, SIGKILL},
    };
    for (const auto& [lifetime, endedBy] : cases)
        EXPECT_EQ(EndOfOrphan(lifetime), endedBy) << strsignal(endedBy);
}

// The terminal from which the program was started sends a Ctrl+C or a hang-up to the program's whole process group, and
// a run that is to outlive the program must be outside it.
TEST(ChildProcess, ThatMayOutliveThisProcessIsOutsideItsProcessGroup) {
    ChildProcess outliving("sleep", Arguments{"600"}, {}, {}, ChildLifetime::MayOutliveThisProcess);
    ChildProcess ending("sleep", Arguments{"600"});
    EXPECT_EQ(getpgid(outliving.Id()), outliving.Id());
    EXPECT_EQ(getpgid(ending.Id()), getpgrp());
}

TEST(ChildProcess, IsKnownByItsIdentityUntilItHasEnded) {
    ChildProcess child("sleep", Arguments{"600"});
    const std::string identity = ProcessIdentity(child.Id());
    EXPECT_TRUE(IsRunning(identity)) << identity;
    EXPECT_FALSE(HasStoppedExecuting(identity));
    // The same id with another start is another process.
    EXPECT_FALSE(IsRunning(std::to_string(child.Id()) + " 1"));
    kill(child.Id(), SIGKILL);
    EXPECT_TRUE(IsRunning(identity)) << "ended, but its end not yet seen";
    // It executes no more as soon as it has ended, which its parent may never see.
    for (int tries = 0; tries < 500 && !HasStoppedExecuting(identity); ++tries)
        usleep(10'000);
    EXPECT_TRUE(HasStoppedExecuting(identity));
    EXPECT_TRUE(IsRunning(identity));
    child.Wait();
    EXPECT_FALSE(IsRunning(identity));
    EXPECT_TRUE(HasStoppedExecuting(identity));
    EXPECT_TRUE(ProcessIdentity(child.Id()).empty());
    EXPECT_FALSE(IsRunning(""));

    // A process whose parent does not reap it has ended all the same for anybody else.
    std::array<int, 2> channel{};
    ASSERT_EQ(pipe(channel.data()), 0);
    const pid_t parent = fork();
    if (parent == 0) {
        ChildProcess unreaped("sleep", Arguments{"600"});
        const std::string named = ProcessIdentity(unreaped.Id());
        kill(unreaped.Id(), SIGKILL);
        siginfo_t ended{};
        waitid(P_PID, static_cast<id_t>(unreaped.Id()), &ended, WEXITED | WNOWAIT);
        static_cast<void>(write(channel[1], named.data(), named.size()));
        pause();
        _exit(0);
    }
    close(channel[1]);
    std::array<char, 200> named{};
    const ssize_t size = read(channel[0], named.data(), named.size());
    close(channel[0]);
    ASSERT_GT(size, 0);
    EXPECT_FALSE(IsRunning(std::string_view(named.data(), static_cast<std::size_t>(size))));
    kill(parent, SIGKILL);
    waitpid(parent, nullptr, 0);
}

// A program that `nohup` or a shell's background job started ignoring SIGHUP or SIGINT goes on as its user asked, and
// stops at the signals that it was not made to ignore.
TEST(EndRequests, LeaveIgnoredWhatTheProgramWasStartedToIgnore) {
    const auto previous = std::signal(SIGHUP, SIG_IGN);
    {
        const EndRequests requests;
        raise(SIGHUP);
        EXPECT_NO_THROW(EndRequests::Check());
        raise(SIGTERM);
        EXPECT_THROW(EndRequests::Check(), Interrupted);
    }
    EXPECT_EQ(std::signal(SIGHUP, previous), SIG_IGN);

    // Once asked to stop, a program cannot be set back: it runs in a process of its own.
    const pid_t stopping = fork();
    if (stopping == 0) {
        std::signal(SIGINT, SIG_IGN);
        StopCleanlyAtFirstSignal("test");
        raise(SIGINT);
        if (IsAskedToStop())
            _exit(3);
        raise(SIGTERM);
        _exit(IsAskedToStop() ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(stopping, &status, 0), stopping);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: taken over SIGINT; 1: SIGTERM taken for a second signal";
}

}  // namespace
}  // namespace zarnms
