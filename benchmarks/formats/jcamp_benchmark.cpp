// usage: jcamp_benchmark
// Times the reading of JCAMP-DX files whose cost should grow with their size alone:
// - ReadPages: an NTUPLES block of 1000 short pages after a header of 10, 100 or 1000 labels. Each page is read with
//   the labels of the header; the time should grow with the header's size far more slowly than the number of labels
//   that all pages together receive.
// - AssignOneMz: a table of N peaks of one m/z, and an assignment for each; ten times the peaks, ten times the time.
// - RunsOfZeros: N blocks of 2 KB whose duplicate counts unfold to two million zeros each, the most a table may hold.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>

#include "formats/spectrum_file.h"

namespace {

using zarnms::formats::SpectrumFile;

void ReadAll(benchmark::State& state, const SpectrumFile& file) {
    for ([[maybe_unused]] const auto run : state)
        file.ReadEach({}, [](std::size_t, auto&& spectrum) { benchmark::DoNotOptimize(spectrum); });
    state.counters["entries"] = static_cast<double>(file.Count());
}

void ReadPages(benchmark::State& state) {
    constexpr int pages = 1000;
    std::string text = "##TITLE=run\n##JCAMP-DX=5.00\n##DATA TYPE=MASS SPECTRUM\n##NTUPLES=MASS SPECTRUM\n";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        text += fmt::format("##$NOTE{}={}\n", i, i);
    for (int page = 0; page < pages; ++page)
        text += fmt::format("##PAGE=T={}\n##DATA TABLE=(XY..XY), PEAKS\n{},1\n", page, 40 + page % 400);
    ReadAll(state, SpectrumFile("run.jdx", text + "##END NTUPLES=MASS SPECTRUM\n##END=\n"));
}

void AssignOneMz(benchmark::State& state) {
    std::string text = "##TITLE=one\n##JCAMP-DX=5.00\n##DATA TYPE=MASS SPECTRUM\n##PEAK TABLE=(XY..XY)\n";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        text += fmt::format("50.5,{}\n", i + 1);
    text += "##PEAK ASSIGNMENTS=(XYA)\n";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        text += fmt::format("(50.5,{},<a>)\n", i + 1);
    ReadAll(state, SpectrumFile("one.jdx", text + "##END=\n"));
}

void RunsOfZeros(benchmark::State& state) {
    std::string block = "##TITLE=zeros\n##DATA TYPE=MASS SPECTRUM\n##XYDATA=(X++(Y..Y))\n1@S999000\n";
    for (int line = 0; line < 1000; ++line)
        block += "1\n";
    std::string text;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        text += block + "##END=\n";
    ReadAll(state, SpectrumFile("zeros.jdx", text));
}

BENCHMARK(ReadPages)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AssignOneMz)->Arg(6'000)->Arg(60'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RunsOfZeros)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
