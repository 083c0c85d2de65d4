// Loads, sorts and filters the results of an EI run and of an MS/MS run, each of 100,000 rows with 30 peaks.

#include <benchmark/benchmark.h>

#include <random>

#include "common/engine_client/search_engine.h"
#include "deconv/model/results_settings.h"
#include "deconv/model/table/result_loading.h"
#include "engine/library_builder.h"
#include "platform/profile.h"
#include "platform/strings.h"
#include "support/temp_folder.h"

namespace {

using namespace zarnms;

// Both writers loop up to this count and Load compares the loaded table with it, so a change here
// keeps all three in step.
constexpr int rowCount = 100'000;
constexpr int peakCount = 30;
constexpr int librarySize = 10'000;

/// A work folder with a library and the results "ei" and "msms", and the engine started on it.
class Bench {
public:
    // The same folder is passed to Startup twice, so the library and the results must be in it
    // before the engine starts. The members are default-constructed, and the generator's fixed
    // default seed gives the same draws on every run with one standard library.
    Bench() {
        std::string library;
        for (int id = 1; id <= librarySize; ++id)
            library += fmt::format("Name: Compound {}\nNum Peaks: {}\n{}\n", id, peakCount, Peaks(0));
        engine::BuildLibrary(folder / "mainlib", engine::LibraryKind::Main,
                             std::array{folder.Write("library.msp", library)});
        WriteEiResults();
        WriteTandemResults();
        engine.Startup(FromPath(folder.Path()), FromPath(folder.Path()), Profile(), {});
    }

    // Throws when loading fails or any row is missing, so that a time is never reported for a
    // table that is only partly filled.
    DeconvResultTable Load(DravoResultKind kind) {
        DeconvResultTable table;
        const RunRecord run{.resultName = kind == DravoResultKind::Ei ? "ei" : "msms", .kind = kind};
        if (!LoadRunResults(table, engine, run, {}, 0) || table.CountRows() != rowCount)
            throw std::runtime_error("the results did not load");
        return table;
    }

private:
    // Both ends are included, so ids drawn with UpTo(librarySize) are always ones that the library
    // was built with.
    int UpTo(int limit) { return std::uniform_int_distribution(1, limit)(random); }

