// usage: spectrum_file_benchmark [FILE]
// Times the import of a spectrum file; without an argument, of the measured EI reference spectra.

#include <benchmark/benchmark.h>

#include <random>

#include "formats/spectrum_file.h"
#include "support/locations.h"

namespace {

using zarnms::formats::SpectrumFile;

// Set by main before any benchmark runs, since a function registered with BENCHMARK receives
// nothing but its state.
std::filesystem::path path;

// The file is opened anew in each iteration, so the time covers opening it and finding its
// entries, whereas the other two benchmarks open it before their loops.
void FindEntries(benchmark::State& state) {
    for ([[maybe_unused]] const auto run : state)
        state.counters["entries"] = static_cast<double>(SpectrumFile(path).Count());
}

void ParseAll(benchmark::State& state) {
    const SpectrumFile file(path);
    for ([[maybe_unused]] const auto run : state)
        file.ReadEach({}, [](std::size_t, auto&& spectrum) { benchmark::DoNotOptimize(spectrum); });
}

void ReadAnyEntry(benchmark::State& state) {
    const SpectrumFile file(path);
    // Seeded by default, so each run reads the same sequence of entries.
    std::minstd_rand random;
    for ([[maybe_unused]] const auto run : state)
        benchmark::DoNotOptimize(file.Read(random() % file.Count()));
}

BENCHMARK(FindEntries)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ParseAll)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(ReadAnyEntry)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has taken its own options out of argv, so what remains first is the file.
    path = argc > 1 ? argv[1] : zarnms::test::RealData("library/ei-reference.msp");
    benchmark::RunSpecifiedBenchmarks();
}
