// The real program, as a child process without a display.

#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <gmock/gmock.h>
#include <sys/resource.h>

#include <csignal>

#include "base/files.h"
#include "e2e/child_program.h"
#include "support/full_disk.h"
#include "support/qt/started_engine.h"

namespace zarnms::test {
namespace {

using testing::HasSubstr;

constexpr int patienceMs = 60'000;

class Program : public testing::Test {
protected:
    Program() {
        work.Write("zarnms.INI",
                   "[MAIN]\nLibrary Directory=" + work.Path().string() + "\n[Search Options]\nAutomatic=1\n");
    }

    /// -1 unless it ends by itself.
    static int ExitCode(QProcess& process) {
        process.waitForFinished(patienceMs);
        return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit
                   ? process.exitCode()
                   : -1;
    }

    int RunSecond(const QStringList& arguments) const {
        QProcess second;
        StartProgram(second, work, arguments);
        return ExitCode(second);
    }

    /// The content of a file, once the request has been taken and the file has appeared.
    std::string Await(const char* name) const {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !exists(work / "request.txt") && exists(work / name); }, patienceMs))
            << name;
        return TryReadFile(work / name).value_or("");
    }

    SampleLibraries work;
    QProcess first;
};

TEST_F(Program, SearchesUnattendedTakesOverRequestsAndSavesOnSigterm) {
    const fs::path followUp =
        work.Write("follow up", "#!/bin/sh\ncd \"${0%/*}\"; printf '%s|' \"$@\" > a; mv a arguments\n");
    fs::permissions(followUp, fs::perms::owner_all);
    work.Write("THIRDPARTY.MSD", '"' + followUp.string() + "\" -x\r\n");
    const fs::path file = LeaveRequest(work, unknownToluene);
    StartProgram(first, work, {"/PAR=2", "/MW=92"});
    EXPECT_EQ(Await("SRCREADY.TXT"), "1\r\n");
    EXPECT_THAT(Await("SRCRESLT.TXT"), HasSubstr("Toluene"));
    EXPECT_THAT(Await("MWReady.txt"), testing::StartsWith("MW=92\t"));
    fs::remove(work / "MWReady.txt");
    EXPECT_EQ(Await("arguments"), "-x|" + file.string() + "|");
    EXPECT_THAT(Await("zarnms/WIN.INI"), HasSubstr("WorkDir32=" + work.Path().string()));

    fs::remove(work / "THIRDPARTY.MSD");
    LeaveRequest(work, mainLibraryText);
    EXPECT_EQ(RunSecond({"/par=6", "/MW=106"}), 0);
    EXPECT_EQ(Await("SRCREADY.TXT"), "10\r\n");
    EXPECT_THAT(Await("ZARNLOG.TXT"), HasSubstr("Unknown: Caffeine"));
    EXPECT_EQ(Await("MWReady.txt"), "MW=106\t2\r\n");
    EXPECT_THAT(Await("MWResult.txt"), HasSubstr("p-Xylene\tC8H10"));

    first.terminate();
    EXPECT_EQ(ExitCode(first), 0) << first.readAllStandardError().constData();
    EXPECT_THAT(Await("ZARNMS.SPL"), HasSubstr("Chlorobenzene"));
    EXPECT_FALSE(exists(work / "zarnms.socket"));
}

TEST_F(Program, CrashLeavesABacktraceAndDoesNotBlockTheNextStart) {
    StartProgram(first, work, {"/MW=78"});
    Await("MWReady.txt");
    kill(static_cast<pid_t>(first.processId()), SIGSEGV);
    EXPECT_EQ(ExitCode(first), -1);
    // Not hanging in telling of the crash.
    EXPECT_EQ(first.state(), QProcess::NotRunning);
    EXPECT_EQ(first.exitStatus(), QProcess::CrashExit);
    EXPECT_THAT(first.readAllStandardError().toStdString(), HasSubstr("Error b"));
    EXPECT_THAT(Await("CrashDump.dmp"), HasSubstr("zarnms"));

    LeaveRequest(work, unknownToluene);
    StartProgram(first, work, {"/PAR=2"});
    EXPECT_EQ(Await("SRCREADY.TXT"), "1\r\n");
    kill(static_cast<pid_t>(first.processId()), SIGINT);
    EXPECT_EQ(ExitCode(first), 0);
}

// A run that is killed saves nothing at its end: what it imported reaches the disk soon after, for the next start.
TEST_F(Program, WhatARunImportedOutlivesAKill) {
    constexpr int writtenWithinMs = 10'000;
    const auto savedWithUnknown = [this] {
        return TryReadFile(work / "ZARNMS.SPL").value_or("").find("Unknown solvent") != std::string::npos;
    };
    LeaveRequest(work, unknownToluene);
    StartProgram(first, work, {"/PAR=2"});
    EXPECT_EQ(Await("SRCREADY.TXT"), "1\r\n");
    EXPECT_TRUE(QTest::qWaitFor(savedWithUnknown, writtenWithinMs));
    kill(static_cast<pid_t>(first.processId()), SIGKILL);
    EXPECT_EQ(ExitCode(first), -1);

    // The session that the next run saves at its end is the one that it brought back.
    StartProgram(first, work, {"/MW=78"});
    Await("MWReady.txt");
    first.terminate();
    EXPECT_EQ(ExitCode(first), 0) << first.readAllStandardError().constData();
    EXPECT_TRUE(savedWithUnknown());
}