    // The m/z rises by 1 to 9 from 40, so the peaks are in strictly ascending order: the first
    // lies within 41 to 49 and the last at 310 at most, below the precursor of 400.2 in the MS/MS
    // spectra. The defect is added only to the printed value and does not build up.
    std::string Peaks(double massDefect) {
        std::string text;
        for (int peak = 0, mz = 40; peak < peakCount; ++peak)
            text += fmt::format("{:.4f} {}\n", (mz += UpTo(9)) + massDefect, UpTo(99'999));
        return text;
    }

    void WriteEiResults() {
        std::string spectra, table =
                                 "Num\tUnknown\tRank\tMF\tMatch no "
                                 "RI\tR.Match\tId\tLibrary\tInChIKey\tProb(%)\tDotProd\tFormula\tName\n";
        for (int row = 1; row <= rowCount; ++row) {
            // The spectrum and the table row carry this same text, under NAME and in the Unknown
            // column. Row 1 gives RT0.0010 and FR1-10.
            const std::string name = fmt::format("|SC{0}|CN{0}|RT{1:.4f}|RA{2}|PC90|SN40|FR{0}-{3}", row, row / 1e3,
                                                 UpTo(1'000'000), row + 9);
            spectra += fmt::format("NAME: {}\nNUM PEAKS: {}\n{}\n", name, peakCount, Peaks(0));
            // One draw fills all four score columns, and another gives the id, the key and the
            // compound name: id 7 becomes 00000000000007-N and Compound 7. With 100,000 rows over
            // 10,000 ids, a compound comes up about ten times, which gives the merging something
            // to do.
            table += fmt::format("{0}\t{1}\t1\t{2}\t{2}\t{2}\t{3}\tmainlib\t{3:014}-N\t50\t{2}\tC7H8\tCompound {3}\n",
                                 row, name, UpTo(999), UpTo(librarySize));
        }
        folder.Write("identifications/ei.ELU", spectra);
        folder.Write("identifications/ei.tsv", table);
    }

    void WriteTandemResults() {
        std::string spectra,
            table =
                "Num\tscannum\tretention_time\txic_rt\tRank\tScore\tDot "
                "Product\tId\tName\tLibrary\tPrec.Type\tInstr.Type\t"
                "Precursor m/z\tDelta(m/z)\tcharge_reassigned\tms2_abundance\trelative_abundance\txic\tFormula\t"
                "xic_primary\txic_correlation\txic_s2n\txic_background\n";
        for (int row = 1; row <= rowCount; ++row) {
            spectra += fmt::format("BEGIN IONS\nTITLE=Scan {}\nPEPMASS=400.2\n{}END IONS\n", row, Peaks(0.0625));
            // The scan number equals the one in the TITLE of the spectrum. The integer division
            // row / 3 gives rows 3, 4 and 5 the same xic_primary of 1, while rows 1 and 2 get 0.
            table += fmt::format(
                "{0}\t{0}\t{1:.4f}\t{1:.4f}\t1\t{2}\t{2}\t{3}\tCompound {3}\tmainlib\t[M+H]+\tHCD\t400.2\t0.001\t1\t"
                "{4}\t1\t{4}\tC7H8\t{5}\t0.9\t50\t{6}\n",
                row, row / 1e3, UpTo(999), UpTo(librarySize), UpTo(1'000'000), row / 3, UpTo(100));
        }
        folder.Write("identifications/msms.mgf", spectra);
        folder.Write("identifications/msms.tsv", table);
    }

    std::mt19937 random;
    test::TempFolder folder;
    // Declared after the folder, so it is destroyed before the folder that it was started on.
    CSearchEngine engine;
};

// Built on the first call and shared by all six benchmarks. Callers fetch it ahead of their timed
// loop, which keeps the building out of the times.
Bench& TheBench() {
    static Bench bench;
    return bench;
}

void Load(benchmark::State& state, DravoResultKind kind) {
    Bench& bench = TheBench();
    for (auto _ : state)
        bench.Load(kind);
}

/// Each sort starts from the order of the other.
void SortByScoreAndByName(benchmark::State& state, DravoResultKind kind) {
    DeconvResultTable table = TheBench().Load(kind);
    for (auto _ : state) {
        // Only the very first sort starts from the order in which the rows were loaded.
        table.SortByColumn(ResultColumn::Score, 0, true);
        table.SortByColumn(ResultColumn::Name, 0, true);
    }
}

void MergeAndFilter(benchmark::State& state, DravoResultKind kind) {
    DeconvResultTable table = TheBench().Load(kind);
    DravoResultsSettings settings;
    settings.scoreFiltering = true;
    settings.eiScoreFilter = settings.mergeIndex = 6;
    // The table is loaded once, so only the first iteration meets rows that were not merged and
    // filtered before.
    for (auto _ : state) {
        table.MergeDuplicateIds(settings.MergeWindow());
        table.ApplyFilters(settings);
    }
    state.counters["visible"] = table.CountVisible();
}

// The fixed count of three keeps the library from repeating such slow runs until it is satisfied.
// Wall-clock time is the one that counts, and the CPU time covers all threads of the process.
void Timing(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(3);
}

BENCHMARK_CAPTURE(Load, ei, DravoResultKind::Ei)->Apply(Timing);
BENCHMARK_CAPTURE(Load, msms, DravoResultKind::Tandem)->Apply(Timing);
BENCHMARK_CAPTURE(SortByScoreAndByName, ei, DravoResultKind::Ei)->Apply(Timing);
BENCHMARK_CAPTURE(SortByScoreAndByName, msms, DravoResultKind::Tandem)->Apply(Timing);
BENCHMARK_CAPTURE(MergeAndFilter, ei, DravoResultKind::Ei)->Apply(Timing);
BENCHMARK_CAPTURE(MergeAndFilter, msms, DravoResultKind::Tandem)->Apply(Timing);

}  // namespace

BENCHMARK_MAIN();
