// usage: user_library_benchmark [LIBRARY [EXPORTS]]
// What a user waits for with a large user library, through the program's own calls: starting, adding a thousand
// spectra one by one as the Librarian copies them, the first search and the structure indexes after that, deleting
// them again and building each index anew, and exporting it; then copying the measured MS/MS references into an empty
// library and exporting that. LIBRARY, a user library, is copied first and never changed, beside a main library of one
// spectrum; without it the measured EI references are made into one. The added spectra are the first thousand of the
// measured EI references. EXPORTS, a folder, keeps the files of the exports, so that two builds can be compared.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>

#include "common/engine_client/export_aside.h"
#include "common/engine_client/index_maintenance.h"
#include "common/engine_client/library_maintenance.h"
#include "common/engine_client/library_search.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/spectrum_access.h"
#include "common/engine_client/spectrum_files.h"
#include "common/engine_client/user_spectrum_cache.h"
#include "engine/databases/structure_search.h"
#include "engine/library/library.h"
#include "engine/library_builder.h"
#include "formats/spectrum_record.h"
#include "platform/profile.h"
#include "platform/strings.h"
#include "support/locations.h"
#include "support/temp_folder.h"

namespace zarnms {
namespace {

using std::filesystem::path;

constexpr int addedCount = 1000;
const QString libraryName = "large";
const QString copyName = "copies";

struct Bench {
    test::TempFolder folder;
    test::TempFolder work;
    /// Where the exports are kept, if anywhere.
    path exports;
    std::unique_ptr<CSearchEngine> engine;
    std::vector<CSpectrum> added;

    int LibraryIndex() const { return engine->Libraries().FindByName(libraryName); }

    bool Start() {
        // The engine behind the context is one for the process.
        engine.reset();
        engine = std::make_unique<CSearchEngine>();
        return engine->Startup(FromPath(folder.Path()), FromPath(work.Path()), Profile(), {});
    }
};

void Startup(benchmark::State& state, Bench* bench) {
    for ([[maybe_unused]] auto run : state) {
        if (!bench->Start())
            return state.SkipWithError("the libraries cannot be opened");
    }
    state.counters["spectra"] = CountLibrarySpectra(bench->engine->Libraries(), libraryName);
}

/// As an export of the Librarian does it, to a file of the type that the first argument names, of the first spectra
/// up to the size of the measured MS/MS references; the second says whether of the copied references.
void ExportLibrary(benchmark::State& state, Bench* bench) {
    constexpr int mostSpectra = 18'632;
    const auto type = static_cast<ExportType>(state.range(0));
    const QString library = state.range(1) != 0 ? copyName : libraryName;
    const bool holdsStructures = type == ExportType::Sdf;
    const std::string fileName = fmt::format("{}.{}", library.toStdString(), holdsStructures ? "sdf" : "msp");
    const QString file = FromPath(bench->work / fileName);
    std::vector<SpectrumLocator> spectra;
    for (int id = 1; std::ssize(spectra) < mostSpectra; ++id) {
        const auto locator = FindSpectrumById(bench->engine->Libraries(), library, id);
        if (!locator)
            break;
        spectra.push_back(*locator);
    }
    int written = 0;
    for ([[maybe_unused]] auto run : state) {
        std::filesystem::remove(ToPath(file));
        for (const SpectrumLocator& locator : spectra) {
            auto spectrum = ReadSpectrum(*bench->engine, locator, {.molecule = false, .forStoring = !holdsStructures});
            if (!spectrum)
                continue;
            if (holdsStructures)
                written += ExportStructureAside(bench->engine->Libraries(), *spectrum, file, file, type) ==
                           StructureExport::Written;
            else
                written += ExportSpectrumAside(bench->engine->Libraries(), *spectrum, true, file, file, type);
        }
    }
    state.counters["written"] = written;
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(ToPath(file))) / 1e6;
    if (!bench->exports.empty())
        std::filesystem::copy_file(ToPath(file), bench->exports / fileName,
                                   std::filesystem::copy_options::overwrite_existing);
}

/// As the Librarian copies imported spectra, each on its own.
void AddThousand(benchmark::State& state, Bench* bench) {
    const QString file = FromPath(test::RealData("library/ei-reference.msp"));
    std::vector<CSpectrum> held;
    for (const ImportItem& item : ScanSpectrumFile(file)) {
        if (std::ssize(held) == addedCount)
            break;
        CSpectrum spectrum = ReadFileSpectrum(file, item.id.recordNumber).value();
        bench->engine->HeldSpectra().Add(spectrum, HeldSource::File);
        held.push_back(spectrum);
    }
    for ([[maybe_unused]] auto run : state) {
        for (CSpectrum& spectrum : held) {
            if (!AddSpectrumToLibrary(*bench->engine, spectrum, libraryName))
                return state.SkipWithError("a spectrum was not stored");
        }
    }
    bench->added = std::move(held);
    state.SetItemsProcessed(addedCount);
}

/// As the Librarian copies imported spectra into an empty library, each on its own: all of the measured MS/MS
/// references.
void CopyReferences(benchmark::State& state, Bench* bench) {
    const QString file = FromPath(test::RealData("library/msms-reference.msp"));
    std::vector<CSpectrum> held;
    for (const ImportItem& item : ScanSpectrumFile(file)) {
        CSpectrum spectrum = ReadFileSpectrum(file, item.id.recordNumber).value();
        bench->engine->HeldSpectra().Add(spectrum, HeldSource::File);
        held.push_back(spectrum);
    }
    if (!CreateLibrary(*bench->engine, copyName))
        return state.SkipWithError("the library was not created");
    for ([[maybe_unused]] auto run : state) {
        for (const CSpectrum& spectrum : held) {
            const auto source =
                ReadSpectrum(*bench->engine, spectrum->locator, {.molecule = false, .forStoring = true});
            if (!AddSpectrumCopyToLibrary(*bench->engine, source.value(), copyName))
                return state.SkipWithError("a spectrum was not stored");
        }
    }
    state.SetItemsProcessed(std::ssize(held));
}

/// The first search after the additions, which finds its indexes behind.
void SearchAfterChanges(benchmark::State& state, Bench* bench) {
    if (bench->added.empty())
        return state.SkipWithError("nothing was added");
    bench->engine->Libraries().SetSearchOrder({libraryName}, SearchKind::Spectrum);
    for ([[maybe_unused]] auto run : state) {
        if (!SearchLibrary(*bench->engine, bench->added.at(addedCount / 2)))
            return state.SkipWithError("the search failed");
    }
}

/// As at the next start of the program. The argument says whether the index is removed first, so that every structure
/// is described anew.
void UpdateStructures(benchmark::State& state, Bench* bench) {
    for ([[maybe_unused]] auto run : state) {
        if (state.range(0) != 0) {
            state.PauseTiming();
            std::filesystem::remove(bench->folder / ToPath(libraryName) / engine::structureVectorFile);
            state.ResumeTiming();
        }
        UpdateStructureIndexes(bench->engine->Libraries());
    }
    state.counters["structures"] = engine::Library(bench->folder / ToPath(libraryName)).StructureCount();
}

void DeleteThousand(benchmark::State& state, Bench* bench) {
    for ([[maybe_unused]] auto run : state) {
        for (const CSpectrum& spectrum : bench->added) {
            if (!DeleteSpectrumFromLibrary(*bench->engine, spectrum))
                return state.SkipWithError("a spectrum was not deleted");
        }
    }
    state.SetItemsProcessed(addedCount);
}

/// The argument is the `LibraryIndex`.
void Reindex(benchmark::State& state, Bench* bench) {
    const auto index = static_cast<LibraryIndex>(state.range(0));
    for ([[maybe_unused]] auto run : state) {
        if (BuildLibraryIndex(bench->engine->Libraries(), bench->engine->Settings(), bench->LibraryIndex(), index,
                              nullptr)
                .result != 0)
            return state.SkipWithError("the index was not built");
    }
}

}  // namespace
}  // namespace zarnms

