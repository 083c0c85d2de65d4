#include "deconv/model/table/result_loading.h"

#include <future>
#include <memory>
#include <unordered_map>

#include "base/error.h"
#include "base/files.h"
#include "base/mapped_file.h"
#include "base/numbers.h"
#include "base/parallel.h"
#include "common/engine/file_reading.h"
#include "common/engine/search_engine.h"
#include "common/engine/spectrum_access.h"
#include "deconv/model/runs/run_files.h"
#include "deconv/model/table/component_statistics.h"
#include "deconv/model/table/result_readers.h"
#include "engine/library/read_batch.h"
#include "platform/messages.h"
#include "platform/progress.h"

namespace zarnms {
namespace {

/// The values of `FileReadOptions::accurateMs1Mode` for the components of low- and high-resolution runs.
constexpr int nominalMz = 0;
constexpr int accurateMz = 2;

/// Asks the engine once for each hit, however many rows have it.
class HitFinder {
public:
    explicit HitFinder(const CSearchEngine& engine) : engine(engine) {}

    std::optional<SpectrumLocator> Find(const ResultRow& row) {
        const auto [entry, isNew] = hits[row.library].try_emplace(row.hitId);
        if (isNew)
            entry->second = FindSpectrumById(engine, row.library, row.hitId);
        return entry->second;
    }

private:
    const CSearchEngine& engine;
    engine::ReadBatch batch;
    std::unordered_map<QString, std::unordered_map<int, std::optional<SpectrumLocator>>> hits;
};

using SharedSpectra = std::shared_ptr<const FileSpectra>;

/// A file of spectra is several times as long as its table, and is opened while that is read.
struct PendingSpectra {
    PendingSpectra(const fs::path& file, const FileReadOptions& options)
        : file(file),
          opened(std::async(std::launch::async, [=] { return std::make_shared<const FileSpectra>(file, options); })) {}

    fs::path file;
    std::future<SharedSpectra> opened;
};

/// Gives the rows their hits and the figures of their spectra, and drops those for which either cannot be had.
template <typename Row>
SharedSpectra ImportComponents(std::vector<Row>& rows, const CSearchEngine& engine, PendingSpectra& pending) {
    constexpr bool ei = std::is_same_v<Row, EiResultRow>;
    SharedSpectra spectra = pending.opened.get();
    ParallelFor(rows.size(), [&](std::size_t i) {
        Row& row = rows[i];
        const auto spectrum = spectra->Parse(row.spectrumIndex);
        row.hidden = !spectrum;
        if (!spectrum)
            return;
        row.peakCount =
            static_cast<int>(spectrum->accuratePeaks.empty() ? spectrum->peaks.size() : spectrum->accuratePeaks.size());
        if constexpr (ei)
            ComputePeakStatistics(*spectrum, row);
    });
    if (!rows.empty() && std::ranges::all_of(rows, &Row::hidden))
        throw Error("{} holds none of the spectra of the result table", pending.file.string());

    HitFinder finder(engine);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i % rowsPerStatus == 0)
            ShowStatus(Sprintf("Import spectra %d", i));
        Row& row = rows[i];
        if (const auto hit = !ei && row.library.isEmpty() ? SpectrumLocator() : finder.Find(row))
            row.hit = *hit;
        else
            row.hidden = true;
    }
    std::erase_if(rows, [](const Row& row) { return row.hidden; });
    ShowStatus({});
    return spectra;
}

auto SpectrumImporter(CSearchEngine& engine, const RunRecord& run, SharedSpectra spectra) {
    return [&engine, run, spectra = std::move(spectra)](const ResultRow& row) {
        CSpectrum spectrum = spectra->Read(row.spectrumIndex).value();
        if (run.IsEi()) {
            CSpectrumData& data = spectrum.MakeUnique();
            data.comment = data.name;
            data.name = Sprintf("Component at scan %d(%.3f min) in %s", row.scan, row.retentionTime, run.inputPath);
        }
        engine.heldSpectra.Add(spectrum, HeldSource::File);
        return spectrum;
    };
}

