/*
 * Runs the programs RunDravo and cluster as child processes on a simulated run and checks their
 * exit codes, what they print and the files that they leave. The fixture writes the run, an empty
 * results folder and a search script that prints its arguments and ends with 42; each call of Run
 * replaces `output` with the text of that one process. RunDravo is mostly judged by its standard
 * output, cluster also by its log. Several tests make or plant earlier results first, to see
 * whether a run that fails leaves them alone.
 */
#include <gmock/gmock.h>
#include <signal.h>

#include <csignal>
#include <map>

#include "base/command_line.h"
#include "base/files.h"
#include "base/numbers.h"
#include "base/process.h"
#include "base/text.h"
#include "formats/elu.h"
#include "formats/spectrum_file.h"
#include "formats/tic.h"
#include "support/full_disk.h"
#include "support/locations.h"
#include "support/run_files.h"
#include "support/sanitizers.h"
#include "support/simulated_alkanes.h"
#include "support/temp_folder.h"

namespace zarnms {
namespace {

using Arguments = std::vector<std::string>;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;
using testing::StartsWith;

/// A run of decane to tridecane, with a trace of another compound half way between the first two.
class DeconvolutionTool : public testing::Test {
protected:
    DeconvolutionTool() {
        // The alkanes have their apexes at scans 50, 110, 170 and 230, and this trace has its own
        // at 80. Half way from decane (1000) to undecane (1100) gives it the retention index 1000
        // + 100 * 30 / 60 = 1050, which the calibration test expects.
        run.elutions = {{{{91.0542, 999}, {92.0621, 600}, {65.0386, 100}}, 80, 3000}};
        for (int carbons = 10; carbons <= 13; ++carbons)
            run.elutions.push_back(test::Alkane(carbons, 50 + 60 * (carbons - 10)));
        data = folder.Write("a \"run\".1.cdf", test::ToNetCdf(run.Scans()));
        fs::create_directory(results);
        // The script was written while the members were initialized, before this body runs; it
        // still needs the right to be executed.
        fs::permissions(search, fs::perms::owner_all);
    }

    /// With its output and errors in `output`.
    int Run(const char* program, const Arguments& arguments) {
        // An absolute `program` replaces the path before it, as the slash of a filesystem path
        // does. So "cluster" is taken from the RunDravo folder, while /bin/sh and /usr/bin/prlimit
        // are run from where they are.
        return Run(test::ProgramFolder() / "RunDravo" / program, arguments);
    }

    /// RunDravo says everything on its standard output, since that is all that a caller may keep.
    int RunDravo(const Arguments& arguments) {
        // With -c, the shell takes the argument after the command text as $0, here the program,
        // and the rest as "$@", so quotes and spaces in the paths need no escaping. exec puts the
        // program in the shell's place, and its exit code comes back unchanged.
        Arguments discardingErrors{"-c", "exec \"$0\" \"$@\" 2>/dev/null", test::ProgramFolder() / "RunDravo/RunDravo"};
        discardingErrors.insert(discardingErrors.end(), arguments.begin(), arguments.end());
        return Run("/bin/sh", discardingErrors);
    }

    /// A folder that the search takes for a library.
    std::string Library(const std::string& name) const {
        // The file library.kind makes the folder count as a library: a folder without it is
        // refused with "is not a library" in the test of the exit codes.
        return folder.Write(name + "/library.kind", "user\r\n").parent_path().string();
    }

    // Results carry the run's name without its last extension, so `a "run".1.cdf` gives `a
    // "run".1.ELU`. A test that changes `data` keeps this stem if it wants to use Result().
    std::string Result(const std::string& extension) const { return results + "/a \"run\".1" + extension; }
    std::vector<formats::Spectrum> Components() const { return formats::ReadSpectra(Result(".ELU")); }
    std::vector<fs::directory_entry> ResultFiles() const { return {fs::directory_iterator(results), {}}; }

