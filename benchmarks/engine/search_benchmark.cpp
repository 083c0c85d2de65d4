// The time of whole EI searches through the engine's entry point, beside a plain loop over the same spectra.
// usage: search_benchmark LIBRARY... [benchmark options]; each library lies in a folder of its own.
// With --hits=FILE it times nothing, and writes to FILE the hits of each search that it would time, so that the hits
// of two builds can be compared. With --lost=FILE it times nothing either, and writes to FILE the unknowns whose
// exhaustive first hit the presearch does not keep, with both first hits.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "engine/library/library.h"
#include "engine/search/known_unknowns.h"
#include "engine/search/search_client.h"
#include "timed_searches.h"

namespace zarnms::engine {
namespace {

namespace fs = std::filesystem;
using Region = EngineSearchOptions;

const std::vector<test::KnownUnknown>& Unknowns() {
    return test::UnknownsOf("ei");
}

const formats::Spectrum& Unknown(std::size_t turn) {
    return test::InTurn(Unknowns(), turn);
}

/// As a raw scan would show it: with 0.2 to 2% of background at every low mass.
formats::Spectrum NoisyUnknown(std::size_t turn) {
    formats::Spectrum unknown = Unknown(turn);
    std::mt19937 random(turn);
    std::uniform_real_distribution<double> background(1.5, 20);
    unknown.accuratePeaks = formats::BestPeaks(unknown);
    for (int mz = unknown.LowestMz(); mz <= 150; ++mz)
        unknown.accuratePeaks.push_back({1.0 * mz, background(random)});
    formats::ApplyImportOptions(unknown, {.withoutPrecursor = formats::WithoutPrecursor::Nominal});
    return unknown;
}

Region WithoutPresearch(Region options) {
    options.singlePass = 1;
    return options;
}

Region WithFastPresearch(Region options) {
    options.fastPresearch = 1;
    return options;
}

/// With a minimum abundance or m/z, which thin both spectra: the path that bounds a comparison of few shared peaks by
/// that of the spectra whole.
Region WithMinimumAbundance(Region options, int abundance) {
    options.minimumAbundance = abundance;
    return options;
}

Region WithMinimumMz(Region options, int mz) {
    options.minimumMass = mz;
    return options;
}

void Search(benchmark::State& state, const fs::path& folder, Region options) {
    test::TimeSearches(state, folder, Unknowns(), options);
}

/// Not a time: how often the presearch keeps the first hit of the exhaustive search, and how many of that search's ten
/// best by score the default presearch lists. The first hit is rated among the ten best by score, and so a presearch
/// that misses one of those, or picks one more, can change it either way; the ten best tell presearches apart by what
/// they find rather than by how the rating then falls.
void PresearchRecall(benchmark::State& state, const fs::path& folder) {
    test::SearchClient client(folder.parent_path());
    struct Listed {
        /// In the order of the list.
        std::vector<int> numbers;
        /// Those with the ten highest scores, the list's order deciding between equal ones.
        std::vector<int> bestScored;
    };
    const auto search = [&client](const formats::Spectrum& unknown, const Region& options) {
        Listed listed;
        std::vector<std::pair<std::int32_t, int>> byScore;
        const int count = client.Search(unknown, options);
        for (int i = 0; i < count; ++i) {
            const auto at = static_cast<std::size_t>(i);
            listed.numbers.push_back(client.hits[at].number.Get());
            byScore.emplace_back(client.first[at], listed.numbers.back());
        }
        std::ranges::stable_sort(byScore, std::greater(), &std::pair<std::int32_t, int>::first);
        constexpr std::size_t best = 10;
        for (std::size_t i = 0; i < std::min(best, byScore.size()); ++i)
            listed.bestScored.push_back(byScore[i].second);
        return listed;
    };
    const auto firstOf = [](const Listed& listed) { return listed.numbers.empty() ? 0 : listed.numbers.front(); };
    const Region normal = test::DefaultSearchRegion();
    std::size_t turn = 0;
    double keptByDefault = 0;
    double keptByFast = 0;
    double keptDespiteNoise = 0;
    double bestScored = 0;
    double bestScoredListed = 0;
    for (auto _ : state) {
        const formats::Spectrum noisy = NoisyUnknown(turn);
        keptDespiteNoise += firstOf(search(noisy, normal)) == firstOf(search(noisy, WithoutPresearch(normal)));
        const formats::Spectrum& unknown = Unknown(turn++);
        const Listed every = search(unknown, WithoutPresearch(normal));
        const Listed byDefault = search(unknown, normal);
        keptByDefault += firstOf(byDefault) == firstOf(every);
        keptByFast += firstOf(search(unknown, WithFastPresearch(normal))) == firstOf(every);
        bestScored += static_cast<double>(every.bestScored.size());
        bestScoredListed += static_cast<double>(std::ranges::count_if(every.bestScored, [&](int number) {
            return std::ranges::find(byDefault.numbers, number) != byDefault.numbers.end();
        }));
    }
    state.counters["default %"] = {100 * keptByDefault, benchmark::Counter::kAvgIterations};
    state.counters["noisy %"] = {100 * keptDespiteNoise, benchmark::Counter::kAvgIterations};
    state.counters["fast %"] = {100 * keptByFast, benchmark::Counter::kAvgIterations};
    state.counters["ten best %"] = bestScored > 0 ? 100 * bestScoredListed / bestScored : 0;
}

/// The plain loop's work: the highest dot product of the unknown with each spectrum. It is a function of its own at
/// the start of a cache line, with its loops aligned, so that they lie alike in every build and the inner one within
/// one fetch window: two builds of the same source, with the loop inline, took 10.0 and 11.9 ms for 350,000 spectra,
/// the slower with its inner loop across a boundary of 32 bytes.
[[gnu::noinline, gnu::aligned(64), gnu::optimize("align-loops=32")]] float BestProduct(
    const float* unknown, const std::uint16_t* masses, const float* weights, const std::vector<std::size_t>& ends) {
    float best = 0;
    for (std::size_t i = 0; const std::size_t end : ends) {
        float product = 0;
        for (; i < end; ++i)
            product += unknown[masses[i]] * weights[i];
        best = std::max(best, product);
    }
    return best;
}

/// One thread takes the dot product with every spectrum, all weighted and normalised beforehand, and keeps the best.
void PlainLoop(benchmark::State& state, const fs::path& folder) {
    const auto weigh = [](const formats::Peak& peak) {
        return std::sqrt(static_cast<float>(peak.abundance)) * peak.mz;
    };
    std::vector<std::uint16_t> masses;
    std::vector<float> weights;
    std::vector<std::size_t> ends;
    Library(folder).ForEach([&](int, const formats::Spectrum& spectrum) {
        float squares = 0;
        for (const formats::Peak& peak : spectrum.peaks)
            squares += weigh(peak) * weigh(peak);
        for (const formats::Peak& peak : spectrum.peaks) {
            masses.push_back(static_cast<std::uint16_t>(peak.mz));
            weights.push_back(weigh(peak) / std::sqrt(squares));
        }
        ends.push_back(masses.size());
    });

    std::size_t turn = 0;
    for (auto _ : state) {
        std::vector<float> unknown(std::numeric_limits<std::uint16_t>::max() + 1);
        for (const formats::Peak& peak : Unknown(turn++).peaks)
            unknown.at(peak.mz) = weigh(peak);
        benchmark::DoNotOptimize(BestProduct(unknown.data(), masses.data(), weights.data(), ends));
    }
}

/// The sum of `count` words, in a function of its own at the start of a cache line, so that its loop lies alike in
/// every build: how fast the processor runs so short a loop depends on where its bytes fall, by a third and more.
[[gnu::noinline, gnu::aligned(64)]] std::uint64_t SumOfWords(const std::uint64_t* words, std::size_t count) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += words[i];
    return sum;
}

/// Not a search: the time that one core takes to read as many bytes as an EI Normal search touches, from memory and
/// not from the caches. That search adds up 25 dense columns of 4 bits for every spectrum (there are 24.9 on average
/// for these unknowns) and reads the scale of 16 bits of each, adds the entries of 4 bytes of the thin columns (about
/// one for every 80 spectra) to sums of 8,192 spectra at a time, keeps the blocks of 32 spectra that may hold the best
/// (of a block its 32 sums, its highest and its number), and scores 660 candidates on average (600, and 900 for the
/// fifth of the unknowns whose background damps their weak peaks), each with its row, its peaks and its summary in
/// three cache lines. Of n blocks, c best are kept, the first c and then about c / k of the kth c after them.
void MemoryBound(benchmark::State& state, const fs::path& folder) {
    const auto spectra = static_cast<std::size_t>(Library(folder).HighestNumber());
    constexpr std::size_t columns = 25;
    constexpr std::size_t candidates = 660;
    constexpr std::size_t cacheLine = 64;
    constexpr std::size_t spectraPerListEntry = 80;
    constexpr std::size_t blockSize = 32;
    constexpr std::size_t stretchBytes = 8192 * sizeof(std::uint16_t);
    const std::size_t blocks = (spectra + blockSize - 1) / blockSize;
    const double rounds = std::max(1.0, static_cast<double>(blocks) / candidates);
    const auto kept = std::min(blocks, static_cast<std::size_t>(candidates * (1 + std::log(rounds))));
    const std::size_t keptBytes =
        kept * (blockSize * sizeof(std::uint16_t) + sizeof(std::uint16_t) + sizeof(std::uint32_t));
    const std::size_t bytes = columns * spectra / 2 + 2 * spectra + 4 * spectra / spectraPerListEntry + stretchBytes +
                              keptBytes + candidates * 3 * cacheLine;
    // Far more than the caches hold, so that each turn reads another part.
    constexpr std::size_t poolBytes = std::size_t{1} << 30;
    std::vector<std::uint64_t> pool(poolBytes / sizeof(std::uint64_t), 1);
    const std::size_t words = bytes / sizeof(std::uint64_t);
    std::size_t first = 0;
    for (auto _ : state) {
        if (first + words > pool.size())
            first = 0;
        benchmark::DoNotOptimize(SumOfWords(&pool[first], words));
        first += words;
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

/// Every hit of each unknown, clean and with background, by the default and the fast presearch and by none, with the
/// values that the search gives it, one line each. The unknowns are numbered by their turns, as the timed searches take
/// them: the unknown of turn t is the query at `PlaceInTurn` of t, not the tth.
void WriteHits(std::FILE* file, const fs::path& folder) {
    test::SearchClient client(folder.parent_path());
    const Region normal = test::DefaultSearchRegion();
    const auto write = [&](std::string_view kind, std::size_t turn, const formats::Spectrum& unknown,
                           const Region& options) {
        const int count = client.Search(unknown, options);
        fmt::print(file, "{} {} {}: {} hits\n", folder.string(), kind, turn, count);
        for (int i = 0; i < count; ++i) {
            const auto at = static_cast<std::size_t>(i);
            fmt::print(file, "{} {} {} {} {} {}", client.hits[at].number.Get(), client.hits[at].library,
                       client.first[at], client.second[at], client.probabilities[at], client.compoundSets[at]);
            for (std::size_t column = 0; column < EngineRequest::resultColumnCount; ++column) {
                if (!FieldText(client.request.columnTitles[column]).empty())
                    fmt::print(file, " {}", client.Column(FieldText(client.request.columnTitles[column]), i));
            }
            fmt::print(file, "\n");
        }
    };
    for (std::size_t turn = 0; turn < Unknowns().size(); ++turn) {
        write("normal", turn, Unknown(turn), normal);
        write("noisy", turn, NoisyUnknown(turn), normal);
        write("fast", turn, Unknown(turn), WithFastPresearch(normal));
        write("off", turn, Unknown(turn), WithoutPresearch(normal));
    }
}

/// Each unknown whose first hit by the default presearch, with background or by the fast presearch is not that of the
/// search of every spectrum, with both first hits and where the presearch lists the exhaustive one, if at all. The
/// numbers are the unknowns' places in the file of queries.
void WriteLost(std::FILE* file, const fs::path& folder) {
    test::SearchClient client(folder.parent_path());
    const Library library(folder);
    const Region normal = test::DefaultSearchRegion();
    struct First {
        int number = 0;
        std::int32_t score = 0;
    };
    const auto search = [&client](const formats::Spectrum& unknown, const Region& options) {
        std::vector<First> listed;
        const int count = client.Search(unknown, options);
        for (int i = 0; i < count; ++i) {
            const auto at = static_cast<std::size_t>(i);
            listed.push_back({client.hits[at].number.Get(), client.first[at]});
        }
        return listed;
    };
    const auto named = [&library](int number) {
        const std::optional<formats::Spectrum> spectrum = library.Read(number);
        return spectrum ? spectrum->name : std::string("?");
    };
    const auto compare = [&](std::string_view kind, std::size_t place, const formats::Spectrum& unknown,
                             const std::vector<First>& every, const std::vector<First>& byPresearch) {
        if (every.empty() || (!byPresearch.empty() && byPresearch.front().number == every.front().number))
            return;
        const auto found = std::ranges::find(byPresearch, every.front().number, &First::number);
        const std::string where = found == byPresearch.end()
                                      ? std::string("not listed")
                                      : fmt::format("listed {} with {}", found - byPresearch.begin() + 1, found->score);
        const First presearchFirst = byPresearch.empty() ? First{} : byPresearch.front();
        fmt::print(file, "{} {} \"{}\": every {} {} \"{}\" ({}); presearch {} {} \"{}\"\n", kind, place, unknown.name,
                   every.front().number, every.front().score, named(every.front().number), where, presearchFirst.number,
                   presearchFirst.score, named(presearchFirst.number));
    };
    for (std::size_t turn = 0; turn < Unknowns().size(); ++turn) {
        const formats::Spectrum& unknown = Unknown(turn);
        const std::size_t place = test::PlaceInTurn(Unknowns().size(), turn);
        const std::vector<First> every = search(unknown, WithoutPresearch(normal));
        compare("normal", place, unknown, every, search(unknown, normal));
        compare("fast", place, unknown, every, search(unknown, WithFastPresearch(normal)));
        const formats::Spectrum noisy = NoisyUnknown(turn);
        compare("noisy", place, noisy, search(noisy, WithoutPresearch(normal)), search(noisy, normal));
    }
}

void Register(const fs::path& folder, test::RatioReporter& reporter) {
    const int spectra = Library(folder).Count();
    const auto add = [&](std::string_view name, std::size_t iterations, auto function, auto... arguments) {
        benchmark::RegisterBenchmark(fmt::format("{}/{}", name, spectra).c_str(), function, folder, arguments...)
            ->Iterations(static_cast<benchmark::IterationCount>(iterations))
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMillisecond);
    };
    const std::size_t all = Unknowns().size();
    constexpr std::size_t some = 100;
    const Region normal = test::DefaultSearchRegion();
    add("Normal", all, Search, normal);
    add("NormalFast", all, Search, WithFastPresearch(normal));
    add("NormalPresearchOff", some, Search, WithoutPresearch(normal));
    add("NormalMinimumAbundance", some, Search, WithMinimumAbundance(normal, 100));
    add("NormalMinimumMz", some, Search, WithMinimumMz(normal, 150));
    add("NeutralLoss", some, Search, test::DefaultSearchRegion(Region::Type::neutralLoss));
    add("Hybrid", some, Search, test::DefaultSearchRegion(Region::Type::hybrid));
    add("HybridPresearchOff", some, Search, WithoutPresearch(test::DefaultSearchRegion(Region::Type::hybrid)));
    add("PlainLoop", some, PlainLoop);
    add("MemoryBound", some, MemoryBound);
    add("PresearchRecall", all, PresearchRecall);
    const auto named = [spectra](std::string_view name) { return fmt::format("{}/{}/", name, spectra); };
    reporter.Add({named("Normal"), named("MemoryBound"), "times the memory bound, EI Normal"});
    reporter.Add({named("PlainLoop"), named("Normal"), "times faster than the plain loop, EI Normal"});
    reporter.Add({named("PlainLoop"), named("NormalFast"), "times faster than the plain loop, fast presearch"});
}

}  // namespace
}  // namespace zarnms::engine

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // What to write in place of timing, from the last argument.
    std::string hitsFile;
    void (*write)(std::FILE*, const std::filesystem::path&) = nullptr;
    if (argc > 1) {
        const std::string_view last = argv[argc - 1];
        if (last.starts_with("--hits="))
            write = &zarnms::engine::WriteHits;
        else if (last.starts_with("--lost="))
            write = &zarnms::engine::WriteLost;
        if (write) {
            hitsFile = last.substr(std::string_view("--hits=").size());
            --argc;
        }
    }
    if (argc < 2 || !zarnms::test::HasRealData()) {
        fmt::print(stderr,
                   "usage: search_benchmark LIBRARY... [--hits=FILE | --lost=FILE]\nThe unknowns are read from {}.\n",
                   zarnms::test::RealData("library").string());
        return 2;
    }
    if (write) {
        std::FILE* file = std::fopen(hitsFile.c_str(), "w");
        if (!file) {
            fmt::print(stderr, "{} cannot be written.\n", hitsFile);
            return 1;
        }
        for (int i = 1; i < argc; ++i)
            write(file, std::filesystem::canonical(argv[i]));
        return std::fclose(file) == 0 ? 0 : 1;
    }
    zarnms::test::RatioReporter reporter;
    for (int i = 1; i < argc; ++i)
        zarnms::engine::Register(std::filesystem::canonical(argv[i]), reporter);
    benchmark::RunSpecifiedBenchmarks(&reporter);
}
