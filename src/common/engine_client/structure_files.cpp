/*
 * Moves structures between the engine's stores, structure files and hit-list streams. Storing goes
 * through `RunStore`, where the path alone decides whether the target is a file or the temporary
 * store. Listing goes through `ListSourceEntries`, which reads one block of rows and moves the
 * caller's position on. An `OpenedStructureFile` keeps the engine's handle for a file and closes
 * it when destroyed. Hit lists carry a structure as the text of a file: it is written to a
 * `CarrierFile` and copied to the stream, and on reading goes back the same way into the temporary
 * store.
 */
#include "common/engine_client/structure_files.h"

#include "base/binary_stream.h"
#include "base/error.h"
#include "base/files.h"
#include "base/fixed_text.h"
#include "common/engine_client/engine_request.h"
#include "common/engine_client/search_engine.h"
#include "engine/api/result_blocks.h"
#include "engine/api/store_command.h"
#include "engine/api/structure_block.h"
#include "platform/messages.h"
#include "platform/progress.h"
#include "platform/strings.h"

namespace zarnms {

namespace {

/// Into the file or, with an empty path, into the temporary store. When the file cannot be written, the request's
/// text says why.
std::int32_t RunStore(Request& request, const fs::path& path, const QString& name, const QString& comment) {
    // The path goes apart from the text, whose room a deep folder would fill.
    if (!path.empty())
        request.outputPath = path.c_str();
    const auto command = engine::StoreCommand{{}, ToCp1252(name), ToCp1252(comment)}.Format();
    // A name or comment that cannot be put into a command, or a command too long for the request,
    // gives `badText` without running the engine. Callers thus handle it like any other result
    // code.
    return command && request.SetText(*command) ? request.Run(EngineOp::StoreStructure) : engineResult::badText;
}

/// `reason` takes why the file could not be written, where the engine says; it stays empty otherwise.
bool Store(Request& request, const fs::path& path, const QString& name, const QString& comment, QString& reason) {
    const std::int32_t result = RunStore(request, path, name, comment);
    // The request's text is read as a reason for `failed` alone; other results leave `reason`
    // untouched.
    if (result == engineResult::failed)
        reason = request.Reason();
    return result == engineResult::ok;
}

bool StoreStructureFromFile(const SpectrumLocator& structure, const fs::path& path, const QString& name,
                            const QString& comment, QString& reason, EngineSpectrumBuffer* described) {
    Request request;
    request.structureLocator = structure.ToEngine();
    request.spectrum = described;
    return Store(request, path, name, comment, reason);
}

bool StoreStructureFromData(const CMolecule& molecule, const fs::path& path, const QString& name,
                            const QString& comment, QString& reason, EngineSpectrumBuffer* described) {
    EngineStructureBlock block{};
    Request request;
    request.structure = &block;
    request.spectrum = described;
    // With this kind the structure comes from the block and not from a stored record, so no record
    // number is set.
    request.structureLocator.kind = storeCode::data;
    // The block is filled before the request runs. A molecule that does not fit it fails with no
    // reason given.
    return molecule->ToEngineBlock(block) && Store(request, path, name, comment, reason);
}

// A main library structure does not count, so it is neither copied from its store nor written to a
// hit list.
bool IsUserStructure(const SpectrumLocator& structure) {
    return structure.kind == storeCode::scratch || structure.kind == storeCode::userLibrary ||
           structure.kind == storeCode::temporary;
}

/// Selects a user library or, for a negative index, the temporary store.
void SelectStore(Request& request, int libraryIndex) {
    request.Select(libraryIndex, libraryIndex < 0 ? selectionKind::temporaryStore : selectionKind::user);
    request.selection.count = libraryIndex < 0 ? 0 : 1;
}

// Lists up to `capacity` entries that match the substring. The locators, positions and rows are
// parallel arrays: index i in each describes the same entry. All three must live until the items
// have been built.
std::vector<ImportItem> ListSourceEntries(Request& request, int capacity, const QString& substring, int& position) {
    std::vector<EngineHitEntry> locators(capacity);
    std::vector<std::int32_t> positions(capacity);
    std::vector<ListEntryRow> rows(capacity);
    // No name is longer than the text can be.
    if (!request.SetText(ToCp1252(substring)))
        return {};
    request.shared.plain.position = position;
    request.hitCapacity = capacity;
    request.entryLocators = locators.data();
    request.firstScores = positions.data();
    request.output = rows.data();
    request.recordSize = -static_cast<int>(sizeof(ListEntryRow));
    request.outputSize = capacity * static_cast<int>(sizeof(ListEntryRow));
    const bool listed = request.Succeeds(EngineOp::ListEntries);
    // The status line is cleared before the result is looked at, so that it is cleared after a
    // failure too.
    ShowStatus({});
    if (!listed)
        return {};

    // The position changes only after a successful listing; the caller passes it in again to get
    // the next block.
    position = request.shared.plain.position;
    std::vector<ImportItem> items;
    // The hit count is capped at the capacity, because the arrays hold no more: a count of 500
    // with room for 200 gives 200 items.
    for (int i = 0; i < std::min<int>(request.hitCount, capacity); ++i) {
        // The first carriage return splits the row into two texts: "Benzene\rring" gives "Benzene"
        // and "ring". Without one, the second text is empty.
        const QString row = FromCp1252(FieldText(rows[i].text));
        items.push_back({SpectrumLocator::FromEngine(locators[i]), row.section('\r', 0, 0).trimmed(),
                         row.section('\r', 1).trimmed(), positions[i]});
    }
    return items;
}

/// The file through which a structure passes between the engine and a hit-list file.
class CarrierFile {
public:
    // A file left from an earlier run is removed first, since the text is appended and would
    // otherwise follow the old content. The name is fixed, so only one carrier may exist at a time
    // for a work folder.
    explicit CarrierFile(const QString& workFolder) : path(ToPath(workFolder + "$hist$.mol")) { Remove(); }
    CarrierFile(const CarrierFile&) = delete;
    CarrierFile& operator=(const CarrierFile&) = delete;
    ~CarrierFile() { Remove(); }

