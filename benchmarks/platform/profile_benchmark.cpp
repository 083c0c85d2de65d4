// usage: taskset -c 2 profile_benchmark
// Reads a profile that other people have filled with keys of their own, at two sizes. The time of the larger over
// that of the smaller is the ratio of their sizes, 4, when reading takes time in proportion to the size.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <string>

#include "platform/profile.h"

namespace {

constexpr int fewerKeys = 20'000;
constexpr int moreKeys = 4 * fewerKeys;

std::string ProfileText(int extraKeys) {
    std::string text = "[MAIN]\r\nProgram=ZARN MS\r\nMode=1\r\n[Search Options]\r\nType=1\r\n[Extra]\r\n";
    for (int key = 0; key < extraKeys; ++key)
        text += fmt::format("Setting of someone else {}=value {}\r\n", key, key);
    return text;
}

double SecondsToParse(const std::string& text) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(zarnms::Profile::Parse(text));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ParseTwoSizes(benchmark::State& state) {
    const std::string fewer = ProfileText(fewerKeys);
    const std::string more = ProfileText(moreKeys);
    double fewerSeconds = 0;
    double moreSeconds = 0;
    for ([[maybe_unused]] const auto run : state) {
        fewerSeconds += SecondsToParse(fewer);
        moreSeconds += SecondsToParse(more);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["ms for 20000 keys"] = 1000 * fewerSeconds / runs;
    state.counters["ms for 80000 keys"] = 1000 * moreSeconds / runs;
    state.counters["ratio"] = moreSeconds / fewerSeconds;
}

BENCHMARK(ParseTwoSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
