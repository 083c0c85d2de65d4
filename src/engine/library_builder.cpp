#include "engine/library_builder.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "base/files.h"
#include "base/parallel.h"
#include "base/text.h"
#include "chem/molecule_text.h"
#include "engine/library/library.h"
#include "engine/library/library_info.h"
#include "engine/library/tandem_tree.h"
#include "engine/library_indexes.h"
#include "formats/derived_fields.h"
#include "formats/spectrum_file.h"

namespace zarnms::engine {
namespace {

constexpr std::size_t spectraPerBatch = 4096;

/// A hidden folder beside the target, in which a library grows until it is complete. Those that a killed process left
/// behind go when the next library is made beside them.
class StagingFolder {
public:
    /// Throws `Error` when the folder holds something already `unlessEmpty`.
    StagingFolder(const fs::path& folder, bool unlessEmpty)
        : target(WithoutTrailingSlash(fs::absolute(folder))), outer(Unoccupied(folder, target, unlessEmpty), ".part") {}

    /// It has the target's name, which progress texts show.
    fs::path Path() const { return outer.Path() / target.filename(); }

    /// A message about the library while it grows here, naming it where the user asked for it.
    std::string Unstaged(std::string message) const {
        const std::string staged = Path().string();
        const std::string named = target.string();
        for (std::size_t at = 0; (at = message.find(staged, at)) != std::string::npos; at += named.size())
            message.replace(at, staged.size(), named);
        return message;
    }
    fs::path Neighbourhood() const { return target.parent_path(); }

    void Commit() const {
        std::error_code error;
        fs::rename(Path(), target, error);
        // Made by another program while this one built its own: "Directory not empty" would leave the user puzzled.
        if (error == std::errc::directory_not_empty || error == std::errc::file_exists)
            throw Error(
                "{} exists already, and is never overwritten: another program made it while this one was "
                "building",
                target.string());
        if (error)
            throw Error("cannot create {}: {}", target.string(), error.message());
        SyncFolderOfSaved(target);
    }

    /// Takes the target in, out of the list of libraries in one step; it goes with this.
    void TakeIn() const {
        std::error_code error;
        fs::rename(target, Path(), error);
        if (error)
            throw Error("cannot delete {}: {}", target.string(), error.message());
    }

private:
    static const fs::path& Unoccupied(const fs::path& folder, const fs::path& target, bool unlessEmpty) {
        std::error_code error;
        if (unlessEmpty && fs::exists(target, error) &&
            !(fs::is_directory(target, error) && fs::is_empty(target, error)))
            throw Error("{} exists already, and is never overwritten", folder.string());
        return target;
    }

    fs::path target;
    /// The library goes before the folder's mark, so that what is left when the process is killed, or when a file
    /// cannot be removed, is still known for abandoned, and the next library made beside it clears it away.
    ProcessFolder outer;
};

/// A spectrum without a CAS number is known by its registry number in every library, so new numbers start above
/// those of the libraries nearby. Those of a damaged one are not known, which the user has to learn before its copy
/// comes back beside the new library.
std::uint32_t HighestRegistryNumberIn(const fs::path& libraryFolder, const WarningSink& warn) {
    std::uint32_t highest = 0;
    for (const LibraryInfo& info : GetLibraryInfo(libraryFolder)) {
        if (!info.IsDamaged())
            highest = std::max(highest, Library(info.folder).HighestRegistryNumber());
        else if (warn)
            warn(fmt::format("library \"{}\" cannot be read, so the registry numbers given here may repeat its own: {}",
                             info.name, info.damage));
    }
    return highest;
}

/// Stores spectra in batches, so that their structures can be drawn on all cores.
class Filler {
public:
    Filler(Library& library, std::uint32_t lastRegistryNumber, const WarningSink& warn)
        : library(library), warn(warn), lastRegistryNumber(lastRegistryNumber) {}

    /// `origin` names the entry in warnings.
    void Add(formats::Spectrum spectrum, std::string origin) {
        batch.push_back({std::move(spectrum), std::move(origin)});
        if (batch.size() == spectraPerBatch)
            Flush();
    }

    void Warn(std::string_view origin, std::string_view reason) const {
        if (warn)
            warn(fmt::format("{}: {}", origin, reason));
    }

    bool IsEmpty() const { return batch.empty() && library.Count() == 0; }

    void Finish() {
        Flush();
        // A number that was given out may have turned up later as some entry's own.
        for (const auto& [number, registryNumber] : given) {
            if (!stated.contains(registryNumber))
                continue;
            formats::Spectrum spectrum = library.Read(number).value();
            spectrum.registryNumber = NextRegistryNumber();
            library.Amend(number, spectrum);
        }
    }

private:
    struct Entry {
        formats::Spectrum spectrum;
        std::string origin;
    };

    struct Drawing {
        std::string molBlock;
        std::string formula;
        std::string failure;
    };