int main(int argc, char** argv) {
    using namespace zarnms;
    benchmark::Initialize(&argc, argv);
    Bench bench;
    const path library = bench.folder / ToPath(libraryName);
    // The program opens no libraries without a main one.
    engine::BuildLibrary(bench.folder / "mainlib", engine::LibraryKind::Main,
                         std::array{formats::Spectrum{.name = "Argon", .peaks = {{40, 999}}}});
    if (argc > 2)
        bench.exports = argv[2];
    if (argc > 1) {
        std::filesystem::copy(argv[1], library, std::filesystem::copy_options::recursive);
    } else {
        engine::BuildLibrary(library, engine::LibraryKind::User,
                             std::array{test::RealData("library/ei-reference.msp")});
    }
    const auto once = [&](const char* name, auto function) {
        return benchmark::RegisterBenchmark(name, function, &bench)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    };
    once("Startup", Startup)->Iterations(5);
    once("ExportLibrary", ExportLibrary)
        ->Args({static_cast<int>(ExportType::Text), 0})
        ->Args({static_cast<int>(ExportType::Sdf), 0});
    once("AddThousand", AddThousand);
    once("SearchAfterAdding", SearchAfterChanges);
    once("UpdateStructureIndexes", UpdateStructures)->ArgName("fromNothing")->Arg(0)->Arg(1);
    once("DeleteThousand", DeleteThousand);
    once("SearchAfterDeleting", SearchAfterChanges);
    const auto reindex = once("Reindex", Reindex);
    for (const LibraryIndex index :
         {LibraryIndex::Names, LibraryIndex::ExactMass, LibraryIndex::RetentionIndex, LibraryIndex::AccurateMz,
          LibraryIndex::Hybrid, LibraryIndex::InchiKey, LibraryIndex::Derivatives})
        reindex->Arg(static_cast<int>(index));
    once("CopyReferences", CopyReferences);
    once("ExportCopy", ExportLibrary)
        ->Args({static_cast<int>(ExportType::Text), 1})
        ->Args({static_cast<int>(ExportType::Sdf), 1});
    benchmark::RunSpecifiedBenchmarks();
}
