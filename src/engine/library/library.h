#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/library/index.h"
#include "engine/library/library_kind.h"
#include "engine/library/stored_structure.h"
#include "engine/library/summary.h"
#include "engine/operation_progress.h"
#include "formats/spectrum_record.h"

namespace zarnms::engine {

class IndexFiles;
class RecordStore;

/// A folder of spectra (docs/libraries.md). Spectra are numbered from 1; a number is never given to another spectrum.
/// What a writing call has returned from survives the death of the process. Failures throw `Error`.
///
/// `Read`, `ReadStructure` and `MoleculeOf` may be called from several threads at once; all else belongs to one thread.
class Library {
public:
    /// Opens a library. The cost does not depend on its size.
    explicit Library(const std::filesystem::path& folder);
    /// Makes an empty library without indexes, in a folder that is empty or missing. It can be written to whatever its
    /// kind, until `Seal`. See also engine/library_builder.h.
    Library(const std::filesystem::path& folder, LibraryKind kind);
    ~Library();

    const std::filesystem::path& Folder() const { return folder; }
    std::string Name() const { return folder.filename().string(); }
    LibraryKind Kind() const { return kind; }
    /// A user or evaluation library in a folder that can be written.
    bool IsWritable() const { return writable; }
    bool CanSaveIndexes() const;
    /// Ends the writing of a library made by the second constructor, leaving one self-contained store.
    void Seal();

    int Count() const;
    /// Of the spectra that are there; 0 in an empty library.
    int FirstNumber() const;
    int LastNumber() const;
    /// The highest number ever given.
    int HighestNumber() const;
    /// Grows with every change; a key for caches.
    std::int64_t Revision() const;
    /// Tells this library from all others, wherever its folder is moved.
    std::int64_t Identity() const;
    /// Takes note of what other processes have changed.
    void Refresh();
    /// Throws `Error` when the folder no longer holds this library: another program moved or deleted it, or deleted it
    /// and made another of the same name, which this one would take for its own.
    void CheckStillInFolder() const;
    /// Whether the folder holds the store of another library, made there by another program since this one was opened.
    bool WasReplaced() const;

    /// Nothing for a number that is not there. `idNumber` is the number; `molecule` is left to `MoleculeOf`.
    [[nodiscard]] std::optional<formats::Spectrum> Read(int number) const;
    /// The same for each number, several times as fast as reading them one by one.
    std::vector<std::optional<formats::Spectrum>> ReadEach(std::span<const int> numbers) const;
    /// Visits every spectrum in the order of the numbers. Reports progress and throws `Cancelled`.
    void ForEach(const std::function<void(int number, const formats::Spectrum&)>& visit,
                 Progress& progress = Progress::None()) const;

    /// Row n - 1 describes spectrum n; there are `HighestNumber` rows. Valid until the library changes, or until
    /// `Generation` grows.
    std::span<const Summary> Catalogue() const;
    /// The same, reading only the rows that are asked for.
    CheckedRows<Summary> CatalogueRows() const;
    /// Null for a number that is not there.
    const Summary* FindSummary(int number) const;
    /// Grows whenever the rows of the catalogue or the indexes that the library gave out may have gone with the
    /// revision unchanged: after a change that failed and was undone, and when a file that was damaged or that another
    /// program wrote into in place is let go, where a read beyond an end that it cut would end the process. With
    /// `Revision`, the key of whatever keeps them from one request to the next.
    std::int64_t Generation() const;

    /// Each gives ascending spectrum numbers, without a scan.
    std::vector<int> FindByCas(std::uint32_t casNumber) const;
    std::vector<int> FindByRegistryNumber(std::uint32_t first, std::uint32_t last) const;
    std::vector<int> FindByCompoundId(std::int32_t first, std::int32_t last) const;
    std::uint32_t HighestRegistryNumber() const;
    bool HasPrecursors() const;
    bool HasSpectraWithoutPrecursor() const;
    bool HasCompoundIds() const;

    /// Structures have numbers of their own, from 1 without gaps. Spectra share equal structures, and a structure
    /// outlives its spectra. 0 for a spectrum without one.
    int StructureOf(int spectrumNumber) const;
    int StructureCount() const;
    [[nodiscard]] std::optional<StoredStructure> ReadStructure(int structureNumber) const;
    /// The structure of a spectrum, or null.
    std::shared_ptr<const chem::Molecule> MoleculeOf(int spectrumNumber) const;

    /// The evaluation lines of a spectrum, oldest first.
    std::vector<std::string> Evaluations(int number) const;

    /// Returns the number. The structure is the MOL block or, without one, the spectrum's `molecule`. A spectrum
    /// with accurate peaks only also gets integer peaks.
    int Add(const formats::Spectrum& spectrum, std::string_view molBlock = {});
    /// Puts another spectrum under a number that was given before, even if that spectrum has been deleted.
    void Replace(int number, const formats::Spectrum& spectrum, std::string_view molBlock = {});
    /// Changes a spectrum that is there, and leaves it its structure.
    void Amend(int number, const formats::Spectrum& spectrum);
    void Delete(int number);
    void SetEvaluations(int number, std::span<const std::string> lines);
    /// Runs several changes as one: much faster, and either all of them are stored or none.
    void InTransaction(const std::function<void()>& changes);

    /// The index, never null. When its file is missing, unusable or too far behind, it is built first, and kept in
    /// memory if the folder cannot be written. The same object comes back until the library changes.
    std::shared_ptr<const Index> OpenIndex(const IndexDefinition& definition,
                                           Progress& progress = Progress::None()) const;
    /// Whether the folder holds a usable file of the index.
    bool HasIndex(const IndexDefinition& definition) const;
    /// The file of the index as it was last saved, however many changes it has missed, for a build that can take over
    /// what does not change; null when there is no sound file of this library. Its blocks are checked as they are read.
    std::shared_ptr<const Index> SavedIndex(const IndexDefinition& definition) const;
    /// Builds the file anew. After a failure or a cancel the old one is still there.
    void BuildIndex(const IndexDefinition& definition, Progress& progress = Progress::None()) const;

private:
    void Put(int number, const formats::Spectrum& spectrum, std::string_view molBlock);

    std::filesystem::path folder;
    LibraryKind kind;
    bool writable;
    std::unique_ptr<RecordStore> store;
    /// The device and number of the store's file when it was opened: another program may delete the library and
    /// make one of the same name, whose folder this one would take for its own.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> storeFile;
    std::unique_ptr<IndexFiles> indexes;

    struct CatalogueCache;
    std::unique_ptr<CatalogueCache> catalogue;
    /// How often the catalogue was let go of; the indexes count their own.
    std::int64_t catalogueGeneration = 0;
};

/// The file behind `Library::Catalogue`.
extern const IndexDefinition catalogueIndex;

}  // namespace zarnms::engine