    void Flush() {
        const auto drawings = DrawStructures();
        for (auto& [spectrum, origin] : batch) {
            const auto found = drawings.find(std::string(spectrum.Smiles()));
            const Drawing& drawing = spectrum.molecule || found == drawings.end() ? noDrawing : found->second;
            if (!drawing.failure.empty())
                Warn(origin, "taken without its structure: " + drawing.failure);
            else if (!spectrum.unreadStructure.empty() && drawing.molBlock.empty())
                Warn(origin, "taken without its structure: " + spectrum.unreadStructure);
            for (const formats::UnreadValue& value : spectrum.unreadValues)
                Warn(origin, formats::DescribeUnread(value));
            if (spectrum.substitutedCharacters > 0)
                Warn(origin, fmt::format("taken with {} {} that code page 1252 lacks, each as \"?\"",
                                         spectrum.substitutedCharacters,
                                         spectrum.substitutedCharacters == 1 ? "character" : "characters"));
            if (spectrum.peaksLeftOut > 0 && !spectrum.IsAccurate())
                Warn(origin, fmt::format("taken with the {} strongest of its {} peaks", spectrum.peaks.size(),
                                         spectrum.peaks.size() + spectrum.peaksLeftOut));
            if (spectrum.formula.empty()) {
                spectrum.formula = drawing.formula;
                formats::DeriveMasses(spectrum);
            }
            Store(spectrum, drawing.molBlock);
        }
        batch.clear();
    }

    void Store(formats::Spectrum& spectrum, std::string_view molBlock) {
        if (spectrum.registryNumber != 0) {
            stated.insert(spectrum.registryNumber);
        } else {
            spectrum.registryNumber = NextRegistryNumber();
            given.emplace_back(library.HighestNumber() + 1, spectrum.registryNumber);
        }
        library.Add(spectrum, molBlock);
    }

    std::uint32_t NextRegistryNumber() {
        while (stated.contains(++lastRegistryNumber)) {
        }
        return lastRegistryNumber;
    }

    std::unordered_map<std::string, Drawing> DrawStructures() const {
        std::unordered_map<std::string, Drawing> bySmiles;
        std::vector<std::pair<const std::string, Drawing>*> jobs;
        for (const Entry& entry : batch) {
            if (entry.spectrum.molecule || entry.spectrum.Smiles().empty())
                continue;
            if (const auto [job, isNew] = bySmiles.try_emplace(std::string(entry.spectrum.Smiles())); isNew)
                jobs.push_back(&*job);
        }
        ParallelFor(jobs.size(), [&](std::size_t i) {
            auto& [smiles, drawing] = *jobs[i];
            try {
                const chem::Molecule molecule = chem::MoleculeFromSmiles(smiles);
                drawing.molBlock = chem::WriteMolText(molecule);
                drawing.formula = chem::FormulaText(molecule);
            } catch (const Error& error) {
                drawing.failure = error.what();
            }
        });
        return bySmiles;
    }

    Library& library;
    const WarningSink& warn;
    const Drawing noDrawing;
    std::vector<Entry> batch;
    std::uint32_t lastRegistryNumber;
    /// The registry numbers that entries brought along, and those given to spectrum numbers here.
    std::unordered_set<std::uint32_t> stated;
    std::vector<std::pair<int, std::uint32_t>> given;
};

void AddFile(const fs::path& path, Filler& filler, Progress& progress) {
    progress.ShowText(path.filename().string());
    const formats::SpectrumFile file(path);
    if (file.Count() == 0)
        throw Error("{} holds no spectra", path.string());
    const auto origin = [&](std::size_t line) { return fmt::format("{}:{}", path.string(), line); };
    file.ReadEach(
        {},
        [&](std::size_t index, formats::Spectrum&& spectrum) {
            if (index % spectraPerBatch == 0)
                progress.Advance(index, file.Count());
            filler.Add(std::move(spectrum), origin(file.LineOf(index)));
        },
        [&](const formats::SkippedEntry& entry) { filler.Warn(origin(entry.line), "skipped: " + entry.reason); });
}

int Build(const fs::path& folder, LibraryKind kind, const std::function<void(Filler&)>& fill, const WarningSink& warn,
          Progress& indexing) {
    const StagingFolder staging(folder, true);
    int count = 0;
    try {
        Library library(staging.Path(), kind);
        library.InTransaction([&] {
            Filler filler(library, HighestRegistryNumberIn(staging.Neighbourhood(), warn), warn);
            fill(filler);
            filler.Finish();
        });
        library.Seal();
        BuildAllIndexes(library, indexing);
        if (kind == LibraryKind::Tandem)
            WriteTandemTree(library);
        count = library.Count();
    } catch (const UnsyncedSave& error) {
        // The folder goes, and the file with it.
        throw Error("{}", staging.Unstaged(error.AsFailure()));
    } catch (const Error& error) {
        throw Error("{}", staging.Unstaged(error.what()));
    }
    staging.Commit();
    return count;
}

}  // namespace

int BuildLibrary(const fs::path& folder, LibraryKind kind, std::span<const fs::path> files, const WarningSink& warn,
                 Progress& progress) {
    ProgressStage reading(progress, 0, 2);
    ProgressStage indexing(progress, 1, 2);
    const auto fill = [&](Filler& filler) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            ProgressStage stage(reading, i, files.size());
            AddFile(files[i], filler, stage);
        }
        if (!files.empty() && filler.IsEmpty())
            throw Error("no entry could be read");
    };
    return Build(folder, kind, fill, warn, indexing);
}

int BuildLibrary(const fs::path& folder, LibraryKind kind, std::span<const formats::Spectrum> spectra) {
    const auto fill = [&](Filler& filler) {
        for (const formats::Spectrum& spectrum : spectra)
            filler.Add(spectrum, spectrum.name);
    };
    return Build(folder, kind, fill, {}, Progress::None());
}

void DeleteLibraryFolder(const fs::path& folder) {
    if (std::error_code error; !fs::exists(folder, error) && !error)
        return;
    const StagingFolder staging(folder, false);
    staging.TakeIn();
}

}  // namespace zarnms::engine
