/*
 * Carries out the structure requests of the engine: reading, finding, listing, converting, storing
 * and exporting chemical structures. A request names one structure by a locator or a whole store
 * by its selection; both resolve to a source that is read by structure number, whether it stands
 * for the temporary store, an opened file or a library. Handlers write their answers back into the
 * request and report failure by returning a Result or throwing a ResultError. The temporary store,
 * the open files and the last structure read from a library live in the engine state and so
 * outlast a request. A file has to be opened before a request can refer to it by its handle.
 */
#include <cstring>
#include <optional>
#include <tuple>
#include <utility>

#include "base/fixed_text.h"
#include "base/numbers.h"
#include "chem/molecule_text.h"
#include "engine/api/request_access.h"
#include "engine/api/request_block.h"
#include "engine/api/result_blocks.h"
#include "engine/api/spectrum_conversion.h"
#include "engine/api/store_command.h"
#include "engine/api/structure_conversion.h"
#include "engine/api/structure_stores.h"
#include "engine/structures/derivative_index.h"
#include "engine/structures/derivatives.h"

namespace zarnms::engine {
namespace {

/// The store of the structure that the request's locator names.
std::shared_ptr<const StructureSource> LocatedSource(EngineState& state, const EngineRequest& request) {
    // Turning a missing store into an exception lets callers use the returned pointer without a
    // test of their own.
    if (auto source = FindStructureSource(state, request.structureLocator, request.structureFile))
        return source;
    throw ResultError(Result::NotFound);
}

// A molecule that does not fit the block ends the request with TooLarge, so code after a call can
// count on a complete drawing.
void Draw(const chem::Molecule& molecule, EngineStructureBlock& block) {
    if (!WriteStructureBlock(molecule, block))
        throw ResultError(Result::TooLarge);
}

// The number that the store gives the new structure becomes part of the returned locator, through
// which later requests can reach it.
EngineHitEntry StoreTemporarily(EngineState& state, const chem::Molecule& molecule,
                                const formats::StructureTitle& title) {
    return {state.Part<StructureStores>().temporary->Add(state.workFolder, molecule, title), storeCode::temporary,
            structureSource::temporary};
}

/// A store that a request selects as a whole, with the code and source of its locators.
struct SelectedStore {
    // Shared ownership keeps the store alive for as long as the selection is in use.
    std::shared_ptr<const StructureSource> source;
    std::uint8_t code;
    std::int8_t sourceByte;

