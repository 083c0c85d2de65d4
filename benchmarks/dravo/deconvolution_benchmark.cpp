// The time and memory of a whole analysis, how the time grows with the length of a run, and how many spectra a
// simulated run gives back.
// usage: deconvolution_benchmark LIBRARY [benchmark options]; RunDravo and Pelvorn64 must have been built.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sys/resource.h>

#include "base/files.h"
#include "base/process.h"
#include "dravo/recovery.h"
#include "formats/spectrum_file.h"
#include "support/locations.h"
#include "support/temp_folder.h"

namespace zarnms::dravo {
namespace {

// Measures the analysis in three ways: as a child process run on a real file, as a direct call on
// a run repeated to several lengths, and as a recovery score on simulated data. The first shows
// the cost a user meets, the second is fitted to a straight line, and the third matters for its
// counters more than its time. The main function registers them by hand, because the first needs
// the library path from the command line.
void DeconvolveAndIdentify(benchmark::State& state, const fs::path& library) {
    const test::TempFolder results;
    const std::vector<std::string> arguments{test::RealData("runs/petrol.cdf"), "/o:" + results.Path().string(),
                                             "/s:" + (test::ProgramFolder() / "Pelvorn/Pelvorn64").string(),
                                             "/ro:" + library.parent_path().string(), "/l:" + library.string()};
    for (auto _ : state) {
        if (ChildProcess(test::ProgramFolder() / "RunDravo/RunDravo", arguments, results / "log").Wait() != 0)
            return state.SkipWithError(ReadFile(results / "log").c_str());
    }
    rusage children{};
    // Only children that have ended and been waited for are counted, so this must follow the loop.
    // The figure is that of the largest single process, not a sum, and Linux gives it in
    // kilobytes.
    getrusage(RUSAGE_CHILDREN, &children);
    state.counters["peakMegabytes"] = static_cast<double>(children.ru_maxrss) / 1024;
}

/// The run is the petrol's, several times over.
void DeconvolveLongRun(benchmark::State& state) {
    const Recording once = ReadRecording(test::RealData("runs/petrol.cdf"));
    Recording recording;
    for (int turn = 0; turn < state.range(); ++turn)
        recording.scans.insert(recording.scans.end(), once.scans.begin(), once.scans.end());
    // Scans are renumbered from 1 and timed anew, 0.01 apart, so that time keeps rising where one
    // copy meets the next: scan 250 lies at 2.5.
    for (int scan = 1; scan <= std::ssize(recording.scans); ++scan)
        recording.chromatogram.push_back({scan, scan / 100.0});
    for (auto _ : state)
        state.counters["components"] = static_cast<double>(Deconvolve(recording, {}).size());
    state.SetComplexityN(std::ssize(recording.scans));
}

/// The argument is the peaks' width in scans.
void RecoverSpectra(benchmark::State& state) {
    const std::vector<formats::Spectrum> library = formats::ReadSpectra(test::RealData("library/ei-reference.msp"));
    for (auto _ : state) {
        const test::Recovery recovery = test::MeasureRecovery(library, static_cast<double>(state.range()), 11);
        state.counters["deconvolved"] = recovery.deconvolved;
        state.counters["plainApex"] = recovery.plainApex;
        state.counters["componentsPerCompound"] = recovery.componentsPerCompound;
    }
}

}  // namespace
}  // namespace zarnms::dravo

int main(int argc, char** argv) {
    using namespace zarnms::dravo;
    // This takes the benchmark's own options out of the arguments, so the count checked next is
    // that of the program and the library alone.
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        fmt::print(stderr, "usage: deconvolution_benchmark LIBRARY [benchmark options]\n");
        return 2;
    }
    benchmark::SetDefaultTimeUnit(benchmark::kMillisecond);
    // The work happens in another process, whose processor time is not in this one's, so the wall
    // clock is used.
    benchmark::RegisterBenchmark("DeconvolveAndIdentify", DeconvolveAndIdentify, argv[1])->Iterations(3)->UseRealTime();
    benchmark::RegisterBenchmark("DeconvolveLongRun", DeconvolveLongRun)
        ->RangeMultiplier(2)
        ->Range(1, 16)
        ->MeasureProcessCPUTime()
        ->Complexity(benchmark::oN);
    benchmark::RegisterBenchmark("RecoverSpectra", RecoverSpectra)->Arg(3)->Arg(5)->Arg(10)->Arg(25)->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
}
