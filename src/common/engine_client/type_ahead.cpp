/*
 * Fetches pages of spectrum names from the engine's name index, and reads the spectrum or molecule
 * behind a row. A page is asked for by position or by prefix, through one request whose text tells
 * the two apart. Each row number packs the number of a library part together with that of the
 * spectrum. It can therefore be resolved only with the library settings under which its page was
 * made. Replicates are fetched separately, for the rows that a page already holds.
 */
#include "common/engine_client/type_ahead.h"

#include <algorithm>

#include "base/binary_stream.h"
#include "base/fixed_text.h"
#include "base/text.h"
#include "common/engine_client/engine_request.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/spectrum_access.h"
#include "common/text/names.h"
#include "engine/api/result_blocks.h"
#include "engine/library/library_kind.h"
#include "platform/strings.h"

namespace zarnms {

namespace {

/// Room for the key of the longest name.
constexpr std::size_t nameKeyRoom = 514;

// The Greek letters are encoded first, because code page 1252 lacks most of them. `ShownName`
// undoes the two steps in reverse order.
std::string StoredName(const QString& name) {
    return ToCp1252(EncodeGreekLetters(name));
}

QString ShownName(std::string_view stored) {
    return DecodeGreekLetters(FromCp1252(stored));
}

// Alphanumeric order is the absence of a flag; only the alphabetical one sets a bit.
std::int32_t NamesMode(bool alphanumeric, bool withReplicates) {
    return (alphanumeric ? 0 : requestMode::namesAlphabetical) |
           (withReplicates ? requestMode::namesWithReplicates : 0);
}

/// The libraries whose names make up the pages, as row identifiers count them: the chosen one, its linked parts, and
/// the rest of its group, which is offered nowhere else.
std::vector<int> PartsOfPages(const CLibraryList& libraries, const TypeAheadSettings& typeAhead) {
    const int index = libraries.FindByName(typeAhead.library);
    if (index < 0)
        return {};
    // The chosen library is always part 0. The order matters, since a row number names its part by
    // its place in this list.
    std::vector<int> parts{index};
    for (const QString& name : libraries[index].linkedParts + libraries[index].subLibraries) {
        const int part = libraries.FindByName(name);
        // Names that are not in the list and repeated libraries are passed over. The size check
        // keeps each part number within the mask: with a mask of 7 the eighth part gets number 7,
        // and a ninth is left out.
        if (part >= 0 && std::ranges::count(parts, part) == 0 && std::ssize(parts) <= nameRowId::partMask)
            parts.push_back(part);
    }
    return parts;
}

bool GetNamesPage(const CLibraryList& libraries, const TypeAheadSettings& typeAhead, std::string_view text,
                  TypeAheadPage& page) {
    constexpr int pageSize = TypeAheadSettings::pageSize;
    // Cleared before anything can fail, so that a failed call leaves no rows of an earlier page.
    page.rows.clear();
    const std::vector<int> parts = PartsOfPages(libraries, typeAhead);
    if (parts.empty())
        return false;

    // The request holds bare pointers to these buffers, which must outlive the engine call.
    std::vector<NameRow> names(pageSize);
    std::array<std::int32_t, pageSize> numbers{}, positions{}, defaultReplicates{};
    Request request;
    for (const int part : parts)
        request.Select(libraries, part);
    // No name is longer than the text can be.
    if (!request.SetText(text))
        return false;
    request.mode = NamesMode(typeAhead.alphanumeric, page.withReplicates);
    request.hitLimit = pageSize;
    request.output = names.data();
    request.recordSize = sizeof(NameRow);
    // For this operation the score fields carry no scores: they take the row numbers, the
    // positions in the index and the default replicates.
    request.firstScores = numbers.data();
    request.probabilities = positions.data();
    request.secondScores = defaultReplicates.data();
    if (!request.Succeeds(EngineOp::NamesFrom))
        return false;

    page.lastPosition = request.shared.plain.position;
    // The hit count is held to the page size, which is all the room that the arrays have.
    for (int i = 0; i < std::min<int>(request.hitCount, pageSize); ++i)
        page.rows.push_back({ShownName(FieldText(names[i].name)), numbers[i], positions[i], defaultReplicates[i]});
    return true;
}

// Each entry is a fixed head followed by its name, with one byte more than the stated length.
// Reading that byte too brings the reader to the next entry. A list that breaks off keeps the
// entries read whole before the break.
std::vector<TypeAheadReplicate> ParsePackedNameList(std::string_view list) {
    constexpr int unusedNumberBits = 8;
    BinaryReader reader(list);
    std::vector<TypeAheadReplicate> replicates;
    for (int left = reader.Read<NameListHead>().count; left > 0; --left) {
        const auto entry = reader.Read<NameListEntry>();
        const std::string_view name = reader.ReadBytes(entry.length + 1);
        if (!reader.Ok())
            break;
        // Shifting left and back clears the top eight bits of a 32-bit number, so 0x01000005
        // becomes 5.
        replicates.push_back({ShownName(FieldText(name)), (entry.number << unusedNumberBits) >> unusedNumberBits});
    }
    return replicates;
}

/// The name of the library that holds a row's spectrum; empty when there is none.
QString LibraryOfRow(const CLibraryList& libraries, const TypeAheadSettings& typeAhead, std::int32_t rowNumber) {
    const std::vector<int> parts = PartsOfPages(libraries, typeAhead);
    const int part = (rowNumber >> nameRowId::partShift) & nameRowId::partMask;
    // This also catches an empty list, as part 0 is then already out of range, so `front` below
    // has an element.
    if (part >= std::ssize(parts))
        return {};
    // In the main library the replicate mark outranks the part number: such a row belongs to the
    // replicates library.
    if (libraries[parts.front()].name == engine::mainLibraryName && (rowNumber & nameRowId::fromReplicates) != 0)
        return engine::replicatesLibraryName;
    return libraries[parts[part]].name;
}

// The number is stripped to the spectrum's own bits here, after the part and the replicate mark
// have served to choose the library.
std::optional<CSpectrum> ReadRow(const CSearchEngine& engine, std::int32_t rowNumber, ReadOptions options) {
    const auto locator =
        FindSpectrumById(engine.Libraries(), LibraryOfRow(engine.Libraries(), engine.TypeAhead(), rowNumber),
                         rowNumber & nameRowId::numberMask);
    return locator ? ReadSpectrum(engine, *locator, options) : std::nullopt;
}

}  // namespace

// Position 250, for example, is sent as a carriage return followed by 250.
bool GetNamesFrom(const CLibraryList& libraries, const TypeAheadSettings& typeAhead, int position,
                  TypeAheadPage& page) {
    // No name begins with a carriage return, which therefore marks a position.
    return GetNamesPage(libraries, typeAhead, '\r' + std::to_string(position), page);
}

bool SearchNamePrefix(const CLibraryList& libraries, const TypeAheadSettings& typeAhead, const QString& prefix,
                      TypeAheadPage& page) {
    return GetNamesPage(libraries, typeAhead, StoredName(prefix), page);
}

std::optional<QString> LookupNamePrefix(const QString& name, bool alphanumeric, bool withReplicates) {
    char key[nameKeyRoom]{};
    Request request;
    if (!request.SetText(StoredName(name)))
        return std::nullopt;
    request.mode = NamesMode(alphanumeric, withReplicates);
    request.output = key;
    // One byte less than the array, which starts zeroed, so even a key that fills the room ends in
    // a null.
    request.recordSize = sizeof key - 1;
    if (!request.Succeeds(EngineOp::LookupNamePrefix))
        return std::nullopt;
    // The Greek letters stay encoded here, unlike in the names of a page, because this is the key
    // itself.
    return FromCp1252(Trim(FieldText(key)));
}

bool ReadNameList(const CLibraryList& libraries, const TypeAheadSettings& typeAhead, TypeAheadPage& page) {
    constexpr int listSize = 100000;
    constexpr int maxReplicates = 800;
    const std::vector<int> parts = PartsOfPages(libraries, typeAhead);
    if (!page.withReplicates || parts.empty())
        return false;

    // One buffer serves all rows, since each list is parsed into the row's own strings before the
    // next request overwrites it.
    std::string list(listSize, '\0');
    for (TypeAheadRow& row : page.rows) {
        Request request;
        for (const int part : parts)
            request.Select(part, selectionKind::user);
        request.mode = requestMode::namesWithReplicates;
        request.locator = {row.number, nameRowId::locatorKind, static_cast<std::int8_t>(parts.front())};
        request.textArea = list.data();
        request.recordSize = listSize;
        request.hitLimit = maxReplicates;
        // Emptied first, so a row whose request fails ends up without replicates instead of with
        // old ones. The other rows are still filled, and the result is still true.
        row.replicates.clear();
        if (request.Succeeds(EngineOp::ReadNameList))
            row.replicates = ParsePackedNameList(list);
    }
    return true;
}

std::optional<CSpectrum> ReadTypeAheadSpectrum(const CSearchEngine& engine, std::int32_t rowNumber) {
    return ReadRow(engine, rowNumber, {.tellDamage = true});
}

std::optional<TypeAheadMolecule> ReadTypeAheadMolecule(const CSearchEngine& engine, std::int32_t rowNumber) {
    // Only the molecule and the formula are used, so the texts are not asked for.
    const auto spectrum = ReadRow(engine, rowNumber, {.texts = false});
    if (!spectrum)
        return std::nullopt;
    return TypeAheadMolecule{(*spectrum)->molecule, (*spectrum)->formula};
}

}  // namespace zarnms