ResultSet LoadEiResults(CSearchEngine& engine, const RunRecord& run, std::string_view table, FileReadOptions options) {
    options.accurateMs1Mode = run.highResolution ? accurateMz : nominalMz;
    PendingSpectra spectra(RunFilePath(engine, run.resultName, runExtension::components), options);
    ResultSet results = ReadEiResults(table);
    results.riMode = run.analysis;
    results.importSpectrum = SpectrumImporter(engine, run, ImportComponents(results.eiRows, engine, spectra));
    if (const auto fit =
            run.analysis == EiAnalysis::WithEstimation ? FitRetentionIndex(results.eiRows) : std::nullopt) {
        for (EiResultRow& row : results.eiRows)
            ApplyRetentionIndexFit(row, *fit);
    }
    return results;
}

ResultSet LoadTandemResults(CSearchEngine& engine, const RunRecord& run, std::string_view table,
                            const FileReadOptions& options) {
    PendingSpectra spectra(RunFilePath(engine, run.resultName, runExtension::tandemSpectra), options);
    ResultSet results = ReadTandemResults(table, run.kind);
    results.importSpectrum = SpectrumImporter(engine, run, ImportComponents(results.msmsRows, engine, spectra));
    for (MsmsResultRow& row : results.msmsRows) {
        if (run.kind == DravoResultKind::Tandem && row.name.isEmpty()) {
            row.name = MsmsResultRow::noIdPrefix.toString() + Sprintf("%.2f", row.precursorMz);
            row.probability = 0;
        }
    }
    return results;
}

/// Without this the run would seem to have found less than it did.
void ReportMissingLibraries(const CSearchEngine& engine, const RunRecord& run) {
    QStringList missing = run.libraries;
    missing.removeIf([&](const QString& name) { return engine.libraries.FindByName(name) >= 0; });
    if (!missing.isEmpty()) {
        ShowMessage(Sprintf("\"%s\" was searched in libraries that are no longer there: %s.\nTheir hits are left out.",
                            run.resultName, missing.join(", ")));
    }
}

}  // namespace

bool LoadRunResults(DeconvResultTable& table, CSearchEngine& engine, const RunRecord& run,
                    const FileReadOptions& importOptions, double mergeWindow, LoadMessages messages) {
    try {
        const MappedFile text(RunFilePath(engine, run.resultName, runExtension::table));
        auto tic = std::async(std::launch::async, ReadTicFile,
                              RunFilePath(engine, run.resultName, runExtension::chromatogram));
        ResultSet results = run.IsEi() ? LoadEiResults(engine, run, text.Bytes(), importOptions)
                                       : LoadTandemResults(engine, run, text.Bytes(), importOptions);
        results.tic = tic.get();
        table = DeconvResultTable(std::move(results));
        table.MergeDuplicateIds(mergeWindow);
        if (messages == LoadMessages::Shown)
            ReportMissingLibraries(engine, run);
        return true;
    } catch (const Error& error) {
        if (messages == LoadMessages::Shown)
            ShowError(Sprintf("Cannot open the results of \"%s\".\n%s", run.resultName, error.what()));
        return false;
    }
}

std::vector<DravoTic> ReadTicFile(const fs::path& path) {
    const std::string content = TryReadFile(path).value_or("");
    std::string_view rest = content;
    std::vector<DravoTic> points;
    TakeLine(rest);
    while (auto line = TakeLine(rest)) {
        const auto scan = TakeNumber<int>(*line);
        const auto time = TakeNumber<double>(*line);
        const auto abundance = TakeNumber<double>(*line);
        if (scan && time && abundance)
            points.push_back({*scan, *time, *abundance});
    }
    return points;
}

}  // namespace zarnms
