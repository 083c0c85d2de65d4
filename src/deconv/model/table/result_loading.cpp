#include "deconv/model/table/result_loading.h"

#include <future>
#include <memory>
#include <ranges>
#include <unordered_map>

#include "base/error.h"
#include "base/files.h"
#include "base/mapped_file.h"
#include "base/parallel.h"
#include "base/text.h"
#include "common/engine_client/file_reading.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/spectrum_access.h"
#include "deconv/model/runs/run_files.h"
#include "deconv/model/table/component_statistics.h"
#include "deconv/model/table/result_readers.h"
#include "engine/library/read_batch.h"
#include "formats/mgf.h"
#include "formats/tic.h"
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
    explicit HitFinder(const CLibraryList& libraries) : libraries(libraries) {}

    std::optional<SpectrumLocator> Find(const ResultRow& row) {
        const auto [entry, isNew] = hits[row.library].try_emplace(row.hitId);
        if (isNew)
            entry->second = FindSpectrumById(libraries, row.library, row.hitId);
        return entry->second;
    }

private:
    const CLibraryList& libraries;
    engine::ReadBatch batch;
    std::unordered_map<QString, std::unordered_map<int, std::optional<SpectrumLocator>>> hits;
};

using SharedSpectra = std::shared_ptr<const FileSpectra>;

/// In a thread of its own, or, when the system has no thread to give, once it is wanted.
constexpr std::launch aside = std::launch::async | std::launch::deferred;

/// A file of spectra is several times as long as its table, and is opened while that is read.
struct PendingSpectra {
    PendingSpectra(const fs::path& file, const FileReadOptions& options)
        : file(file), opened(std::async(aside, [=] { return std::make_shared<const FileSpectra>(file, options); })) {}

    fs::path file;
    std::future<SharedSpectra> opened;
};

/// The signs that files of a run have been cut short, by a full disk or a copy broken off, or damaged otherwise. The
/// programs of a run end every line of their files, give every line of the table the fields of its header, and give
/// every spectrum a line of the table, but for the peptides that they identify.
class CutFiles {
public:
    /// Without a last line that has not been ended, which would hold part of its values.
    std::string_view WholeLines(std::string_view text, const fs::path& file) {
        const std::string_view whole = text.substr(0, text.rfind('\n') + 1);
        if (whole.size() != text.size())
            NoteCutLine(file);
        return whole;
    }

    void NoteCutLine(const fs::path& file) {
        notes += Sprintf("%s ends in the middle of a line, which is left out.", file.filename());
    }

    void CountDamagedLines(int lines, const fs::path& file) {
        if (lines == 1)
            notes += Sprintf("%s has 1 line that is not whole, which is left out.", file.filename());
        else if (lines > 1)
            notes += Sprintf("%s has %d lines that are not whole, which are left out.", file.filename(), lines);
    }

    void NoteCutRecord(const fs::path& file) {
        notes += Sprintf("%s is not whole: the libraries searched may be missing from it.", file.filename());
    }

    /// The last entry of an ELU file is followed by an empty line, that of an MGF file ends with "END IONS".
    void CheckSpectraEnd(const fs::path& file, bool ei) {
        const MappedFile spectra(file);
        std::string_view text = spectra.Bytes();
        if (text.empty())
            return;
        if (!text.ends_with('\n')) {
            notes += Sprintf("%s ends in the middle of a line.", file.filename());
            return;
        }
        text.remove_suffix(1);
        if (ei ? !Trim(text, "\r").ends_with('\n') : !Trim(text).ends_with(formats::mgfEndLine))
            notes += Sprintf("%s ends within its last spectrum.", file.filename());
    }

    void CheckListing(const ResultSet& results, const FileSpectra& spectra, const fs::path& table,
                      const fs::path& file) {
        if (results.kind != DravoResultKind::Peptide && spectra.Parse(results.listedSpectra)) {
            notes += Sprintf("%s ends at spectrum %d, though %s has more.", table.filename(), results.listedSpectra,
                             file.filename());
        }
    }

    /// Every component lies within the chromatogram of its run.
    void CheckChromatogram(const std::vector<EiResultRow>& rows, const std::vector<DravoTic>& tic,
                           const fs::path& file) {
        const auto lastScan = [](const auto& points) {
            return std::ranges::max(points | std::views::transform([](const auto& point) { return point.scan; }));
        };
        if (!rows.empty() && (tic.empty() || lastScan(tic) < lastScan(rows))) {
            notes += Sprintf("%s ends before scan %d of the last component.", file.filename(), lastScan(rows));
        }
    }

    void CountMissing(int missing, const fs::path& file) {
        if (missing == 1)
            notes += Sprintf("%s lacks the spectrum of 1 row, which is left out.", file.filename());
        else if (missing > 1)
            notes += Sprintf("%s lacks the spectra of %d rows, which are left out.", file.filename(), missing);
    }

