// The console programs that zarnms does not start itself, run as the built programs from a shell would run them.

#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <thread>

#include "base/files.h"
#include "base/process.h"
#include "engine/library/library.h"
#include "formats/run_end.h"
#include "support/full_disk.h"
#include "support/locations.h"
#include "support/run_files.h"
#include "support/sanitizers.h"
#include "support/temp_folder.h"

namespace zarnms {
namespace {

using testing::HasSubstr;

/// A console program, how it is called, and the exit code that the call must end with.
struct ProgramRun {
    const char* program;
    std::vector<std::string> arguments;
    int code;
};

class Programs : public testing::Test {
protected:
    int Run(const fs::path& program, const std::vector<std::string>& arguments) {
        fs::remove(folder / "output");
        const int code = ChildProcess(test::ProgramFolder() / program, arguments, folder / "output").Wait();
        output = ReadFile(folder / "output");
        return code;
    }

    test::TempFolder folder;
    std::string output;
};

TEST_F(Programs, MklibraryMakesALibraryOrSaysHowToCallIt) {
    const std::string spectra = folder.Write("in.msp",
                                             "Name: Ethanol\nNum Peaks: 1\n31 999\n\nName: Water\n"
                                             "Num Peaks: 1\n18 999\n");
    EXPECT_EQ(Run("mklibrary", {"--kind", "user", folder / "mine", spectra}), 0);
    EXPECT_THAT(output, HasSubstr("2 spectra written"));
    EXPECT_EQ(engine::Library(folder / "mine").Count(), 2);

    EXPECT_EQ(Run("mklibrary", {}), 2);
    EXPECT_THAT(output, HasSubstr("usage: mklibrary"));
}

// The program that started one keeps its error stream in a log, which a full disk leaves no room; the failure then
// ends with its exit code, which tells the caller what failed, and not with a crash while it is told.
TEST_F(Programs, AFailureThatCannotBeToldEndsWithItsCode) {
    const std::string missing = (folder / "missing").string();
    const ProgramRun cases[] = {
        {"RunDravo/cluster", {"/r:" + missing}, 8},
        {"RunKelpa/RunKelpa", {missing, missing, folder.Path().string()}, 5},
        {"Pelvorn/Pelvorn64", {}, 2},
        {"Pelvorn/hybrun", {}, 2},
        {"mklibrary", {}, 2},
        {"Fenwold", {"/nonsense"}, 2},
    };
    for (const auto& [program, arguments, code] : cases) {
        EXPECT_EQ(Run(program, arguments), code) << program;
        EXPECT_FALSE(output.empty()) << program;
        const test::FullDisk full(0);
        EXPECT_EQ(Run(program, arguments), code) << program;
    }
}

// Memory that runs out while a library is made is told, and the library is cleared away. Short of memory, the first
// exception through the C library's own code, as from the setting up of RDKit's tables on a formula, could not load
// what unwinds it, and the program was aborted with the library half-made in its hidden folder.
TEST_F(Programs, AWantOfMemoryIsToldAndLeavesNoHalfMadeLibrary) {
#ifdef ZARNMS_SANITIZER_ALLOCATOR
    GTEST_SKIP() << "the sanitizers map more than the limits leave a program to start with";
#endif
    SKIP_WITHOUT_REAL_DATA();
    for (int megabytes = 100; megabytes <= 160; megabytes += 20) {
        const int code = Run("/usr/bin/prlimit",
                             {fmt::format("--as={}", megabytes * 1'000'000), test::ProgramFolder() / "mklibrary",
                              "--kind", "tandem", folder / "msms", test::RealData("library/msms-reference.msp")});
        // On a machine that needs less, the library may be made.
        if (code == 0) {
            fs::remove_all(folder / "msms");
            continue;
        }
        EXPECT_EQ(code, 1) << megabytes << " MB: " << output;
        EXPECT_THAT(output, HasSubstr("mklibrary: there is not enough memory\n")) << megabytes << " MB";
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1) << "only the output";
    }
}

// The program that starts a companion program may be gone when it ends, and would alone have learned its exit code: so
// each records its end where it is asked to, with its own identity, since a later stage of a run writes the same file.
// Started from a console, none writes one.
TEST_F(Programs, CompanionProgramsRecordTheirEndWhereAsked) {
    const std::string missing = (folder / "missing").string();
    const fs::path record = folder / "run.end";
    const ProgramRun cases[] = {
        {"RunDravo/cluster", {"/r:" + missing}, 8},
        {"RunDravo/RunDravo", {missing, "/o:" + folder.Path().string()}, 3},
        {"RunDravo/RunDravo", {"--help"}, 0},
        {"RunKelpa/RunKelpa", {missing, missing, folder.Path().string()}, 5},
        {"Pelvorn/hybrun", {}, 2},
    };
    for (const auto& [program, arguments, code] : cases) {
        SCOPED_TRACE(program);
        fs::remove(record);
        ChildProcess run(test::ProgramFolder() / program, arguments, folder / "output", {},
                         ChildLifetime::EndsWithThisProcess,
                         std::vector<std::string>{"ZARNMS_END_RECORD=" + record.string()});
        const std::string identity = ProcessIdentity(run.Id());
        EXPECT_EQ(run.Wait(), code);
        const std::optional<formats::RecordedEnd> end = formats::ReadEnd(record);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->exitCode, code);
        EXPECT_EQ(end->process, identity);

        fs::remove(record);
        EXPECT_EQ(Run(program, arguments), code);
        EXPECT_FALSE(fs::exists(record)) << "asked for by nobody";
    }
}

