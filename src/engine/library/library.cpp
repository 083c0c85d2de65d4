/*
 * Ties the parts of one library folder together: spectra and structures are read from and written
 * to the record store, while summaries come from a catalogue index and other lookups from index
 * files. The catalogue is opened when first asked for; once the store's revision moves on, changed
 * rows are corrected in a copy in memory instead of rebuilding the file. Changes to spectra run
 * through `InTransaction`, which makes sure that the folder still holds the store that was opened,
 * and drops what was cached when a change fails. `Refresh` takes up what other programs have
 * written.
 */
#include "engine/library/library.h"

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "base/files.h"
#include "chem/molecule_text.h"
#include "engine/library/index_files.h"
#include "engine/library/record_store.h"

namespace zarnms::engine {
namespace {

constexpr int rowsPerBatch = 1024;

// Fills in the same fields as `BuildCatalogue`, so that a row corrected in memory equals one built
// anew.
Summary SummaryOf(const RecordStore::Row& row) {
    Summary summary = Summarize(row.spectrum);
    summary.number = row.spectrum.idNumber;
    summary.structure = row.structure;
    return summary;
}

void BuildCatalogue(const Library& library, IndexWriter& writer, Progress& progress) {
    // Spectrum n has row n - 1, and a number without a spectrum keeps a blank row: spectra 1, 2
    // and 5 make five rows, the third and fourth blank.
    std::vector<Summary> rows(static_cast<std::size_t>(library.HighestNumber()));
    const bool hasStructures = library.StructureCount() > 0;
    library.ForEach(
        [&](int number, const formats::Spectrum& spectrum) {
            Summary& row = rows[static_cast<std::size_t>(number - 1)];
            row = Summarize(spectrum);
            row.number = number;
            row.structure = hasStructures ? library.StructureOf(number) : 0;
        },
        progress);
    writer.Add(std::move(rows));
}

bool IsMass(double mass) {
    // Far above any molecule, and below what an integer holds.
    constexpr double heaviest = 2e9;
    // NaN fails both comparisons and so is no mass.
    return mass >= 0 && mass <= heaviest;
}

/// Its own number or, deleted, none; texts that end within their fields; masses, peaks and codes as a spectrum has
/// them.
bool IsSoundSummary(const IndexShape&, const Summary& row, std::size_t place) {
    // Places count from 0, so the row at place 4 must hold number 5 or 0. The flag is looked at as
    // a byte, because a bool that holds anything but 0 or 1 must not be read as one.
    return (row.number == 0 || std::cmp_equal(row.number, place + 1)) && row.structure >= 0 &&
           row.inchiKey[sizeof row.inchiKey - 1] == 0 && row.formula[sizeof row.formula - 1] == 0 &&
           IsMass(row.exactMass) && IsMass(row.precursorMz) && row.peakCount <= formats::maxIntegerPeaks &&
           ByteOf(row.hasAccuratePeaks) <= 1 && (row.polarity == 0 || row.polarity == 'P' || row.polarity == 'N') &&
           row.instrument <= InstrumentType::IonTrapFt;
}

RowCheck CatalogueRows(std::size_t) {
    return RowCheck::Each<Summary, IsSoundSummary>();
}

/// A row for every number.
bool CatalogueFits(const IndexShape& shape) {
    return shape.sections.size() == 1 && std::cmp_equal(shape.Rows<Summary>(0), shape.highestNumber);
}

// A folder that can be written may still hold a store that cannot, so both are asked; the other
// kinds take no changes whatever the permissions.
bool CanWrite(const fs::path& folder, LibraryKind kind) {
    return (kind == LibraryKind::User || kind == LibraryKind::Evaluation) && IsWritableFolder(folder) &&
           access((folder / storeFileName).c_str(), W_OK) == 0;
}

/// Nothing for a file that is not there.
std::optional<std::pair<std::uint64_t, std::uint64_t>> FileIdentity(const fs::path& file) {
    struct stat status {};
    if (stat(file.c_str(), &status) != 0)
        return std::nullopt;
    return std::pair<std::uint64_t, std::uint64_t>(status.st_dev, status.st_ino);
}

// Creating a folder that exists is no error, so the test for emptiness is what keeps a new library
// from landing among other files. Hands back the folder for use in an initializer.
const fs::path& MakeEmptyFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        throw Error("cannot create {}: {}", folder.string(), error.message());
    if (!fs::is_empty(folder, error))
        throw Error("{} is not empty", folder.string());
    return folder;
}

}  // namespace