    // Stays the first member: the paths and the script below are made from it during
    // initialization, and it is destroyed after them.
    test::TempFolder folder;
    test::SimulatedRun run{.scanCount = 300, .mzErrorPpm = 2};
    std::string data;
    const std::string results = folder / "my results";
    const std::string calibration = folder / "ladder.CAL";
    /// Shows its arguments, and fails.
    const std::string search = folder.Write("search", "#!/bin/sh\nprintf '%s|' \"$@\"\nexit 42\n");
    std::string output;

private:
    int Run(const fs::path& program, const Arguments& arguments) {
        // Removing the file first keeps the text of an earlier process out of this one's output.
        fs::remove(folder / "output");
        const int code = ChildProcess(program, arguments, folder / "output").Wait();
        output = ReadFile(folder / "output");
        return code;
    }
};

using RunDravoTest = DeconvolutionTool;
using ClusterTest = DeconvolutionTool;

TEST_F(RunDravoTest, CalibratesAndThenGivesRetentionIndexes) {
    ASSERT_EQ(RunDravo({data, "/c:" + calibration, "/cc:1", "/sd:0"}), 0) << output;
    EXPECT_EQ(output, " done\n'");
    // The planted table belongs to components that the next run replaces, so it has to be gone
    // afterwards. That run names a search program but no library, and so makes no search: the
    // script would have printed its arguments and ended with 42 instead of 0.
    folder.Write(Result(".tsv"), "hits of an earlier run");
    ASSERT_EQ(RunDravo({data, "/c:" + calibration, "/o:" + results, "/sd:0", "/s:" + search}), 0);
    EXPECT_EQ(output, "Running deconvolution..done\n");

    // Four alkanes and the trace, in the order in which they elute, which puts the trace at index
    // 1.
    ASSERT_THAT(Components(), SizeIs(5));
    EXPECT_EQ(formats::ParseComponentDescription(Components()[1].name).retentionIndex, 1050);
    EXPECT_THAT(Lines(ReadFile(Result(".TIC"))), SizeIs(301));
    // The report counts components and scans from one: the trace is number 2, and its apex at scan
    // 80 appears as 81.
    EXPECT_THAT(ReadFile(Result(".FIN")), HasSubstr("\r\n2\t81\t"));
    EXPECT_FALSE(fs::exists(Result(".tsv")));
}

TEST_F(RunDravoTest, HandsEveryLibraryAndPathToTheSearchUnharmed) {
    // The last folder of a path decides how a library is handed on: a/mainlib goes to /MAIN and
    // a/replib to /REPL, the latter even with a slash at its end. mainlib/user goes to /LIB,
    // although a folder above it is called mainlib.
    const std::string main = Library("a/mainlib");
    const std::string user = Library("mainlib/user");
    const std::string replicates = Library("a/replib") + "/";
    const std::string root = folder.Write("my libs/dbs.txt", "").parent_path().string();
    EXPECT_EQ(RunDravo({data, "/o:" + results, "/s:" + search, "/ro:" + root, "/mz:35", "/l:" + main, "/l:" + user,
                        "/l:" + replicates}),
              42);
    // The script ends each argument with a bar, so a path broken at a space or a quote would show
    // as two pieces. The text is cut before RunDravo's own closing line. The lower limit from
    // /mz:35 arrives as "/MzLimits|35|-1", and the script's exit code 42 becomes RunDravo's own.
    EXPECT_EQ(output.substr(0, output.find("\nRunDravo: search ended with exit code 42: ")),
              "Running deconvolution..done\nIdv|/RI|sat15rVW|/UseUncPeaks|/UseMatchUncPeaks|/Prob25|/HITS|1|/MinMF|1|"
              "/OutIK|/OutMaxScore|/OutOtherDbs|/OutZARNrn|/CpdFromIK1|/COL|xs|/MzLimits|35|-1|/OutSpecNum|1|"
              "/OutChemForm|/OutNumMP|/UseLibAlias|/LibInMem|/ROOT|" +
                  root + "|/MAIN|" + main + "|/LIB|" + user + "|/REPL|" + replicates + "|/INP|" + Result(".ELU") +
                  "|/OUTTAB|" + Result(".tsv") + "|");
}

TEST_F(RunDravoTest, ASignalToEndStopsTheSearch) {
    const std::string searches = folder / "searches";
    // The search asks RunDravo to end, which it would otherwise outlive.
    const std::string stopping = folder.Write(
        "stopping",
        fmt::format("#!/bin/sh\necho $$ >{}\nkill -TERM $PPID\nexec sleep 60\n", test::ShellQuoted(searches)));
    fs::permissions(stopping, fs::perms::owner_all);
    // The expected code follows the shell's convention for an end by a signal, 128 plus its
    // number: 128 + 15 = 143.
    EXPECT_EQ(RunDravo({data, "/o:" + results, "/s:" + stopping, "/ro:/", "/l:" + Library("x")}), 128 + SIGTERM);
    EXPECT_THAT(output, HasSubstr("ended by signal 15 (Terminated); the search is stopped"));
    // The script noted its process id before exec, which keeps that id for the sleep. Signal 0
    // sends nothing and asks only whether the process exists, so a result other than 0 means that
    // it is gone well before its 60 seconds are over.
    EXPECT_NE(kill(ParseNumber<pid_t>(Trim(ReadFile(searches))).value(), 0), 0) << "the search still runs";
}

// What the search says when it fails, such as that it found no room for its table, ends the log as the reason: the
// exit code alone would leave the user guessing.
TEST_F(DeconvolutionTool, ASearchThatFailsIsToldWithItsReason) {
    const std::string failing =
        folder.Write("failing", "#!/bin/sh\necho 'failing: cannot write t.tsv: No space left on device' >&2\nexit 1\n");
    fs::permissions(failing, fs::perms::owner_all);
    // The script begins its message with its own name, which is not said again after the exit
    // code.
    const std::string why = "failing ended with exit code 1: cannot write t.tsv: No space left on device";
    const std::string library = Library("x");
    EXPECT_EQ(RunDravo({data, "/o:" + results, "/s:" + failing, "/ro:/", "/l:" + library}), 1);
    EXPECT_THAT(output, EndsWith("RunDravo: " + why + "\n"));
    // RunDravo passes on the search's own exit code, here 1, while cluster has the code 7 for a
    // failed search whatever the search returned: the fixture's script, which ends with 42, gives
    // 7 as well.
    EXPECT_EQ(Run("cluster", {"/r:" + data, "/o:" + results, "/s:" + failing, "/root:/", "/l:" + library}), 7);
    EXPECT_THAT(ReadFile(Result(".log")), HasSubstr("Error: " + why + "\r\n"));
}

TEST_F(RunDravoTest, TakesItsSettingsFromTheOptionsOrElseFromAParameterFile) {
    // Resolution stands in a section that does not count, so the report has to show the default of
    // 1 and not 0. The last case also gives /w:9, but with a parameter file the width stays at its
    // default of 12.
    const std::string file = folder.Write("p.ini", "[Other]\nResolution=0\n[ON-SITE PARMS]\nSensitivity = 60\n");
    const auto packed = "/p:" + std::to_string(0x00'07'02'00);
    // Options outside their range do not stop the run: a scan direction of 5 or -2 becomes -1, and
    // 11 or 0 combined scans become 1. In the third case, 4294967300 is 2^32 + 4, so its low 32
    // bits alone would be a valid width of 4; the report has to show 255, the largest width.
    // Likewise 4294967297 and 4294967298 would be cut down to 1 and 2, which are valid too.
    for (const auto& [options, settings] : std::vector<std::pair<Arguments, std::string>>{
             {{"/sd:5", "/cs:11"},
              "12, adjacent subtraction 1, resolution 1, sensitivity 10, shape 1, scan direction -1, combined scans 1"},
             {{"/w:-1", "/p:-1", "/sd:-2", "/cs:0"},
              "12, adjacent subtraction 1, resolution 1, sensitivity 10, shape 1, scan direction -1, combined scans 1"},
             // Beyond an int, a number is as large as an int can be, not what its lowest bits say.
             {{"/w:4294967300", "/sd:4294967297", "/cs:4294967298"},
              "255, adjacent subtraction 1, resolution 1, sensitivity 10, shape 1, scan direction -1, combined scans "
              "1"},
             {{"/w:9", packed, "/sd:1", "/cs:3"},
              "9, adjacent subtraction 0, resolution 2, sensitivity 1, shape 0, scan direction 0, combined scans 3"},
             {{"/w:9", "/c:none", "/i:" + file}, "12, adjacent subtraction 1, resolution 1, sensitivity 60"}}) {
        Arguments arguments{data, "/o:" + results};
        arguments.insert(arguments.end(), options.begin(), options.end());
        ASSERT_EQ(RunDravo(arguments), 0) << output;
        EXPECT_THAT(ReadFile(Result(".FIN")), HasSubstr(">Width " + settings));
    }
}

TEST_F(RunDravoTest, RefusesAParameterFileWhoseSettingIsOutsideItsRange) {
    const auto runWith = [&](const std::string& parameters) {
        return RunDravo(
            {data, "/o:" + results, "/i:" + folder.Write("p.ini", "[ON-SITE PARMS]\n" + parameters).string()});
    };
    // In a parameter file, a value outside its range ends the run with code 3 and no results,
    // where the matching option would fall back: ScanDirection=5 is refused here, while /sd:5
    // above gives -1.
    for (const auto& [parameter, refusal] : std::vector<std::pair<std::string, std::string>>{
             {"ComponentWidth=3", "ComponentWidth is 3, which is not from 4 to 255"},
             {"AdjacentSubtraction=3", "AdjacentSubtraction is 3, which is not from 0 to 2"},
             {"Resolution=-1", "Resolution is -1, which is not from 0 to 2"},
             {"Sensitivity=0", "Sensitivity is 0, which is not from 1 to 180"},
             {"ShapeRequirements=3", "ShapeRequirements is 3, which is not from 0 to 2"},
             {"ScanDirection=5", "ScanDirection is 5, which is not from -1 to 1"},
             {"CombinedScans=0", "CombinedScans is 0, which is not from 1 to 10"},
             {"CombinedScans=11", "CombinedScans is 11, which is not from 1 to 10"}}) {
        EXPECT_EQ(runWith(parameter), 3) << parameter;
        EXPECT_EQ(output, "Running deconvolution..err\nRunDravo: The parameter " + refusal + "\n");
        EXPECT_THAT(ResultFiles(), IsEmpty()) << parameter;
    }
    // Each of the seven settings stands at one end of its range, which shows that the limits
    // themselves are allowed.
    ASSERT_EQ(runWith("ComponentWidth=4\nAdjacentSubtraction=2\nResolution=0\nSensitivity=180\nShapeRequirements=2\n"
                      "ScanDirection=-1\nCombinedScans=10\n"),
              0)
        << output;
    EXPECT_THAT(ReadFile(Result(".FIN")), HasSubstr(">Width 4, adjacent subtraction 2, resolution 0, sensitivity 180, "
                                                    "shape 2, scan direction -1, combined scans 10"));
}

TEST_F(RunDravoTest, FailsWithItsExitCodesAndLeavesNoResult) {
    // Without its last 8 bytes, the file ends before the data that it announces. The same file
    // gives 3 when it is analysed and 4 when it is used for calibration.
    const std::string cut = folder.Write("cut.cdf", ReadFile(data).substr(0, fs::file_size(data) - 8));
    const std::string blank = folder.Write("blank.mzML", test::ToMzMl(test::SimulatedRun().Scans()));
    const std::string out = "/o:" + results;
    // The calibration file would go into the results folder, so that one left behind by a failed
    // calibration is caught by the check that the folder is empty.
    const std::string cal = "/c:" + results + "/new.CAL";
    for (const auto& [arguments, code, text] : std::vector<std::tuple<Arguments, int, std::string>>{
             {{}, 1, "no data file"},
             {{data, "/x:"}, 2, "unknown option /x:"},
             {{data, cut}, 2, "unknown option " + cut + ": RunDravo takes one data file, its first argument"},
             {{data, out, out}, 2, "twice"},
             {{data, "/cc:1"}, 3, "No Calibration FileName\n"},
             {{cut, out}, 3, "Running deconvolution..err\nRunDravo: Cannot read"},
             {{data, out, cal}, 3, "new.CAL"},
             {{data, out, "/i:" + data}, 3, "no section"},
             {{data, out + "/missing"}, 3, "missing"},
             // The folder is found wanting before the run is read.
             {{cut, out + "/missing"}, 3, "Running deconvolution..err\nRunDravo: cannot write"},
             {{cut, cal, "/cc:1"}, 4, "truncated"},
             {{blank, cal, "/cc:1"}, 6, "no series of n-alkanes"},
             {{data, "/s:/no/program", "/ro:/", "/l:" + Library("x")}, 255, "Cannot start /no/program"},
             {{data, "/s:" + search, "/ro:/", "/l:" + (folder / "mainlib").string()}, 2, "there is no library at"},
             {{data, "/s:" + search, "/ro:/", "/l:" + folder.Path().string()}, 2, "is not a library"}}) {
        EXPECT_EQ(RunDravo(arguments), code) << text;
        EXPECT_THAT(output, HasSubstr(text));
        EXPECT_THAT(ResultFiles(), IsEmpty()) << text;
    }
}

// A library, a folder of libraries or a search program that is not there is found before anything is analysed: the
// search would fail only once the new components had replaced the earlier ones, and their table of hits had gone with
// them.
TEST_F(DeconvolutionTool, ASearchThatCannotBeMadeLeavesTheEarlierResultsAndTheirHits) {
    ASSERT_EQ(RunDravo({data, "/o:" + results}), 0) << output;
    // Both programs run once, so that the earlier results include cluster's log as well as the
    // files that RunDravo writes.
    ASSERT_EQ(Run("cluster", {"/r:" + data, "/o:" + results}), 0) << output;
    folder.Write(Result(".tsv"), "hits of an earlier run");
    // Keeping the contents by path lets one comparison find a file that was added, lost or
    // changed.
    std::map<fs::path, std::string> earlier;
    for (const fs::directory_entry& file : ResultFiles())
        earlier[file.path()] = ReadFile(file.path());
    const std::string library = "/l:" + Library("lib");
    const std::string missing = "/l:" + (folder / "libraries/mainlib").string();
    // The two programs tell the same mistakes with different codes: RunDravo ends with 2 for a
    // missing library or root folder and 255 for a program that cannot be started, cluster with 1
    // for all of these. The results folder given as the search program is a path that exists but
    // cannot be run.
    for (const auto& [program, arguments, code, text] :
         std::vector<std::tuple<std::string, Arguments, int, std::string>>{
             {"RunDravo", {data, "/s:" + search, "/ro:/", missing}, 2, "there is no library at"},
             {"RunDravo", {data, "/s:/no/program", "/ro:/", library}, 255, "Cannot start /no/program"},
             {"cluster", {"/r:" + data, "/s:" + search, "/root:/", missing}, 1, "there is no library at"},
             {"cluster", {"/r:" + data, "/s:" + results, "/root:/", library}, 1, "Is a directory"},
             {"RunDravo", {data, "/s:" + search, "/ro:/no/libraries", library}, 2, "no folder /no/libraries"},
             {"cluster",
              {"/r:" + data, "/s:" + search, "/root:/no/libraries", library},
              1,
              "no folder /no/libraries"}}) {
        Arguments withFolder = arguments;
        withFolder.push_back("/o:" + results);
        EXPECT_EQ(program == "cluster" ? Run("cluster", withFolder) : RunDravo(withFolder), code) << text;
        EXPECT_THAT(output, HasSubstr(text));
        EXPECT_THAT(output, HasSubstr("nothing is analysed"));
        std::map<fs::path, std::string> now;
        for (const fs::directory_entry& file : ResultFiles())
            now[file.path()] = ReadFile(file.path());
        EXPECT_EQ(now, earlier) << program << " " << text;
    }
}

TEST_F(DeconvolutionTool, NeverWritesOverTheRunThatItAnalyses) {
    const std::string bytes = ReadFile(data);
    const std::string out = "/o:" + results;
    // Each run bears the name of a file that the program would write itself: results for run.TIC
    // would go to run.TIC again, with /o: or without it. In the fourth case it is the calibration
    // file that would replace the run.
    for (const auto& [program, name, options, code] : std::vector<std::tuple<std::string, std::string, Arguments, int>>{
             {"RunDravo", "run.TIC", {}, 2},
             {"RunDravo", "run.ELU", {out}, 2},
             {"RunDravo", "run.tsv", {}, 2},
             {"RunDravo", "run.cdf", {"/cc:1", "/c:" + results + "/run.cdf"}, 2},
             {"cluster", "run.FIN", {out}, 1},
             {"cluster", "run.log", {out}, 1}}) {
        const fs::path run = folder.Write(results + "/" + name, bytes);
        Arguments arguments{program == "cluster" ? "/r:" + run.string() : run.string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        EXPECT_EQ(program == "cluster" ? Run("cluster", arguments) : RunDravo(arguments), code) << name;
        EXPECT_THAT(output, HasSubstr(name)) << name;
        EXPECT_EQ(ReadFile(run), bytes) << name;
        // The run itself is the one file in the folder. It is removed at the end of each round so
        // that this count holds for the next.
        EXPECT_THAT(ResultFiles(), SizeIs(1)) << name;
        fs::remove(run);
    }
}

TEST_F(RunDravoTest, ARunThatCannotWriteItsResultsLeavesTheEarlierOnes) {
    ASSERT_EQ(RunDravo({data, "/o:" + results}), 0);
    std::uintmax_t largest = 0;
    for (const fs::directory_entry& file : ResultFiles())
        largest = std::max(largest, file.file_size());
    const std::vector<std::string> extensions{".FIN", ".ELU", ".TIC", ".tsv"};
    // With room for all but the end of the largest file, only the last write of its end fails. A limit on the size of
    // files that the user's shell sets would end the program with SIGXFSZ, unless it is ignored.
    for (const bool shellLimit : {false, true}) {
        for (const rlim_t room : {rlim_t{1000}, rlim_t{largest - 1}}) {
            // The .tsv file is planted too, although no search is asked for: a run that succeeds
            // would remove it, so a run that fails must not have done so already.
            for (const std::string& extension : extensions)
                folder.Write(Result(extension), "earlier");
            if (shellLimit) {
                // The limit lasts as long as this object, so it is lifted before the next round
                // plants its files again.
                const test::FileSizeLimit limit(room);
                EXPECT_EQ(RunDravo({data, "/o:" + results}), 3);
                EXPECT_THAT(output, HasSubstr("File too large"));
            } else {
                const test::FullDisk full(room);
                EXPECT_EQ(RunDravo({data, "/o:" + results}), 3);
            }
            EXPECT_THAT(output, HasSubstr("RunDravo: cannot write"));
            for (const std::string& extension : extensions)
                EXPECT_EQ(TryReadFile(Result(extension)), "earlier") << extension << " with room for " << room;
            EXPECT_THAT(ResultFiles(), SizeIs(extensions.size())) << "nothing is left half made";
        }
    }
}

/// What RunDravo says on its standard output, cluster writes to its log.
std::string NotesOf(const std::string& program, const std::string& output, const std::string& log) {
    // A log that is missing gives an empty text, so the caller's matcher fails and shows what it
    // looked for, where a read that throws would end the test.
    return program == "RunDravo" ? output : TryReadFile(log).value_or("");
}

TEST_F(DeconvolutionTool, EachPolarityOfARunIsDeconvolvedApart) {
    // A compound seen in positive ions elutes between two seen in negative ions, which have other masses.
    const test::SimulatedRun positive{
        .elutions = {{{{91.0542, 999}, {92.0621, 600}, {65.0386, 100}}, 100}}, .scanCount = 200, .mzErrorPpm = 2};
    const test::SimulatedRun negative{
        .elutions = {{{{71.0502, 999}, {99.0451, 500}, {143.0714, 200}}, 96}, {{{58.0298, 999}, {116.0717, 400}}, 150}},
        .scanCount = 200,
        .mzErrorPpm = 2,
        .seed = 2};
    data = folder.Write("switching.mzML", test::ToMzMl(test::AlternatingPolarities(positive, negative)));
    const std::string base = results + "/switching";
    for (const auto& [program, arguments] : std::vector<std::pair<std::string, Arguments>>{
             {"RunDravo", {data, "/o:" + results}}, {"cluster", {"/r:" + data, "/o:" + results}}}) {
        ASSERT_EQ(Run(program.c_str(), arguments), 0) << program << output;
        EXPECT_THAT(NotesOf(program, output, base + ".log"),
                    HasSubstr("200 scans of positive ions and 200 scans of negative ions, deconvolved apart"));

        const std::vector<formats::Spectrum> components = formats::ReadSpectra(base + ".ELU");
        ASSERT_THAT(components, SizeIs(3)) << program;
        // Components are listed by time across both polarities: the apexes lie at scans 96, 100
        // and 150 of their own polarity. The strongest ions, 71.0502, 91.0542 and 58.0298, appear
        // as whole masses. The numbers run on from 1 to 3 and do not start again for each
        // polarity.
        const std::vector<std::pair<formats::Polarity, int>> expected{
            {formats::Polarity::Negative, 71}, {formats::Polarity::Positive, 91}, {formats::Polarity::Negative, 58}};
        for (std::size_t i = 0; i < components.size(); ++i) {
            const formats::Spectrum& component = components[i];
            EXPECT_EQ(component.polarity, expected[i].first) << program << i;
            EXPECT_EQ(std::ranges::max(component.peaks, {}, &formats::Peak::abundance).mz, expected[i].second)
                << program << i;
            EXPECT_EQ(formats::ParseComponentDescription(component.name).number, static_cast<int>(i) + 1);
        }
        EXPECT_THAT(components[1].peaks, SizeIs(3)) << program << ": none of the negative ions";
        const std::string reportText = ReadFile(base + ".FIN");
        const std::vector<std::string_view> report = Lines(reportText);
        // The heading is the third line of the report and the first component the fourth, so index
        // 4 is component 2, the positive one.
        EXPECT_THAT(report[2], EndsWith("\tUncertain\tPolarity"));
        EXPECT_THAT(report[4], EndsWith("\tPositive"));

        // The scans between those of the positive compound's apex have its ions too.
        const std::vector<formats::TicPoint> tic = formats::FromTic(ReadFile(base + ".TIC"));
        // The 200 scans of each polarity alternate, so scan 100 of both, where the positive
        // compound has its apex, falls on points 200 and 201. Their totals may differ by a fifth
        // at most.
        ASSERT_THAT(tic, SizeIs(400));
        EXPECT_NEAR(tic[201].abundance / tic[200].abundance, 1, 0.2) << program;
    }
}

TEST_F(DeconvolutionTool, ScansOutOfTimeOrderAreTakenInOrderOfTime) {
    std::vector<formats::Scan> scans = run.Scans();
    const std::string inOrder = folder.Write("in order.mzML", test::ToMzMl(scans));
    // As when two files are joined, some scans come after scans that were recorded later.
    std::ranges::rotate(scans.begin() + 40, scans.begin() + 43, scans.begin() + 203);
    // The rotation has put scans 40, 41 and 42 behind scan 202, which is where the count of 3 in
    // the note comes from. The scans keep their recorded times, so sorting by time can restore the
    // order, and the results have to match those of the ordered file byte for byte.
    data = folder.Write("a \"run\".1.mzML", test::ToMzMl(scans));
    for (const auto& [program, option] :
         std::vector<std::pair<std::string, std::string>>{{"RunDravo", ""}, {"cluster", "/r:"}}) {
        ASSERT_EQ(Run(program.c_str(), {option + inOrder, "/o:" + results}), 0) << output;
        const std::string expected = ReadFile(results + "/in order.ELU");
        ASSERT_EQ(Run(program.c_str(), {option + data, "/o:" + results}), 0) << output;
        EXPECT_THAT(NotesOf(program, output, Result(".log")),
                    HasSubstr("Scans out of time order in the file, taken in order of time: 3"));
        EXPECT_EQ(ReadFile(Result(".ELU")), expected) << program;
        EXPECT_EQ(ReadFile(Result(".TIC")), ReadFile(results + "/in order.TIC")) << program;
    }
}

TEST_F(ClusterTest, KeepsAccurateMassesAndTheShareOfComponentsAskedFor) {
    Arguments arguments{"/r:" + data, "/o:" + results};
    for (const std::string_view option :
         Words("/a:/x /t:0.1 /m:20000 /b:0.0001 /e:1 /z:-3 /acw:12 /aaps:One /ar:Medium "
               "/as:Very_High /asr:Medium /j:1 /mmz:40 /ri:sat20rAV /level:1"))
        arguments.emplace_back(option);
    ASSERT_EQ(Run("cluster", arguments), 0) << output;
    ASSERT_THAT(Components(), SizeIs(5));
    EXPECT_THAT(ReadFile(Result(".ELU")), HasSubstr("\n91.054"));

    // The list now holds /level twice and the later one counts: 0.8 of the 5 components leaves 4.
    // A second /r:, /o: or /c: is refused instead, as the test of the exit codes shows.
    arguments.insert(arguments.end(), {"/level:0.8", "/s:" + search, "/root:" + (folder / "libs").string(),
                                       "/l:" + Library("libs/mainlib")});
    // The fixture's search fails, hence 7, but the new components are kept: the checks below read
    // them.
    EXPECT_EQ(Run("cluster", arguments), 7);
    // What the search says is in the log, which is all that a caller keeps.
    EXPECT_THAT(ReadFile(Result(".log")), HasSubstr("components\r\nIdv|/RI|sat20rAV|"));
    EXPECT_THAT(Components(), SizeIs(4));
    // The ion at 91.054 belongs to the trace, so the trace is the component that was dropped, and
    // the alkanes stay.
    EXPECT_THAT(ReadFile(Result(".ELU")), testing::Not(HasSubstr("\n91.054")));
}

TEST_F(ClusterTest, RecommendsHowManyScansToCombine) {
    for (test::Elution& elution : run.elutions)
        elution.width = 17;
    // The run is written again under the same name, since the fixture's constructor has already
    // saved it with narrower peaks.
    WriteFileAtomically(data, test::ToNetCdf(run.Scans()));
    ASSERT_EQ(Run("cluster", {"/r:" + data, "/o:" + results, "/j:0", "/t:0.1"}), 0);
    EXPECT_THAT(ReadFile(Result(".log")), EndsWith("Based on estimation, it is recommended to combine scans by 3\r\n"));
    // The log is the only file: with /j:0 the program estimates and writes no components.
    EXPECT_THAT(ResultFiles(), SizeIs(1));
}

TEST_F(ClusterTest, FailsWithItsExitCodes) {
    const std::string run = "/r:" + data;
    const std::string out = "/o:" + results;
    const std::string other = folder.Write("other.mzML", "<mzML><run>").string();
    // The calibration file is never written in this test. Named once, it gives 10; named twice, it
    // gives 1, so the options are checked before the files that they name. A run that is cut short
    // gives 2, one that does not exist 8, a missing results folder 9, and a file in a format that
    // is not read 11.
    for (const auto& [arguments, code] : std::vector<std::pair<Arguments, int>>{
             {{run, out, "/ar:Highest"}, 1},
             {{run, out, "/level:2"}, 1},
             // Only one of two runs, or of two folders, would be analysed or written.
             {{run, "/r:" + other, out}, 1},
             {{run, out, "/o:" + folder.Path().string()}, 1},
             {{run, out, "/c:" + calibration, "/c:" + calibration}, 1},
             {{"/r:" + other, out}, 2},
             {{"/r:/no/run.cdf", out}, 8},
             {{run, "/o:/no/folder"}, 9},
             {{run, out, "/c:" + calibration}, 10},
             {{"/r:" + folder.Write("run.raw", "\1").string(), out}, 11}}) {
        EXPECT_EQ(Run("cluster", arguments), code) << arguments.back();
        // `output` holds standard error too, since cluster is run without the shell that discards
        // it for RunDravo.
        EXPECT_THAT(output, StartsWith("cluster: "));
        EXPECT_FALSE(fs::exists(Result(".ELU")));
    }
}

// An ion of m/z 999999 in a run of whole masses gives a mass axis of a million channels, which a limit on the heap
// of the program alone (not on its libraries) leaves no room for: the want of memory comes in the deconvolution itself.
TEST_F(DeconvolutionTool, AWantOfMemoryIsToldWithTheExitCodeOfAFailedRun) {
#ifdef ZARNMS_SANITIZER_ALLOCATOR
    GTEST_SKIP() << "the sanitizers map more than a limit of the data segment leaves a program to start with";
#endif
    test::SimulatedRun wide{.scanCount = 300};
    wide.elutions = {{{{91, 999}, {999999, 600}}, 120, 3000}, {{{57, 999}, {43, 500}}, 200, 3000}};
    WriteFileAtomically(data, test::ToNetCdf(wide.Scans()));
    for (const auto& [program, arguments, code] : std::vector<std::tuple<std::string, Arguments, int>>{
             {"RunDravo", {data, "/o:" + results}, 3}, {"cluster", {"/r:" + data, "/o:" + results}, 6}}) {
        // prlimit sets the limit of 16 MiB on the data segment and then becomes the program, so
        // the exit code below is the program's own: 3 from RunDravo, 6 from cluster.
        Arguments limited{"--data=16777216", test::ProgramFolder() / "RunDravo" / program};
        limited.insert(limited.end(), arguments.begin(), arguments.end());
        EXPECT_EQ(Run("/usr/bin/prlimit", limited), code) << program;
        EXPECT_THAT(output, HasSubstr(program + ": there is not enough memory\n")) << program;
        EXPECT_FALSE(fs::exists(Result(".ELU"))) << program;
    }
    // cluster ran last, and the log is its own; RunDravo's message was checked in its output
    // inside the loop.
    EXPECT_THAT(ReadFile(Result(".log")), EndsWith("Error: there is not enough memory\r\n"));
}

}  // namespace
}  // namespace zarnms