    const fs::path path;

private:
    void Remove() const {
        // The form with an error code does not throw for a failed removal, which matters as the
        // destructor calls this. A file that is not there is no error.
        std::error_code ignored;
        fs::remove(path, ignored);
    }
};

std::optional<SpectrumLocator> StoreCarriedStructure(const QString& workFolder, std::string_view mol) {
    if (mol.empty())
        return std::nullopt;
    // The carrier is declared before the opened file and so is destroyed after it: the engine
    // closes the file before it is removed.
    const CarrierFile carrier(workFolder);
    try {
        AppendToFile(carrier.path, mol);
    } catch (const Error& error) {
        ShowMessageText(Message::CannotWriteTemporary,
                        MessageText(Message::CannotWriteTemporary, carrier.path) + '\n' + FromUtf8(error.what()));
        return std::nullopt;
    }
    const auto file = OpenedStructureFile::Open(FromPath(carrier.path));
    // The carrier holds the one structure that was saved, so number 1 is read. Without a path it
    // is stored in the temporary store, and the result is its new locator.
    return file ? StoreStructure({1, storeCode::openFile, structureSource::none}, &*file) : std::nullopt;
}

}  // namespace

void OpenedStructureFile::Closer::operator()(StructureFileHandle* open) const {
    // Ownership is taken first, so the handle's memory is freed on leaving, after the engine has
    // closed the file through it.
    const std::unique_ptr<StructureFileHandle> owned(open);
    Request request;
    request.structureFile = open;
    // The engine has forgotten the file either way, and nothing was written to it.
    static_cast<void>(request.Run(EngineOp::CloseStructureFile));
}

std::optional<OpenedStructureFile> OpenedStructureFile::Open(const QString& path, QString* whyNot) {
    auto handle = std::make_unique<StructureFileHandle>();
    Request request;
    request.structureFile = handle.get();
    // The path needs a variable of its own, because the request keeps a pointer into it.
    const fs::path source = ToPath(path);
    request.sourcePath = source.c_str();
    // Only a failure puts the reason in the text's place; a file without structures gives none.
    if (const std::int32_t result = request.Run(EngineOp::OpenStructureFile); result != engineResult::ok) {
        if (result == engineResult::failed && whyNot != nullptr)
            *whyNot = request.Reason();
        return std::nullopt;
    }
    OpenedStructureFile file;
    // The handle gets the closing deleter only now. Until the engine has opened the file, a plain
    // `unique_ptr` owns it, so a failed open frees the memory without asking the engine to close
    // anything.
    file.handle.reset(handle.release());
    return file;
}

std::optional<CMolecule> OpenedStructureFile::ReadListedStructure(int number) const {
    EngineStructureBlock block{};
    Request request;
    request.structure = &block;
    request.structureLocator = {number, storeCode::openFile, structureSource::none};
    request.structureFile = Handle();
    // The run can succeed and still give a count of 0, which is treated as no structure.
    if (!request.Succeeds(EngineOp::ReadStructure) || request.shared.plain.count == 0)
        return std::nullopt;
    return CMolecule(CMoleculeData::FromEngineBlock(block));
}

std::vector<ImportItem> OpenedStructureFile::ListFileStructures(int capacity, const QString& substring,
                                                                int& position) const {
    Request request;
    request.selection.kinds[0] = selectionKind::structureFile;
    request.structureFile = Handle();
    return ListSourceEntries(request, capacity, substring, position);
}

std::optional<SpectrumLocator> OpenedStructureFile::SaveUserStructure(int number, const QString& name) const {
    Request request;
    request.structureLocator.number = number;
    request.structureFile = Handle();
    if (!request.SetText(ToCp1252(name)) || !request.Succeeds(EngineOp::SaveUserStructure) ||
        request.shared.plain.count == 0)
        return std::nullopt;
    // The request's locator held the number within the file before the run, and afterwards says
    // where the saved structure is.
    return SpectrumLocator::FromEngine(request.structureLocator);
}

std::vector<ImportItem> ListLibraryStructures(int libraryIndex, const QString& substring, int& position) {
    Request request;
    SelectStore(request, libraryIndex);
    return ListSourceEntries(request, structureBlockRows, substring, position);
}

// Looks for a structure by name and drawing in the store or file that its locator points to, and
// returns its position there. The locator is replaced only on success. Kinds other than the three
// listed give nothing.
std::optional<int> FindStructurePosition(const QString& name, const CMolecule& molecule, SpectrumLocator& structure) {
    Request request;
    switch (structure.kind) {
        case storeCode::userLibrary: SelectStore(request, structure.libraryIndex); break;
        case storeCode::temporary: SelectStore(request, structureSource::temporary); break;
        case storeCode::openFile: request.selection.kinds[0] = selectionKind::structureFile; break;
        default: return std::nullopt;
    }
    EngineStructureBlock block{};
    request.structure = &block;
    request.structureLocator = structure.ToEngine();
    if (!request.SetText(ToCp1252(name)) || !molecule->ToEngineBlock(block) ||
        !request.Succeeds(EngineOp::ReadFileStructure))
        return std::nullopt;
    structure = SpectrumLocator::FromEngine(request.structureLocator);
    return request.shared.plain.position;
}

std::optional<SpectrumLocator> StoreStructure(const SpectrumLocator& structure, const OpenedStructureFile* file,
                                              const QString& name, const QString& comment) {
    Request request;
    request.structureLocator = structure.ToEngine();
    // The handle is passed only for a structure that comes from an open file; with any other kind
    // `file` is ignored.
    if (file != nullptr && structure.kind == storeCode::openFile)
        request.structureFile = file->Handle();
    if (RunStore(request, {}, name, comment) != engineResult::ok)
        return std::nullopt;
    return SpectrumLocator::FromEngine(request.structureLocator);
}

// Tries the stored structure first and the drawn molecule second. If the stored one is gone, `why`
// stays empty and the molecule is written; if the file could not be written, `why` has text and
// the second attempt is skipped.
bool WriteSpectrumStructureFile(const CSpectrum& spectrum, const QString& path, QString* reason,
                                EngineSpectrumBuffer* described) {
    QString why;
    // The stored structure has everything that the drawn one has, and more.
    const bool copied = IsUserStructure(spectrum->structureLocator) &&
                        StoreStructureFromFile(spectrum->structureLocator, ToPath(path), spectrum->name,
                                               spectrum->comment, why, described);
    // A file that could not be written would fail the drawn structure too.
    const bool written = copied || (why.isEmpty() && !spectrum->molecule->IsEmpty() &&
                                    StoreStructureFromData(spectrum->molecule, ToPath(path), spectrum->name,
                                                           spectrum->comment, why, described));
    // The caller's reason is set on every call, so a success clears an old text.
    if (reason != nullptr)
        *reason = why;
    return written;
}

void WriteUserStructureToStream(const QString& workFolder, BinaryWriter& stream, const SpectrumLocator& structure) {
    // Nothing at all is written here, not even a count. The reading side makes the same test on
    // the saved locator, so the two must stay alike or the stream gets out of step.
    if (!IsUserStructure(structure))
        return;
    const CarrierFile carrier(workFolder);
    Request request;
    request.structureLocator = structure.ToEngine();
    const std::int32_t stored = RunStore(request, carrier.path, {}, {});
    // A structure that the store no longer has is nothing lost; one that cannot be copied out is, and the rest of the
    // hit list is kept all the same.
    if (stored != engineResult::ok && stored != engineResult::notFound) {
        const QString reason = stored == engineResult::failed ? '\n' + request.Reason() : QString();
        ShowMessageText(Message::CannotWriteTemporary,
                        MessageText(Message::CannotWriteTemporary, carrier.path) + reason);
    }
    // After a failure the text is empty but its count of 0 is still written, because the reader
    // expects a count for every user structure. A text of 420 bytes is written as the count 420
    // and then the bytes.
    const std::string mol = stored == engineResult::ok ? TryReadFile(carrier.path).value_or("") : "";
    stream.WriteCount(mol.size());
    stream.WriteBytes(mol);
}

bool ReadUserStructureFromStream(const QString& workFolder, CUserSpectrumCache& heldSpectra, BinaryReader& stream,
                                 CSpectrum& spectrum) {
    if (!IsUserStructure(spectrum->structureLocator))
        return false;
    // The saved locator means nothing in this run, so it goes even when no structure came along.
    const std::string_view mol = stream.ReadBytes(stream.ReadCount(1));
    spectrum.MakeUnique().structureLocator = StoreCarriedStructure(workFolder, mol).value_or(SpectrumLocator{});
    // The spectrum is added after its locator has been replaced, so the cache is given the new
    // one.
    heldSpectra.Add(spectrum, HeldSource::History);
    return true;
}

bool SkipUserStructureInStream(BinaryReader& stream, const CSpectrum& spectrum) {
    if (!IsUserStructure(spectrum->structureLocator))
        return false;
    // Reads the same count and bytes as `ReadUserStructureFromStream` and drops them, which leaves
    // the stream at the next item without storing anything.
    stream.ReadBytes(stream.ReadCount(1));
    return true;
}

}  // namespace zarnms
