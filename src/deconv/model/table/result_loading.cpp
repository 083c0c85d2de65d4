#include "deconv/model/table/result_loading.h"

#include <future>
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
#include "platform/messages.h"
#include "platform/progress.h"

namespace zarnms {
namespace {

constexpr std::size_t rowsPerStatus = 100;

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
    std::unordered_map<QString, std::unordered_map<int, std::optional<SpectrumLocator>>> hits;
};

/// Gives the rows their spectra and hits, and drops those for which either cannot be had.
template <typename Row>
void ImportComponents(std::vector<Row>& rows, const CSearchEngine& engine, const fs::path& spectraFile,
                      const FileReadOptions& options) {
    std::vector<int> positions;
    for (const Row& row : rows)
        positions.push_back(row.spectrumIndex);
    std::vector<std::optional<CSpectrum>> spectra = ReadFileSpectra(spectraFile, positions, options);
    if (!rows.empty() && std::ranges::none_of(spectra, &std::optional<CSpectrum>::has_value))
        throw Error("{} holds none of the spectra of the result table", spectraFile.string());

    HitFinder finder(engine);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i % rowsPerStatus == 0)
            ShowStatus(Sprintf("Import spectra %d", i));
        Row& row = rows[i];
        const bool unidentified = std::is_same_v<Row, MsmsResultRow> && row.library.isEmpty();
        const auto hit = unidentified ? SpectrumLocator() : finder.Find(row);
        row.hidden = !hit || !spectra[i];
        if (!row.hidden) {
            row.hit = *hit;
            row.spectrum = std::move(*spectra[i]);
        }
    }
    std::erase_if(rows, [](const Row& row) { return row.hidden; });
    ShowStatus({});
}

ResultSet LoadEiResults(CSearchEngine& engine, const RunRecord& run, std::string_view table, FileReadOptions options) {
    ResultSet results = ReadEiResults(table);
    results.riMode = run.analysis;
    std::vector<EiResultRow>& rows = results.eiRows;
    options.accurateMs1Mode = run.highResolution ? accurateMz : nominalMz;
    ImportComponents(rows, engine, RunFilePath(engine, run.resultName, runExtension::components), options);

    ParallelFor(rows.size(), [&](std::size_t i) {
        EiResultRow& row = rows[i];
        CSpectrumData& spectrum = row.spectrum.MakeUnique();
        spectrum.comment = spectrum.name;
        spectrum.name = Sprintf("Component at scan %d(%.3f min) in %s", row.scan, row.retentionTime, run.inputPath);
        ComputePeakStatistics(row);
    });
    const auto fit = run.analysis == EiAnalysis::WithEstimation ? FitRetentionIndex(rows) : std::nullopt;
    for (EiResultRow& row : rows) {
        engine.heldSpectra.Add(row.spectrum, HeldSource::File);
        if (fit)
            ApplyRetentionIndexFit(row, *fit);
    }
    return results;
}

ResultSet LoadTandemResults(CSearchEngine& engine, const RunRecord& run, std::string_view table,
                            const FileReadOptions& options) {
    ResultSet results = ReadTandemResults(table, run.kind);
    ImportComponents(results.msmsRows, engine, RunFilePath(engine, run.resultName, runExtension::tandemSpectra), options);
    for (MsmsResultRow& row : results.msmsRows) {
        engine.heldSpectra.Add(row.spectrum, HeldSource::File);
        if (run.kind == DravoResultKind::Tandem && row.name.isEmpty()) {
            row.name = MsmsResultRow::noIdPrefix.toString() + Sprintf("%.2f", row.precursorMz);
            row.probability = 0;
        }
    }
    return results;
}

}  // namespace

bool LoadRunResults(DeconvResultTable& table, CSearchEngine& engine, const RunRecord& run,
                    const FileReadOptions& importOptions, double mergeWindow, LoadMessages messages) {
    try {
        const MappedFile text(RunFilePath(engine, run.resultName, runExtension::table));
        auto tic = std::async(std::launch::async, ReadTicFile, RunFilePath(engine, run.resultName, runExtension::chromatogram));
        ResultSet results = run.IsEi() ? LoadEiResults(engine, run, text.Bytes(), importOptions)
                                       : LoadTandemResults(engine, run, text.Bytes(), importOptions);
        results.tic = tic.get();
        table = DeconvResultTable(std::move(results));
        table.MergeDuplicateIds(mergeWindow);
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
