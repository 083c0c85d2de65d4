// usage: jcamp_pages_benchmark
// Times the reading of an NTUPLES block of 1000 short pages after a header of 10, 100 or 1000 labels. Each page is
// read with the labels of the header; the time should grow with the header's size far more slowly than the number
// of labels that all pages together receive.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>

#include "formats/spectrum_file.h"

namespace {

using zarnms::formats::SpectrumFile;

constexpr int pages = 1000;

std::string Block(std::int64_t headerLabels) {
    std::string text = "##TITLE=run\n##JCAMP-DX=5.00\n##DATA TYPE=MASS SPECTRUM\n##NTUPLES=MASS SPECTRUM\n";
    for (std::int64_t i = 0; i < headerLabels; ++i)
        text += fmt::format("##$NOTE{}={}\n", i, i);
    for (int page = 0; page < pages; ++page)
        text += fmt::format("##PAGE=T={}\n##DATA TABLE=(XY..XY), PEAKS\n{},1\n", page, 40 + page % 400);
    return text + "##END NTUPLES=MASS SPECTRUM\n##END=\n";
}

void ReadPages(benchmark::State& state) {
    const SpectrumFile file("run.jdx", Block(state.range(0)));
    for ([[maybe_unused]] const auto run : state)
        file.ReadEach({}, [](std::size_t, auto&& spectrum) { benchmark::DoNotOptimize(spectrum); });
    state.counters["pages"] = static_cast<double>(file.Count());
}

BENCHMARK(ReadPages)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