    QString Describe(const RunRecord& run) const {
        if (notes.isEmpty())
            return {};
        return Sprintf("Files of \"%s\" are not whole, so it shows less than the run found.\n%s", run.resultName,
                       notes.join(u'\n'));
    }

private:
    QStringList notes;
};

/// The rows whose hit their library, which is installed, does not hold: its ID may be 0 or any other number that the
/// table gives, or the spectrum may have been deleted since the run.
struct UnfoundHits {
    int rows = 0;
    int firstId = 0;
    QString firstLibrary;

    void Count(const ResultRow& row) {
        if (rows++ == 0) {
            firstId = row.hitId;
            firstLibrary = row.library;
        }
    }

    QString Describe(const RunRecord& run) const {
        if (rows == 1) {
            return Sprintf("1 row of \"%s\" names a hit that its library does not hold, ID %d of %s, and is left out.",
                           run.resultName, firstId, firstLibrary);
        }
        if (rows > 1) {
            return Sprintf(
                "%d rows of \"%s\" name a hit that its library does not hold, such as ID %d of %s, and are "
                "left out.",
                rows, run.resultName, firstId, firstLibrary);
        }
        return {};
    }
};

/// The libraries of the run made anew since, whose hits are left out: the IDs that the table gives name other spectra.
struct LibrariesMadeAnew {
    LibrariesMadeAnew(const CLibraryList& libraries, const RunRecord& run)
        : libraries(libraries), names(run.LibrariesMadeAnew(libraries)) {}

    bool Holds(const ResultRow& row) const {
        return std::ranges::any_of(names, [&](const QString& name) {
            return libraries.FindByName(name) == libraries.FindByName(row.library);
        });
    }

    QString Describe(const RunRecord& run) const {
        if (names.isEmpty())
            return {};
        return Sprintf(
            "\"%s\" was searched in libraries that have since been deleted and made anew, or replaced by "
            "others: %s.\nTheir hits are left out, as their IDs now name other spectra.",
            run.resultName, names.join(", "));
    }

    const CLibraryList& libraries;
    QStringList names;
};

/// Gives the rows their hits and the figures of their spectra, and drops those for which either cannot be had.
template <typename Row>
SharedSpectra ImportComponents(std::vector<Row>& rows, const CLibraryList& libraries, PendingSpectra& pending,
                               CutFiles& cuts, UnfoundHits& unfound, const LibrariesMadeAnew& madeAnew) {
    constexpr bool ei = std::is_same_v<Row, EiResultRow>;
    SharedSpectra spectra = pending.opened.get();
    cuts.CheckSpectraEnd(pending.file, ei);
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
    cuts.CountMissing(static_cast<int>(std::ranges::count_if(rows, &Row::hidden)), pending.file);

    HitFinder finder(libraries);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i % rowsPerStatus == 0)
            ShowStatus(Sprintf("Import spectra %d", i));
        Row& row = rows[i];
        if (!row.library.isEmpty() && madeAnew.Holds(row)) {
            row.hidden = true;
        } else if (const auto hit = !ei && row.library.isEmpty() ? SpectrumLocator() : finder.Find(row)) {
            row.hit = *hit;
        } else {
            // Those of a library that has gone are told by the library's name.
            if (!row.hidden && libraries.FindByName(row.library) >= 0)
                unfound.Count(row);
            row.hidden = true;
        }
    }
    std::erase_if(rows, [](const Row& row) { return row.hidden; });
    ShowStatus({});
    return spectra;
}

auto SpectrumImporter(CUserSpectrumCache& held, const RunRecord& run, SharedSpectra spectra) {
    return [&held, run, spectra = std::move(spectra)](const ResultRow& row) {
        CSpectrum spectrum = spectra->Read(row.spectrumIndex).value();
        if (run.IsEi()) {
            CSpectrumData& data = spectrum.MakeUnique();
            data.comment = data.name;
            data.name = Sprintf("Component at scan %d(%.3f min) in %s", row.scan, row.retentionTime, run.inputPath);
        }
        held.Add(spectrum, HeldSource::File);
        return spectrum;
    };
}

/// The table's file, its text, and what it is found to lack.
struct TableFile {
    fs::path path;
    std::string_view text;
    CutFiles& cuts;
    UnfoundHits& unfound;
    const LibrariesMadeAnew& madeAnew;
};

template <typename Row>
SharedSpectra ImportSpectraOf(ResultSet& results, std::vector<Row>& rows, const CLibraryList& libraries,
                              PendingSpectra& pending, const TableFile& table) {
    table.cuts.CountDamagedLines(results.damagedLines, table.path);
    SharedSpectra spectra = ImportComponents(rows, libraries, pending, table.cuts, table.unfound, table.madeAnew);
    table.cuts.CheckListing(results, *spectra, table.path, pending.file);
    return spectra;
}