// No dialog holds up an unattended start, but a library left out is told where its messages go, with what to do.
TEST_F(Program, ALibraryThatCannotBeUsedIsNamedToAnUnattendedStart) {
    fs::resize_file(work / "userlib" / "library.db", 1000);
    LeaveRequest(work, unknownToluene);
    StartProgram(first, work, {"/PAR=2"});
    EXPECT_EQ(Await("SRCREADY.TXT"), "1\r\n");
    first.terminate();
    EXPECT_EQ(ExitCode(first), 0);
    const std::string said = first.readAllStandardError().toStdString();
    EXPECT_THAT(said, HasSubstr("Library \"userlib\" cannot be used"));
    EXPECT_THAT(said, HasSubstr("restore it from a copy"));
}

// A signal while the start shows a box, the one that asks for the libraries' folder say, ends the program as a close
// does: no dialog or fatal message follows, a start that found its libraries saves what it holds, and the end is an
// orderly one.
TEST_F(Program, ASignalWhileTheStartShowsABoxEndsItAsAClose) {
    const std::string endOfProfile = "; end of zarnms settings";
    struct Case {
        const char* what;
        std::string profile;
        bool saves;
    };
    const Case cases[] = {
        {"no libraries", "[MAIN]\r\nLibrary Directory=" + (work / "nothing").string() + "\r\n", false},
        {"a damaged profile",
         "; zarnms settings\r\n[MAIN]\r\nLibrary Directory=" + work.Path().string() + "\r\n[Search", true},
    };
    fs::create_directory(work / "nothing");
    // The program says in its log of dialogs when one has come up and waits for an answer.
    qputenv("QT_LOGGING_RULES", "zarnms.dialogs.debug=true");
    const auto rules = qScopeGuard([] { qunsetenv("QT_LOGGING_RULES"); });
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        work.Write("zarnms.INI", test.profile);
        QProcess program;
        StartProgram(program, work, {}, {}, "minimal");
        std::string said;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                said += program.readAllStandardError().toStdString();
                return said.find("zarnms.dialogs: shown: ") != std::string::npos;
            },
            patienceMs))
            << said;
        kill(static_cast<pid_t>(program.processId()), SIGTERM);
        EXPECT_EQ(ExitCode(program), 0);
        said += program.readAllStandardError().toStdString();
        EXPECT_THAT(said, testing::Not(HasSubstr("fatal error"))) << said;
        const std::string profile = TryReadFile(work / "zarnms.INI").value_or("");
        EXPECT_EQ(profile.find(endOfProfile) != std::string::npos, test.saves) << profile;
    }
}

TEST_F(Program, ADisplayThatCannotBeReachedIsSaidSoAndLeavesNoBacktrace) {
    StartProgram(first, work, {}, ":65432");
    EXPECT_EQ(ExitCode(first), -1);
    EXPECT_EQ(first.state(), QProcess::NotRunning);
    EXPECT_THAT(first.readAllStandardError().toStdString(), HasSubstr("could not connect to display :65432"));
    EXPECT_FALSE(exists(work / "CrashDump.dmp"));
}

TEST_F(Program, ALockThatNamesNoOwnerDoesNotBlockTheStart) {
    work.Write("_ZarnMsPreventReentry_", "");
    StartProgram(first, work, {"/MW=78"});
    Await("MWReady.txt");
    first.terminate();
    EXPECT_EQ(ExitCode(first), 0);
}

TEST_F(Program, AHistoryThatCannotBeSavedIsReportedAndTheSessionSavedAllTheSame) {
    fs::create_directories(work / "Other.his" / "in the way");
    StartProgram(first, work, {"/MW=78"});
    Await("MWReady.txt");
    first.terminate();
    EXPECT_GT(ExitCode(first), 0);
    EXPECT_THAT(first.readAllStandardError().toStdString(), HasSubstr("Other.his"));
    EXPECT_TRUE(exists(work / "Library.his"));
    EXPECT_TRUE(exists(work / "ZARNMS.SPL"));
}

// As a shell's `ulimit -f` makes it: the system would end the program by SIGXFSZ in the middle of saving, without a
// word, where a full disk lets it tell what was not saved.
TEST_F(Program, SettingsBeyondTheFileSizeLimitAreReportedAsOnAFullDisk) {
    StartProgram(first, work, {"/MW=78"});
    Await("MWReady.txt");
    const rlimit tiny{.rlim_cur = 1024, .rlim_max = RLIM_INFINITY};
    ASSERT_EQ(prlimit(static_cast<pid_t>(first.processId()), RLIMIT_FSIZE, &tiny, nullptr), 0);
    first.terminate();
    EXPECT_EQ(ExitCode(first), 1);
    EXPECT_THAT(first.readAllStandardError().toStdString(), HasSubstr("File too large"));
}

TEST_F(Program, WithoutLibrariesOrADisplayItEndsWithAMessage) {
    work.Write("zarnms.INI", "[MAIN]\nLibrary Directory=" + (work / "sources").string() + "\n");
    StartProgram(first, work, {"/PAR=2"});
    EXPECT_GT(ExitCode(first), 0);
    EXPECT_THAT(first.readAllStandardError().toStdString(), HasSubstr("fatal error"));
}

}  // namespace
}  // namespace zarnms::test
