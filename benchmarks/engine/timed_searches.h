#pragma once

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/files.h"
#include "engine/search/known_unknowns.h"
#include "engine/search/search_client.h"

// What the benchmarks of whole searches share.
namespace zarnms::test {

/// The measured queries of the set "ei" or "msms", read once.
inline const std::vector<KnownUnknown>& UnknownsOf(const std::string& set) {
    static std::map<std::string, std::vector<KnownUnknown>> read;
    const auto [found, isNew] = read.try_emplace(set);
    if (isNew)
        found->second = ReadKnownUnknowns(set);
    return found->second;
}

/// The place in the set of `count` queries of the one of a turn, spread over the whole set however few are taken.
inline std::size_t PlaceInTurn(std::size_t count, std::size_t turn) {
    constexpr std::size_t stride = 101;
    return turn * stride % count;
}

inline const formats::Spectrum& InTurn(const std::vector<KnownUnknown>& unknowns, std::size_t turn) {
    return unknowns[PlaceInTurn(unknowns.size(), turn)].spectrum;
}

inline double ResidentMegabytes() {
    const std::string status = ReadFile("/proc/self/status");
    constexpr std::string_view key = "VmRSS:";
    return std::stod(status.substr(status.find(key) + key.size())) / 1024;
}

/// With as many iterations as unknowns the time is the mean over all of them. The same searches before the timed ones
/// map the files and check the parts that they read, as a few minutes of work would.
inline void TimeSearches(benchmark::State& state, const std::filesystem::path& folder,
                         const std::vector<KnownUnknown>& unknowns, const EngineSearchOptions& options) {
    SearchClient client(folder.parent_path());
    for (std::size_t turn = 0; turn < static_cast<std::size_t>(state.max_iterations); ++turn)
        client.Search(InTurn(unknowns, turn), options);
    std::size_t turn = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(client.Search(InTurn(unknowns, turn++), options));
    state.counters["resident MB"] = ResidentMegabytes();
}

/// Prints the usual table, and after it how many times longer one benchmark took than another in the same run, of the
/// median repetitions where `--benchmark_repetitions` asks for several.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Ratio {
        /// The beginnings of the two names, such as "PlainLoop/350000/".
        std::string slower;
        std::string faster;
        std::string meaning;
    };

    void Add(Ratio ratio) { ratios.push_back(std::move(ratio)); }

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[run.benchmark_name()].push_back(run.GetAdjustedRealTime());
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Ratio& ratio : ratios) {
            const double slower = TimeOf(ratio.slower);
            const double faster = TimeOf(ratio.faster);
            if (slower > 0 && faster > 0)
                fmt::print("{:>7.2f}  {} ({} / {})\n", slower / faster, ratio.meaning, ratio.slower, ratio.faster);
        }
    }

private:
    /// The median of the repetitions.
    double TimeOf(const std::string& beginning) const {
        for (auto [name, repeated] : times) {
            if (name.starts_with(beginning)) {
                std::ranges::nth_element(repeated, repeated.begin() + repeated.size() / 2);
                return repeated[repeated.size() / 2];
            }
        }
        return 0;
    }

    std::vector<Ratio> ratios;
    std::map<std::string, std::vector<double>> times;
};

}  // namespace zarnms::test
