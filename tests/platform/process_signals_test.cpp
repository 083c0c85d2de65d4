#include "platform/process_signals.h"

#include <QObject>
#include <QTest>
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

#include "base/files.h"
#include "support/temp_folder.h"

namespace zarnms {
namespace {

using testing::HasSubstr;

struct Crash {
    int status = 0;
    std::string told;
    std::string dump;
};

/// Crashes a child process that works in `folder`, while another of its threads holds the lock of standard error, as
/// any thread that writes there may at that moment. Gives what the child wrote to standard error.
Crash CrashWhileStandardErrorIsHeld(const test::TempFolder& folder, void (*showError)(int)) {
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], STDERR_FILENO);
        close(ends[0]);
        close(ends[1]);
        if (chdir(folder.Path().c_str()) != 0)
            _exit(1);
        InstallCrashDumpFilter(showError);
        std::atomic<bool> held = false;
        std::thread holder([&held] {
            flockfile(stderr);
            held = true;
            pause();
        });
        while (!held)
            std::this_thread::yield();
        raise(SIGSEGV);
        _exit(1);
    }
    close(ends[1]);
    std::string told;
    char block[256];
    for (ssize_t size = 0; (size = read(ends[0], block, sizeof block)) > 0;)
        told.append(block, static_cast<std::size_t>(size));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return {status, told, TryReadFile(folder / "CrashDump.dmp").value_or("")};
}

void TellsUser(int) {
    constexpr std::string_view text = "shown\n";
    if (write(STDERR_FILENO, text.data(), text.size()) < 0)
        _exit(1);
}

TEST(CrashDumpFilter, TellsOfACrashWithoutStandardIoAndEndsTheProcessByItsSignal) {
    const struct {
        void (*showError)(int);
        const char* told;
    } cases[] = {
        {nullptr, "Error b\n"},
        {TellsUser, "Error b\nshown\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        const test::TempFolder folder;
        const Crash crash = CrashWhileStandardErrorIsHeld(folder, c.showError);
        EXPECT_TRUE(WIFSIGNALED(crash.status) && WTERMSIG(crash.status) == SIGSEGV) << crash.status;
        EXPECT_EQ(crash.told, c.told);
        EXPECT_THAT(crash.dump, HasSubstr("platform_tests"));
    }
}

// A script that starts the program in the background, or `nohup`, has it ignore SIGINT: a Ctrl+C in that terminal,
// meant for what runs there now, must not close it. SIGTERM, which it was not made to ignore, still asks it to close.
TEST(TerminationSignals, LeaveIgnoredWhatTheProgramWasStartedToIgnore) {
    const auto previous = std::signal(SIGINT, SIG_IGN);
    {
        QObject owner;
        int requests = 0;
        CatchTerminationSignals(owner, [&requests] { ++requests; });
        raise(SIGINT);
        EXPECT_FALSE(IsTerminationRequested());
        raise(SIGTERM);
        EXPECT_TRUE(IsTerminationRequested());
        EXPECT_TRUE(QTest::qWaitFor([&requests] { return requests == 1; }));
        ForgetTerminationRequest();
    }
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, previous);
}

}  // namespace
}  // namespace zarnms