// A signal stops a batch search after the spectra at hand: the table it was writing is cleared away, not left hidden
// beside the target, and the user is told that the table there is still the old one.
TEST_F(Programs, Pelvorn64StoppedBySignalLeavesTheOldTableAndSaysSo) {
    const std::string reference = folder.Write("ref.msp", "Name: Ethanol\nNum Peaks: 2\n31 999\n45 500\n\n");
    ASSERT_EQ(Run("mklibrary", {"--kind", "main", folder / "mainlib", reference}), 0) << output;
    std::string spectra;
    for (int i = 0; i < 400'000; ++i)
        spectra += fmt::format("Name: u{}\nNum Peaks: 2\n31 999\n{} 300\n\n", i, 40 + i % 100);
    const fs::path in = folder.Write("in.msp", spectra);
    const fs::path table = folder.Write("hits.tsv", "old\n");
    fs::remove(folder / "output");
    ChildProcess search(test::ProgramFolder() / "Pelvorn/Pelvorn64",
                        std::vector<std::string>{"I", "/MAIN", (folder / "mainlib").string(), "/INP", in.string(),
                                                 "/OUTTAB", table.string()},
                        folder / "output");
    const auto writing = [&] {
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            if (entry.path().filename().string().starts_with(".hits.tsv"))
                return true;
        }
        return false;
    };
    while (!writing() && !search.TryWait())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(search.Id(), SIGTERM);
    EXPECT_EQ(search.Wait(), 1);
    EXPECT_THAT(ReadFile(folder / "output"), HasSubstr("no table was written, " + table.string() + " is as it was"));
    EXPECT_EQ(ReadFile(table), "old\n");
    EXPECT_FALSE(writing());
}

// A user who pipes a program's words into a pager or `head`, and quits it, leaves the program a pipe that nobody reads:
// the results are files, and the job goes on to them and its own exit code, with nothing more to say.
TEST_F(Programs, APipeThatNobodyReadsLeavesThemToTheirWorkAndTheirExitCode) {
    const auto intoClosedPipe = [](const fs::path& program, std::vector<std::string> arguments) {
        std::array<int, 2> pipeEnds{};
        EXPECT_EQ(pipe(pipeEnds.data()), 0);
        close(pipeEnds[0]);
        arguments.insert(arguments.begin(), program.string());
        std::vector<char*> words;
        for (std::string& argument : arguments)
            words.push_back(argument.data());
        words.push_back(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            std::signal(SIGPIPE, SIG_DFL);
            dup2(pipeEnds[1], STDOUT_FILENO);
            execv(words[0], words.data());
            _exit(127);
        }
        close(pipeEnds[1]);
        int status = 0;
        waitpid(child, &status, 0);
        return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    };
    const std::string spectra = folder.Write("in.msp", "Name: Ethanol\nNum Peaks: 2\n31 999\n45 500\n\n");
    EXPECT_EQ(intoClosedPipe(test::ProgramFolder() / "mklibrary", {"--kind", "main", folder / "mainlib", spectra}), 0);
    EXPECT_EQ(engine::Library(folder / "mainlib").Count(), 1);
    const fs::path table = folder / "hits.tsv";
    EXPECT_EQ(intoClosedPipe(test::ProgramFolder() / "Pelvorn/Pelvorn64",
                             {"I", "/MAIN", (folder / "mainlib").string(), "/INP", spectra, "/OUTTAB", table.string()}),
              0);
    EXPECT_THAT(ReadFile(table), HasSubstr("Ethanol"));
    EXPECT_EQ(intoClosedPipe(test::ProgramFolder() / "RunDravo/RunDravo", {(folder / "missing.cdf").string()}), 3);
}