    EngineHitEntry Locator(int number) const { return {number, code, sourceByte}; }
};

// The temporary store is tested first, so a file handle in the request does not override it.
// Otherwise a handle is enough to select the file, even if the selection's first kind says
// something else. What remains must resolve to a single library.
SelectedStore SelectStore(EngineState& state, const EngineRequest& request) {
    const StructureStores& stores = state.Part<StructureStores>();
    const std::uint8_t kind = request.selection.kinds[0];
    if (kind == selectionKind::temporaryStore)
        return {stores.temporary, storeCode::temporary, structureSource::temporary};
    if (kind == selectionKind::structureFile || request.structureFile != nullptr) {
        if (auto file = stores.FindFile(request.structureFile))
            return {file, storeCode::openFile, structureSource::none};
        throw ResultError(Result::NotFound);
    }
    const auto [index, library] = SingleLibrary(state, request);
    // The locator of structure 1 is built just for its kind and library byte, which serve for the
    // other structures of this library too; its number is dropped.
    const EngineHitEntry first = LibraryStructureLocator(state, index, 1);
    return {std::make_shared<LibraryStructures>(*library), first.kind, first.library};
}

Result StructuresAvailable(EngineState&, EngineRequest&) {
    // Structures live with their spectra, so there is nothing that could be missing.
    return Result::Ok;
}

Result ReadStructure(EngineState& state, EngineRequest& request) {
    Draw(LocatedSource(state, request)->Read(request.structureLocator.number), Required(request.structure.Get()));
    request.shared.plain.count = 1;
    return Result::Ok;
}

/// The name of the precursor in the hit's own library or in a reference library; else its formula.
std::string PrecursorName(const EngineState& state, const Library* ownLibrary, const chem::Molecule& precursor) {
    // Libraries are tried in the order of the engine's list, so a reference library that stands
    // earlier can supply the name before the hit's own library does. Empty slots are skipped, and
    // a null own library leaves the reference libraries alone.
    for (const auto& library : state.libraries) {
        if (!library || (library.get() != ownLibrary && library->Kind() != LibraryKind::Main))
            continue;
        for (const FamilyMember& member : FindDerivativeFamily(*library, precursor)) {
            // Family members that are derivatives themselves carry the wrong name, so they are
            // passed over, as is a member whose spectrum cannot be read.
            if (const auto spectrum = member.isDerivative ? std::nullopt : library->Read(member.number))
                return spectrum->name;
        }
    }
    return chem::FormulaText(precursor);
}

// Draws the hit and, if it is a derivative, its precursor too. The mode is an output here: 1 means
// that the second block, the kinds and the name are filled in, 0 that there is no precursor to
// show.
Result ReadHitStructure(EngineState& state, EngineRequest& request) {
    const chem::Molecule molecule = LocatedSource(state, request)->Read(request.structureLocator.number);
    // The caller must provide two blocks in a row, the first for the hit and the second for its
    // precursor.
    const std::span blocks(&Required(request.structure.Get()), 2);
    Draw(molecule, blocks[0]);

    const auto precursor = FindDerivativePrecursor(molecule);
    // A precursor too large for its block just gives mode 0, whereas a hit that is too large has
    // already failed the request in Draw.
    request.mode = precursor && WriteStructureBlock(precursor->molecule, blocks[1]) ? 1 : 0;
    request.shared.plain.hitStructureValue = request.mode != 0 ? static_cast<std::int32_t>(precursor->kinds) : 0;
    if (request.mode != 0) {
        SetFieldText(CallersArray(request.textArea.Get(), request.outputSize),
                     PrecursorName(state, state.FindLibrary(request.structureLocator.library), precursor->molecule));
    }
    return Result::Ok;
}

// Makes a locator from a name row usable as a structure locator. If the flag bit is set, the rest
// of the number is a spectrum number: the flag plus 25 becomes the structure of spectrum 25.
// Without the flag the locator stays as it is, and the call just checks that its store exists.
Result MapSecondLocator(EngineState& state, EngineRequest& request) {
    EngineHitEntry& locator = request.structureLocator;
    const auto number = static_cast<std::uint32_t>(locator.number);
    if ((number & nameRowId::structureById) != 0) {
        const int structure =
            state.LibraryAt(locator.library).StructureOf(static_cast<int>(number & ~nameRowId::structureById));
        // Zero means that the spectrum has no structure; real structure numbers start at 1.
        if (structure == 0)
            return Result::NotFound;
        locator = LibraryStructureLocator(state, locator.library, structure);
    }
    return FindStructureSource(state, locator) ? Result::Ok : Result::NotFound;
}

// The sign of the number picks the index: "-120" looks up registry number 120, while "120" looks
// up CAS number 120. Zero counts as a CAS number.
Result FindStructureNumber(EngineState& state, EngineRequest& request) {
    const auto [index, library] = SingleLibrary(state, request);
    // Parsing to 64 bits leaves room for both ends of the accepted range, and for the magnitude of
    // the lowest value, 2147483648, which a signed 32-bit number cannot hold.
    const auto number = ParseNumber<std::int64_t>(RequestText(request));
    if (!number || *number > UINT32_MAX || *number < INT32_MIN)
        return Result::BadText;
    const auto magnitude = static_cast<std::uint32_t>(std::abs(*number));
    for (const int spectrum :
         *number < 0 ? library->FindByRegistryNumber(magnitude, magnitude) : library->FindByCas(magnitude)) {
        // Several spectra may share the number; the first one that has a structure decides.
        if (const int structure = library->StructureOf(spectrum); structure != 0) {
            request.structureLocator = LibraryStructureLocator(state, index, structure);
            return Result::Ok;
        }
    }
    return Result::NotFound;
}

/// The structure that a store command took from a library last. An export stores the structure of each spectrum, and
/// the spectra of a compound, which share one, follow each other, so that reading it once serves them all. A library's
/// structures never change once stored; the revision is part of the key all the same.
struct LastLibraryStructure {
    // All three parts must agree for the kept structure to be used again, as a structure number by
    // itself means something different in each library.
    struct Key {
        std::int64_t identity = 0;
        std::int64_t revision = 0;
        int number = 0;