const IndexDefinition catalogueIndex{
    .name = "catalog", .version = 1, .build = BuildCatalogue, .fits = CatalogueFits, .rows = CatalogueRows};

/// The mapped catalogue for as long as the library is unchanged, and after that a copy that follows the changes.
struct Library::CatalogueCache {
    // Null until the catalogue is first asked for; keeps the mapped bytes alive while `rows` views
    // them.
    std::shared_ptr<const Index> file;
    std::vector<Summary> copy;
    std::span<const Summary> rows;
    std::int64_t revision = 0;

    // Means something only once `file` is set.
    bool InMemory() const { return rows.data() == copy.data(); }

    void Update(int number, RecordStore& store) {
        if (!InMemory()) {
            // The first change copies the whole catalogue, later ones touch a single row. The rows
            // are checked as they are copied, since reads of the copy no longer go through the
            // file's checks.
            const auto checked = file->Checked<Summary>(0, 0, rows.size());
            copy.assign(checked.begin(), checked.end());
        }
        // Comes before the row is written, as its number may lie past the end: with 500 rows and a
        // new spectrum 503, rows for 501 and 502 start blank until their own updates.
        copy.resize(static_cast<std::size_t>(store.Current().highestNumber));
        const auto row = store.Read(number);
        copy.at(static_cast<std::size_t>(number - 1)) = row ? SummaryOf(*row) : Summary{};
        // Resizing may have moved the copy, so the view is set again each time.
        rows = copy;
    }
};

// Members are set up in the order of their declaration, and `folder` must come before the kind,
// the store and its identity, which are read from it.
Library::Library(const fs::path& path)
    : folder(WithoutTrailingSlash(path)),
      kind(ReadLibraryKind(folder)),
      writable(CanWrite(folder, kind)),
      store(std::make_unique<RecordStore>(folder, sql::Database::Access::Existing)),
      storeFile(FileIdentity(folder / storeFileName)),
      indexes(std::make_unique<IndexFiles>(*this, *store)),
      catalogue(std::make_unique<CatalogueCache>()) {
    if (CanSaveIndexes())
        RemoveAbandonedTemporaryFiles(folder);
}

// The folder is made and found empty before the store is created in it, so no existing library is
// written over. Writable whatever its kind, so that it can be filled before `Seal`.
Library::Library(const fs::path& path, LibraryKind kind)
    : folder(WithoutTrailingSlash(path)),
      kind(kind),
      writable(true),
      store(std::make_unique<RecordStore>(MakeEmptyFolder(folder), sql::Database::Access::Create)),
      storeFile(FileIdentity(folder / storeFileName)),
      indexes(std::make_unique<IndexFiles>(*this, *store)),
      catalogue(std::make_unique<CatalogueCache>()) {
    WriteLibraryKind(folder, kind);
}

Library::~Library() = default;

// Depends on the folder alone: a library that takes no changes can still have its indexes saved.
bool Library::CanSaveIndexes() const {
    return IsWritableFolder(folder);
}

void Library::Seal() {
    store->Seal();
    // From here on the kind counts: a new main library, writable while it was filled, becomes
    // read-only.
    writable = CanWrite(folder, kind);
}

int Library::Count() const {
    return store->Current().count;
}

int Library::FirstNumber() const {
    return store->FirstNumber();
}

int Library::LastNumber() const {
    return store->LastNumber();
}

int Library::HighestNumber() const {
    return store->Current().highestNumber;
}

std::int64_t Library::Revision() const {
    return store->Current().revision;
}

std::int64_t Library::Identity() const {
    return store->Current().identity;
}

void Library::Refresh() {
    if (kind == LibraryKind::User || kind == LibraryKind::Evaluation)
        store->Refresh();
    // Rows read from a catalogue that another program wrote into in place are read again from its new bytes,
    // checked; one in which a read found a damaged block is built anew, as any other index is when it is next opened,
    // rather than failing every request that reads that block. Once for each request, not at each row: a lookup asks
    // for rows by the thousand, and may hold those it has.
    CatalogueCache& cache = *catalogue;
    // A copy in memory no longer reads the mapped bytes, so it outlives damage to the file.
    if (cache.file && !cache.InMemory() && (cache.file->IsDamaged() || cache.file->IsChangedInPlace())) {
        cache = {};
        ++catalogueGeneration;
    }
    // So are the other indexes that a searcher or a list of names keeps, whichever request would next open them.
    indexes->LetGoOfChangedInPlace();
}

std::optional<formats::Spectrum> Library::Read(int number) const {
    auto row = store->Read(number);
    return row ? std::optional(std::move(row->spectrum)) : std::nullopt;
}

