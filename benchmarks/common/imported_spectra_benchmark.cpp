// usage: imported_spectra_benchmark FILE
// Imports every spectrum of a spectrum file into the Spec List, as File > Open does, and tells the time, the time of
// listing the file's entries, the resident memory at its peak and what the held spectra still take once the file is
// closed, beside the size of the file. The peak of a process only rises, so each file is measured in a run of its own.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/engine_client/search_engine.h"
#include "common/engine_client/spectrum_files.h"
#include "common/engine_client/user_spectrum_cache.h"
#include "common/spec_list/spec_list.h"
#include "engine/library_builder.h"
#include "formats/spectrum_record.h"
#include "platform/profile.h"
#include "platform/strings.h"
#include "support/temp_folder.h"

namespace zarnms {
namespace {

std::filesystem::path path;

constexpr double megabyte = 1024.0 * 1024.0;

/// In bytes.
double ResidentMemory() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            return std::stod(line.substr(6)) * 1024.0;
        }
    }
    return 0;
}

double PeakResidentMemory() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

void ImportWholeFile(benchmark::State& state) {
    const test::TempFolder folder;
    engine::BuildLibrary(folder / "mainlib", engine::LibraryKind::Main,
                         std::array{formats::Spectrum{.name = "Argon", .peaks = {{40, 999}}}});
    CSearchEngine engine;
    if (!engine.Startup(FromPath(folder.Path()), FromPath(folder.Path()), Profile(), {})) {
        return state.SkipWithError("the engine does not start");
    }
    const QString file = FromPath(path);
    const double fileSize = static_cast<double>(std::filesystem::file_size(path));
    const double before = ResidentMemory();
    double peaks = 0;
    CSpecList list;
    double listing = 0;
    for ([[maybe_unused]] auto run : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<ImportItem> items = ScanSpectrumFile(file);
        listing = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (int number = static_cast<int>(items.size()); number >= 1; --number) {
            if (const auto spectrum = ImportFileSpectrum(engine.HeldSpectra(), file, number)) {
                list.AddToFront(*spectrum);
                peaks += static_cast<double>(std::max((*spectrum)->peaks.size(), (*spectrum)->annotatedPeaks.size()));
            }
        }
        // As the import does at its end, so that what is held is the spectra alone.
        CloseSpectrumFile();
    }
    const double held = ResidentMemory() - before;
    state.counters["spectra"] = list.GetCount();
    state.counters["file_MB"] = fileSize / megabyte;
    state.counters["listing_s"] = listing;
    state.counters["peak_RSS_MB"] = PeakResidentMemory() / megabyte;
    state.counters["held_MB"] = held / megabyte;
    state.counters["held_per_file_byte"] = held / fileSize;
    state.counters["held_bytes_per_peak"] = peaks > 0 ? held / peaks : 0;
}

BENCHMARK(ImportWholeFile)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zarnms

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc < 2) {
        benchmark::PrintDefaultHelp();
        return 2;
    }
    zarnms::path = argv[1];
    benchmark::RunSpecifiedBenchmarks();
}