TEST_F(Programs, MzmlscanRewritesTheAccessionsOfAFile) {
    const std::string group =
        "<referenceableParamGroup id=\"g\"><cvParam accession=\"{}\" unitAccession=\"MS:7\"/>"
        "</referenceableParamGroup>";
    const fs::path in = folder.Write("in.mzML", fmt::format(fmt::runtime(group), "MS:1"));
    EXPECT_EQ(Run("mzmlscan", {"/i:" + in.string(), "/o:" + (folder / "out.mzML").string()}), 0);
    EXPECT_EQ(ReadFile(folder / "out.mzML"), fmt::format(fmt::runtime(group), "MS:1002523"));
    EXPECT_EQ(Run("mzmlscan", {}), 1);
    EXPECT_THAT(output, HasSubstr("Parameters: /i:"));
}

// A shell's `ulimit -f` gives the programs a file too large for its disk: the system would end them by SIGXFSZ before
// they could say why, leaving a half-written file behind.
TEST_F(Programs, AFileBeyondTheSizeLimitIsReportedAsItIsOnAFullDisk) {
    const std::string group =
        "<referenceableParamGroup id=\"g\"><cvParam accession=\"MS:1\"/></referenceableParamGroup>";
    const fs::path in = folder.Write("in.mzML", group + std::string(20'000, ' '));
    const fs::path out = folder / "out.mzML";
    fs::remove(folder / "output");
    // The limit holds for the program alone, and the signal is as a shell leaves it.
    const int code =
        ChildProcess("prlimit",
                     std::vector<std::string>{"--fsize=8192", (test::ProgramFolder() / "mzmlscan").string(),
                                              "/i:" + in.string(), "/o:" + out.string()},
                     folder / "output")
            .Wait();
    EXPECT_EQ(code, 9);
    EXPECT_THAT(ReadFile(folder / "output"), HasSubstr("File too large"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 2) << "only the input and the output";
}

TEST_F(Programs, HighDpiFindsNoWindowsAndChangesNothing) {
    const fs::path program = folder.Write("zarnms.exe", "");
    EXPECT_EQ(Run("zarnms.HighDpi", {program.string()}), 2);
    EXPECT_THAT(output, HasSubstr("failed to obtain Windows version"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 2) << "only the program and the output";
}

TEST_F(Programs, SorbixRefusesWrongArgumentsAndShowsARun) {
    EXPECT_EQ(Run("RunKelpa/Sorbix", {"run.mzML"}), 1);
    EXPECT_THAT(output, HasSubstr("usage: Sorbix"));

    std::vector<formats::Scan> scans;
    for (int number = 1; number <= 20; ++number) {
        const bool tandem = number % 4 == 0;
        scans.push_back({.number = number,
                         .msLevel = tandem ? 2 : 1,
                         .retentionTime = 0.1 * number,
                         .polarity = formats::Polarity::Positive,
                         .precursorMz = tandem ? 195.0877 : 0,
                         .mz = {138.0662, 195.0877},
                         .intensities = {500, 100.0 * number}});
    }
    const std::string run = folder.Write("run.mzML", test::ToMzMl(scans));
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ChildProcess window(test::ProgramFolder() / "RunKelpa/Sorbix", std::vector<std::string>{run, "8|12"},
                        folder / "output");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(window.TryWait(), std::nullopt) << ReadFile(folder / "output");
}

}  // namespace
}  // namespace zarnms