ResultSet LoadEiResults(CSearchEngine& engine, const RunRecord& run, const TableFile& table, FileReadOptions options) {
    options.accurateMs1Mode = run.highResolution ? accurateMz : nominalMz;
    PendingSpectra spectra(RunFilePath(engine.Companions(), run.resultName, runExtension::components), options);
    ResultSet results = ReadEiResults(table.text);
    results.riMode = run.analysis;
    results.importSpectrum = SpectrumImporter(
        engine.HeldSpectra(), run, ImportSpectraOf(results, results.eiRows, engine.Libraries(), spectra, table));
    if (const auto fit =
            run.analysis == EiAnalysis::WithEstimation ? FitRetentionIndex(results.eiRows) : std::nullopt) {
        for (EiResultRow& row : results.eiRows)
            ApplyRetentionIndexFit(row, *fit);
    }
    return results;
}

ResultSet LoadTandemResults(CSearchEngine& engine, const RunRecord& run, const TableFile& table,
                            const FileReadOptions& options) {
    PendingSpectra spectra(RunFilePath(engine.Companions(), run.resultName, runExtension::tandemSpectra), options);
    ResultSet results = ReadTandemResults(table.text, run.kind);
    results.importSpectrum = SpectrumImporter(
        engine.HeldSpectra(), run, ImportSpectraOf(results, results.msmsRows, engine.Libraries(), spectra, table));
    for (MsmsResultRow& row : results.msmsRows) {
        if (run.kind == DravoResultKind::Tandem && row.name.isEmpty()) {
            row.name = MsmsResultRow::noIdPrefix.toString() + Sprintf("%.2f", row.precursorMz);
            row.probability = 0;
        }
    }
    return results;
}

/// Without this the run would seem to have found less than it did.
QString DescribeMissingLibraries(const CLibraryList& libraries, const RunRecord& run) {
    QStringList missing = run.libraries;
    missing.removeIf([&](const QString& name) { return libraries.FindByName(name) >= 0; });
    if (missing.isEmpty())
        return {};
    return Sprintf("\"%s\" was searched in libraries that are no longer there: %s.\nTheir hits are left out.",
                   run.resultName, missing.join(", "));
}

}  // namespace

bool LoadRunResults(DeconvResultTable& table, CSearchEngine& engine, const RunRecord& run,
                    const FileReadOptions& importOptions, double mergeWindow, LoadMessages messages) {
    try {
        const fs::path tablePath = RunFilePath(engine.Companions(), run.resultName, runExtension::table);
        const fs::path ticPath = RunFilePath(engine.Companions(), run.resultName, runExtension::chromatogram);
        const MappedFile text(tablePath);
        auto tic = std::async(aside, ReadTicFile, ticPath);
        CutFiles cuts;
        if (run.fileCutShort)
            cuts.NoteCutRecord(RunFilePath(engine.Companions(), run.resultName, runExtension::record));
        UnfoundHits unfound;
        const LibrariesMadeAnew madeAnew(engine.Libraries(), run);
        const TableFile tableFile{tablePath, cuts.WholeLines(text.Bytes(), tablePath), cuts, unfound, madeAnew};
        ResultSet results = run.IsEi() ? LoadEiResults(engine, run, tableFile, importOptions)
                                       : LoadTandemResults(engine, run, tableFile, importOptions);
        TicFile ticFile = tic.get();
        if (ticFile.cutShort)
            cuts.NoteCutLine(ticPath);
        else if (ticFile.exists && run.IsEi())
            cuts.CheckChromatogram(results.eiRows, ticFile.points, ticPath);
        results.tic = std::move(ticFile.points);
        table = DeconvResultTable(std::move(results));
        table.MergeDuplicateIds(mergeWindow);
        // In one message, rather than a box after a box for the same run.
        QStringList notes;
        if (messages != LoadMessages::None)
            notes += cuts.Describe(run);
        if (messages == LoadMessages::Shown)
            notes += {DescribeMissingLibraries(engine.Libraries(), run), madeAnew.Describe(run), unfound.Describe(run)};
        notes.removeAll(QString());
        if (!notes.isEmpty())
            ShowMessage(notes.join("\n\n"));
        return true;
    } catch (const Error& error) {
        if (messages != LoadMessages::None)
            ShowError(Sprintf("Cannot open the results of \"%s\".\n%s", run.resultName, error.what()));
        return false;
    }
}

TicFile ReadTicFile(const fs::path& path) {
    const std::optional<std::string> file = TryReadFile(path);
    const std::string_view content = file ? *file : std::string_view();
    return {.points = formats::FromTic(content),
            .exists = file.has_value(),
            .cutShort = !content.empty() && !content.ends_with('\n')};
}

}  // namespace zarnms