std::vector<std::optional<formats::Spectrum>> Library::ReadEach(std::span<const int> numbers) const {
    std::vector<std::optional<formats::Spectrum>> spectra;
    spectra.reserve(numbers.size());
    for (auto& row : store->ReadEach(numbers))
        spectra.push_back(row ? std::optional(std::move(row->spectrum)) : std::nullopt);
    return spectra;
}

void Library::ForEach(const std::function<void(int, const formats::Spectrum&)>& visit, Progress& progress) const {
    for (int last = 0;;) {
        progress.Advance(static_cast<std::size_t>(last), static_cast<std::size_t>(HighestNumber()));
        // Goes on from the last number seen, not from a count, so gaps left by deleted spectra do
        // no harm: a first batch of 1024 may end at number 1030, and the next starts after that.
        // This needs the store's rows in ascending order.
        const auto rows = store->ReadAfter(last, rowsPerBatch);
        if (rows.empty())
            return;
        for (const auto& row : rows)
            visit(row.spectrum.idNumber, row.spectrum);
        last = rows.back().spectrum.idNumber;
    }
}

CheckedRows<Summary> Library::CatalogueRows() const {
    CatalogueCache& cache = *catalogue;
    if (!cache.file) {
        cache.file = OpenIndex(catalogueIndex);
        cache.rows = cache.file->Unchecked<Summary>(0);
        // A replaced spectrum is in both lists and is updated twice, which does no harm, as each
        // update reads the store's present record.
        for (const auto changed : {cache.file->Outdated(), cache.file->Added()}) {
            for (const int number : changed)
                cache.Update(number, *store);
        }
        // A spectrum added and deleted again since the file was built is in neither list: past a
        // file of 500 rows, number 501 still needs its blank row, which this update makes.
        if (std::ssize(cache.rows) < HighestNumber())
            cache.Update(HighestNumber(), *store);
    } else if (cache.revision != Revision()) {
        for (const auto& change : store->ChangesSince(cache.revision))
            cache.Update(change.number, *store);
    }
    // Set last, so that after an update that throws the next call goes over the changes again.
    cache.revision = Revision();
    return cache.InMemory() ? CheckedRows<Summary>(cache.rows) : CheckedRows<Summary>(cache.file, 0);
}

// The view is good until the catalogue is next updated or let go of, since an update may move the
// rows.
std::span<const Summary> Library::Catalogue() const {
    return CatalogueRows().All();
}

const Summary* Library::FindSummary(int number) const {
    const auto rows = CatalogueRows();
    if (number < 1 || number > std::ssize(rows))
        return nullptr;
    const Summary& row = rows[static_cast<std::size_t>(number - 1)];
    return row.IsDeleted() ? nullptr : &row;
}

std::vector<int> Library::FindByCas(std::uint32_t casNumber) const {
    return store->Find(RecordStore::Key::Cas, casNumber, casNumber);
}

std::vector<int> Library::FindByRegistryNumber(std::uint32_t first, std::uint32_t last) const {
    return store->Find(RecordStore::Key::RegistryNumber, first, last);
}

std::vector<int> Library::FindByCompoundId(std::int32_t first, std::int32_t last) const {
    return store->Find(RecordStore::Key::CompoundId, first, last);
}

std::uint32_t Library::HighestRegistryNumber() const {
    return static_cast<std::uint32_t>(store->Highest(RecordStore::Key::RegistryNumber));
}

bool Library::HasPrecursors() const {
    return store->HasPrecursors();
}

bool Library::HasSpectraWithoutPrecursor() const {
    return store->HasSpectraWithoutPrecursor();
}

bool Library::HasCompoundIds() const {
    return store->Highest(RecordStore::Key::CompoundId) > 0;
}

int Library::StructureOf(int spectrumNumber) const {
    return store->StructureOf(spectrumNumber);
}

int Library::StructureCount() const {
    return store->StructureCount();
}

std::optional<StoredStructure> Library::ReadStructure(int structureNumber) const {
    return store->ReadStructure(structureNumber);
}

std::shared_ptr<const chem::Molecule> Library::MoleculeOf(int spectrumNumber) const {
    const auto structure = ReadStructure(StructureOf(spectrumNumber));
    return structure ? std::make_shared<const chem::Molecule>(chem::ReadMolText(structure->molBlock)) : nullptr;
}

std::vector<std::string> Library::Evaluations(int number) const {
    return store->Evaluations(number);
}

int Library::Add(const formats::Spectrum& spectrum, std::string_view molBlock) {
    int number = 0;
    InTransaction([&] {
        number = HighestNumber() + 1;
        Put(number, spectrum, molBlock);
    });
    return number;
}