        bool operator==(const Key&) const = default;
    };

    Key key;
    chem::Molecule molecule;
    formats::StructureTitle title;
};

/// The structure at the request's locator, with its title.
std::pair<chem::Molecule, formats::StructureTitle> LocatedStructure(EngineState& state, const EngineRequest& request) {
    const EngineHitEntry& locator = request.structureLocator;
    // Just the library kinds go through the kept structure. Other kinds, and a library that is not
    // found, take the general way, which throws NotFound if there is no such store.
    const bool inLibrary = locator.kind == storeCode::mainLibrary || locator.kind == storeCode::userLibrary;
    const Library* library = inLibrary ? state.FindLibrary(locator.library) : nullptr;
    if (library == nullptr) {
        const auto source = LocatedSource(state, request);
        return {source->Read(locator.number), source->Title(locator.number)};
    }
    auto& last = state.Part<LastLibraryStructure>();
    const LastLibraryStructure::Key key{library->Identity(), library->Revision(), locator.number};
    if (last.key != key) {
        const auto stored = locator.number >= 1 ? library->ReadStructure(locator.number) : std::nullopt;
        if (!stored)
            throw ResultError(Result::NotFound);
        // The new entry is built completely before it is assigned, so a record that cannot be
        // parsed leaves the former entry and its key intact.
        last = {key, chem::ReadMolText(stored->molBlock), {stored->name, stored->comment}};
    }
    // The pair holds copies, so a caller may change the title without touching the kept entry.
    return {last.molecule, last.title};
}

// Takes a structure from the request's block or from a store, then either appends it to a file, if
// a path is given, or adds it to the temporary store. The locator is changed in the second case
// alone, where it names the new entry.
Result StoreStructure(EngineState& state, EngineRequest& request) {
    const auto command = StoreCommand::Parse(RequestText(request));
    if (!command)
        return Result::BadText;
    chem::Molecule molecule;
    formats::StructureTitle title;
    if (request.structureLocator.kind == storeCode::data)
        molecule = ReadStructureBlock(Required(request.structure.Get()));
    else
        std::tie(molecule, title) = LocatedStructure(state, request);
    if (molecule.Empty())
        return Result::NotFound;
    // A name or a comment in the command replaces the whole title. With a name alone, the comment
    // taken from the store is therefore dropped.
    if (!command->name.empty() || !command->comment.empty())
        title = {command->name, command->comment};

    // A path longer than the text's room comes as the output path.
    const std::string path =
        request.outputPath.Get() != nullptr ? std::string(request.outputPath.Get()) : command->path;
    if (!path.empty()) {
        // Why the file cannot be written, which is no fault of the structure, takes the place of the text.
        try {
            // The spectrum is optional and is read inside the try block, so an Error from its
            // buffer is reported in the same way as one from writing the file.
            const EngineSpectrumBuffer* described = request.spectrum.Get();
            const auto spectrum = described != nullptr ? std::optional(ReadSpectrumBuffer(*described)) : std::nullopt;
            AppendStructure(path, molecule, title, spectrum ? &*spectrum : nullptr);
        } catch (const Error& error) {
            SetReason(request, error);
            return Result::Failed;
        }
        return Result::Ok;
    }
    // The program could never read it back.
    Draw(molecule, *std::make_unique<EngineStructureBlock>());
    request.structureLocator = StoreTemporarily(state, molecule, title);
    return Result::Ok;
}

// Copies a structure from an open file into the temporary store and points the locator at the
// copy.
Result SaveUserStructure(EngineState& state, EngineRequest& request) {
    // The kind is set here whatever the caller sent, so the number is taken as one within an open
    // file.
    request.structureLocator.kind = storeCode::openFile;
    const auto source = LocatedSource(state, request);
    formats::StructureTitle title = source->Title(request.structureLocator.number);
    // A text in the request replaces the name; the comment from the file is kept.
    if (!RequestText(request).empty())
        title.name = RequestText(request);
    request.structureLocator = StoreTemporarily(state, source->Read(request.structureLocator.number), title);
    request.shared.plain.count = 1;
    return Result::Ok;
}

// Empties the temporary store alone; open files and their handles stay valid.
Result ClearStructureStore(EngineState& state, EngineRequest&) {
    state.Part<StructureStores>().temporary->Clear(state.workFolder);
    return Result::Ok;
}

Result OpenStructureFile(EngineState& state, EngineRequest& request) {
    auto& handle = Required(static_cast<StructureFileHandle*>(request.structureFile.Get()));
    std::shared_ptr<FileStructures> file;
    // The file is the source path, which has room for any path, or else the text.
    const char* source = request.sourcePath.Get();
    const std::string path = source != nullptr ? std::string(source) : std::string(RequestText(request));
    TellingWhy(request, [&] { file = std::make_shared<FileStructures>(path); });
    // The file is loaded and checked before a handle is issued, so one that fails or holds no
    // structures uses up no number and leaves no entry behind.
    if (file->Count() == 0)
        return Result::NotFound;
    StructureStores& stores = state.Part<StructureStores>();
    // The counter only moves forward here, and closing a file does not set it back, so an old
    // handle does not come to mean a file opened later.
    handle = {++stores.lastHandle, {}};
    stores.openFiles[handle.number] = std::move(file);
    return Result::Ok;
}

Result CloseStructureFile(EngineState& state, EngineRequest& request) {
    const auto& handle = Required(static_cast<const StructureFileHandle*>(request.structureFile.Get()));
    // The number of erased entries tells whether the handle was open; closing the same one twice
    // gives NotFound the second time.
    return state.Part<StructureStores>().openFiles.erase(handle.number) != 0 ? Result::Ok : Result::NotFound;
}

Result StructureText(EngineState& state, EngineRequest& request) {
    // The room for the name is given by the record size here, not by the output size that other
    // handlers use.
    SetFieldText(CallersArray(static_cast<char*>(request.output.Get()), request.recordSize),
                 LocatedSource(state, request)->Title(request.structureLocator.number).name);
    return Result::Ok;
}

// Compares whole blocks byte for byte, so the parts that a drawing leaves unused count as well.
// The scratch block is value-initialised to give those parts a defined content. A molecule that
// cannot be drawn matches nothing.
bool IsDrawnAs(const chem::Molecule& molecule, const EngineStructureBlock& block) {
    const auto drawn = std::make_unique<EngineStructureBlock>();
    return WriteStructureBlock(molecule, *drawn) && std::memcmp(drawn.get(), &block, sizeof block) == 0;
}

/// Finds a structure by its name, which may have been cut short, and among namesakes by its drawing. The position
/// counts from 0.
Result FindStructurePosition(EngineState& state, EngineRequest& request) {
    const SelectedStore store = SelectStore(state, request);
    int found = 0;
    for (int number = 1, count = store.source->Count(); number <= count; ++number) {
        const std::string name = store.source->Title(number).name;
        if (!name.starts_with(RequestText(request)))
            continue;
        // A name that merely begins with the text is accepted only if the drawing agrees, and such
        // a match ends the search at once, even if a namesake was noted before.
        if (IsDrawnAs(store.source->Read(number), Required(request.structure.Get()))) {
            found = number;
            break;
        }
        // The first structure with exactly this name is kept as a fallback while the search for a
        // matching drawing goes on.
        if (found == 0 && name == RequestText(request))
            found = number;
    }
    if (found == 0)
        return Result::NotFound;
    request.structureLocator = store.Locator(found);
    // Structure numbers start at 1, so structure 5 is reported as position 4.
    request.shared.plain.position = found - 1;
    return Result::Ok;
}

/// Lists the structures whose names contain the text. Positions count from 1.
Result ListEntries(EngineState& state, EngineRequest& request) {
    const SelectedStore store = SelectStore(state, request);
    // The three arrays share one capacity, so the row limit in the loop guards the locators and
    // positions too.
    const auto rows = CallersArray(static_cast<ListEntryRow*>(request.output.Get()), request.hitCapacity);
    const auto locators = CallersArray(request.entryLocators.Get(), request.hitCapacity);
    const auto positions = CallersArray(request.firstScores.Get(), request.hitCapacity);

    std::size_t listed = 0;
    int number = std::max(request.shared.plain.position.Get(), 1);
    for (const int count = store.source->Count(); number <= count && listed < rows.size(); ++number) {
        auto [text, comment] = store.source->Title(number);
        if (!RequestText(request).empty() && !ContainsIgnoringCase(text, RequestText(request)))
            continue;
        // The filter has looked at the name alone by now; the comment is joined on for display,
        // after a carriage return.
        if (!comment.empty())
            text.append(1, '\r').append(comment);
        SetFieldText(rows[listed].text, text);
        locators[listed] = store.Locator(number);
        positions[listed++] = number;
    }
    request.hitCount = static_cast<std::int32_t>(listed);
    // This is the first number not yet examined rather than the last one listed, so the next page
    // neither repeats nor skips a structure.
    request.shared.plain.position = number;
    return Result::Ok;
}

Result ConvertStructure(EngineState&, EngineRequest& request) {
    // Every user of a block reads it as it is drawn, so preparing one comes down to checking it.
    const chem::Molecule molecule = ReadStructureBlock(Required(request.structure.Get()));
    if (request.mode == requestMode::convertForInterpreter || request.mode == requestMode::convertForGroups)
        return Result::Ok;
    // The block has been read before the mode is looked at, so it is checked in every mode. Of the
    // remaining modes just the formula is known.
    if (request.mode != requestMode::convertToFormula)
        return Result::BadRequest;
    const auto output = CallersArray(static_cast<char*>(request.output.Get()), request.outputSize);
    return SetFieldText(output, chem::FormulaText(molecule)) ? Result::Ok : Result::TooLarge;
}

}  // namespace

// Binds each operation to its handler. The names do not always agree: ReadFileStructure runs the
// search by name and drawing, and IndexDerivatives goes to a shared template instead of a handler
// defined above.
OperationTable StructureOperations() {
    return {
        {EngineOp::StructuresAvailable, StructuresAvailable},
        {EngineOp::ReadStructure, ReadStructure},
        {EngineOp::ReadHitStructure, ReadHitStructure},
        {EngineOp::MapSecondLocator, MapSecondLocator},
        {EngineOp::FindStructureNumber, FindStructureNumber},
        {EngineOp::StoreStructure, StoreStructure},
        {EngineOp::SaveUserStructure, SaveUserStructure},
        {EngineOp::ClearStructureStore, ClearStructureStore},
        {EngineOp::OpenStructureFile, OpenStructureFile},
        {EngineOp::CloseStructureFile, CloseStructureFile},
        {EngineOp::StructureText, StructureText},
        {EngineOp::ReadFileStructure, FindStructurePosition},
        {EngineOp::ListEntries, ListEntries},
        {EngineOp::ConvertStructure, ConvertStructure},
        {EngineOp::IndexDerivatives, RebuildIndexes<derivativeIndex>},
    };
}

}  // namespace zarnms::engine