void Library::Replace(int number, const formats::Spectrum& spectrum, std::string_view molBlock) {
    InTransaction([&] {
        // Only the range is tested, so the number of a deleted spectrum can be filled again.
        if (number < 1 || number > HighestNumber())
            throw Error("library {} never had a spectrum {}", Name(), number);
        Put(number, spectrum, molBlock);
    });
}

void Library::Amend(int number, const formats::Spectrum& spectrum) {
    InTransaction([&] {
        const auto old = store->Read(number);
        if (!old)
            throw Error("library {} has no spectrum {}", Name(), number);
        // Goes straight to the store with the old structure number: `Put` would take the structure
        // from the spectrum, and record none if it had none.
        store->Put(number, spectrum, old->structure);
    });
}

void Library::Put(int number, const formats::Spectrum& spectrum, std::string_view molBlock) {
    std::string mol(molBlock);
    if (mol.empty() && spectrum.molecule && !spectrum.molecule->Empty())
        mol = chem::WriteMolText(*spectrum.molecule);
    const int structure = mol.empty() ? 0 : store->PutStructure({spectrum.name, spectrum.comment, std::move(mol)});

    // A spectrum with accurate peaks alone gets integer peaks made from them, on a copy because
    // the caller's is not to change.
    if (spectrum.peaks.empty() && spectrum.IsAccurate()) {
        formats::Spectrum complete = spectrum;
        complete.peaks = formats::ToIntegerPeaks(spectrum.accuratePeaks);
        store->Put(number, complete, structure);
    } else {
        store->Put(number, spectrum, structure);
    }
}

void Library::Delete(int number) {
    InTransaction([&] {
        if (!store->Delete(number))
            throw Error("library {} has no spectrum {}", Name(), number);
    });
}

void Library::SetEvaluations(int number, std::span<const std::string> lines) {
    InTransaction([&] { store->SetEvaluations(number, lines); });
}

void Library::CheckStillInFolder() const {
    if (std::error_code error; !fs::is_directory(folder, error))
        throw Error("library {} is no longer in {}: its folder was moved or deleted", Name(),
                    folder.parent_path().string());
    // A store file that is gone has no identity and so counts as another one.
    if (FileIdentity(folder / storeFileName) != storeFile)
        throw Error("library {} is no longer the one in {}: another program deleted or replaced it since it was opened",
                    Name(), folder.string());
}

// A file that is gone is not a replaced one, unlike in `CheckStillInFolder`, which turns away
// both.
bool Library::WasReplaced() const {
    const auto now = FileIdentity(folder / storeFileName);
    return now && now != storeFile;
}

void Library::InTransaction(const std::function<void()>& changes) {
    // An open store would go on taking changes after its folder has been locked or removed, and they would go to a
    // file that nobody can open again.
    if (writable)
        CheckStillInFolder();
    if (!writable)
        throw Error("library {} is read-only", Name());
    // Made so since the library was opened: "read-only" alone would leave the user wondering how a library of their
    // own became one.
    if (!IsWritableFolder(folder)) {
        const auto why = WhyFolderCannotBeWritten(folder);
        throw Error("library {} takes no change: its folder {} cannot be written: {}", Name(), folder.string(),
                    why.value_or("it is read-only"));
    }
    try {
        // Success needs no care for the caches: they compare revisions and catch up when next
        // used.
        store->InTransaction(changes);
    } catch (...) {
        // They may have seen changes that have now been undone.
        *catalogue = {};
        // Whoever kept rows or an index from within the failed changes learns from this to ask
        // again.
        ++catalogueGeneration;
        indexes->Forget();
        throw;
    }
}

std::shared_ptr<const Index> Library::OpenIndex(const IndexDefinition& definition, Progress& progress) const {
    return indexes->Open(definition, progress);
}

std::int64_t Library::Generation() const {
    // Both only grow, so their sum grows whenever either does.
    return catalogueGeneration + indexes->Generation();
}

// Looks at the layout alone, so true does not promise that the contents are sound.
bool Library::HasIndex(const IndexDefinition& definition) const {
    return indexes->Has(definition);
}

std::shared_ptr<const Index> Library::SavedIndex(const IndexDefinition& definition) const {
    return indexes->Saved(definition);
}

// Unlike `OpenIndex`, which then serves the index from memory, this throws when the file cannot be
// saved.
void Library::BuildIndex(const IndexDefinition& definition, Progress& progress) const {
    indexes->Rebuild(definition, progress);
}

}  // namespace zarnms::engine
