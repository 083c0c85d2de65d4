#include <cstring>
#include <optional>

#include "base/binary_stream.h"
#include "base/fixed_text.h"
#include "base/numbers.h"
#include "base/spelled_names.h"
#include "engine/api/request_access.h"
#include "engine/api/request_block.h"
#include "engine/api/result_blocks.h"
#include "engine/names/name_list.h"

namespace zarnms::engine {
namespace {

/// The selection is the library whose names are wanted, and then those whose names are listed with its own.
std::vector<const Library*> PartsOf(EngineState& state, const EngineRequest& request) {
    std::vector<const Library*> parts;
    for (const auto& [index, library] : SelectedLibraries(state, request))
        parts.push_back(library);
    if (parts.empty() || std::ssize(parts) != request.selection.count || std::ssize(parts) > nameRowId::partMask + 1)
        throw ResultError(Result::BadRequest);
    return parts;
}

/// The list that was asked for last, kept for as long as its libraries stay the same.
class CachedNameList {
public:
    const NameList& Get(const std::vector<const Library*>& parts, NameOrder order, bool oneRowPerName) {
        std::vector<std::int64_t> wanted{static_cast<int>(order), oneRowPerName};
        for (const Library* part : parts)
            wanted.insert(wanted.end(), {part->Identity(), part->Revision(), part->Generation()});
        if (!list || wanted != key) {
            list = std::make_unique<NameList>(parts, order, oneRowPerName);
            key = std::move(wanted);
        }
        return *list;
    }

private:
    std::unique_ptr<NameList> list;
    std::vector<std::int64_t> key;
};

struct TypeAhead {
    CachedNameList pages;
    CachedNameList replicates;
    /// The position of the first row of the last page.
    int pageStart = 0;
};

NameOrder OrderOf(const EngineRequest& request) {
    return (request.mode & requestMode::namesAlphabetical) != 0 ? NameOrder::Alphabetical : NameOrder::Alphanumeric;
}

const NameList& NamesOf(EngineState& state, const EngineRequest& request) {
    return state.Part<TypeAhead>().pages.Get(PartsOf(state, request), OrderOf(request),
                                             (request.mode & requestMode::namesWithReplicates) != 0);
}

/// 0, which names no spectrum, for a number that the identifier has no room for.
std::int32_t RowIdOf(const NameEntry& entry) {
    return entry.number <= nameRowId::numberMask ? entry.number | entry.part << nameRowId::partShift : 0;
}

/// The number after a carriage return; nothing when the text is a name.
std::optional<std::int64_t> PositionIn(std::string_view text) {
    if (!text.starts_with('\r'))
        return std::nullopt;
    if (const auto position = ParseNumber<int>(text))
        return position;
    throw ResultError(Result::BadText);
}

Result WritePage(EngineState& state, EngineRequest& request, const NameList& names, std::int64_t wantedStart) {
    const int last = std::max(names.Size() - 1, 0);
    const int start = static_cast<int>(std::clamp<std::int64_t>(wantedStart, 0, last));
    const int count = std::min(request.hitLimit.Get(), names.Size() - start);
    const auto rows = CallersArray(static_cast<NameRow*>(request.output.Get()), count);
    const auto identifiers = CallersArray(request.firstScores.Get(), count);
    const auto positions = CallersArray(request.probabilities.Get(), count);
    std::ranges::fill(CallersArray(request.secondScores.Get(), count), 0);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        positions[row] = start + static_cast<int>(row);
        const NameEntry entry = names[positions[row]];
        SetFieldText(rows[row].name, entry.name);
        identifiers[row] = RowIdOf(entry);
    }
    request.hitCount = static_cast<std::int32_t>(rows.size());
    request.shared.plain.position = last;
    state.Part<TypeAhead>().pageStart = start;
    return Result::Ok;
}

/// A page from a position, or from the name before the one that the text finds.
Result NamesFrom(EngineState& state, EngineRequest& request) {
    if (request.hitLimit < 0) {
        state.Part<TypeAhead>() = {};
        return Result::Ok;
    }
    const NameList& names = NamesOf(state, request);
    if (const auto position = PositionIn(RequestText(request)))
        return WritePage(state, request, names, *position);
    return WritePage(state, request, names, std::min(names.LowerBound(RequestText(request)), names.Size() - 1) - 1);
}

/// The last page moved by a number of rows.
Result NamesBefore(EngineState& state, EngineRequest& request) {
    const auto offset = PositionIn(RequestText(request));
    if (!offset)
        return Result::BadText;
    return WritePage(state, request, NamesOf(state, request), state.Part<TypeAhead>().pageStart + *offset);
}

Result LookupNamePrefix(EngineState&, EngineRequest& request) {
    SetFieldText(CallersArray(static_cast<char*>(request.output.Get()), request.recordSize),
                 NameKey(RequestText(request), OrderOf(request)));
    return Result::Ok;
}

Result DisplayName(EngineState&, EngineRequest& request) {
    SetFieldText(request.text, SpellOutName(RequestText(request)));
    return Result::Ok;
}

/// What tells the spectra of one name apart.
std::string ReplicateLabel(const formats::Spectrum& spectrum) {
    std::string label;
    for (const std::string_view field :
         {spectrum.PrecursorType(), spectrum.SpectrumType(), spectrum.InstrumentType(), spectrum.CollisionEnergy()}) {
        if (!field.empty())
            label += fmt::format("{}{}", label.empty() ? "" : "  ", field);
    }
    return (label.empty() ? spectrum.name : label).substr(0, UINT8_MAX);
}

/// A spectrum that cannot be read keeps its place under its name, so that choosing it tells why it cannot be shown,
/// rather than emptying the list.
std::string LabelOf(const Library& library, const NameEntry& entry) {
    try {
        if (const auto spectrum = library.Read(entry.number))
            return ReplicateLabel(*spectrum);
    } catch (const Error&) {
    }
    return std::string(entry.name).substr(0, UINT8_MAX);
}

/// Lists the spectra that have the same name as the row's.
Result ReadNameList(EngineState& state, EngineRequest& request) {
    const auto parts = PartsOf(state, request);
    const auto part = static_cast<std::size_t>(request.locator.number >> nameRowId::partShift & nameRowId::partMask);
    const auto first =
        part < parts.size() ? parts[part]->Read(request.locator.number & nameRowId::numberMask) : std::nullopt;
    if (!first)
        return Result::NotFound;

    const auto area = CallersArray(request.textArea.Get(), request.recordSize);
    const NameList& names = state.Part<TypeAhead>().replicates.Get(parts, NameOrder::Verbatim, false);
    BinaryWriter entries;
    std::int16_t count = 0;
    for (int position = names.LowerBound(first->name);
         position < names.Size() && names[position].name == first->name && count < request.hitLimit; ++position) {
        const NameEntry entry = names[position];
        const std::string label = LabelOf(*parts[static_cast<std::size_t>(entry.part)], entry);
        if (sizeof(NameListHead) + entries.Bytes().size() + sizeof(NameListEntry) + label.size() >= area.size())
            break;
        entries.Write(NameListEntry{RowIdOf(entry), {}, static_cast<std::uint8_t>(label.size())});
        entries.WriteBytes(label + '\0');
        ++count;
    }
    if (count == 0)
        return Result::TooLarge;
    const NameListHead head{{}, count};
    std::memcpy(area.data(), &head, sizeof head);
    std::ranges::copy(entries.Bytes(), area.subspan(sizeof head).begin());
    return Result::Ok;
}

}  // namespace

OperationTable NameOperations() {
    return {
        {EngineOp::NamesFrom, NamesFrom},
        {EngineOp::NamesBefore, NamesBefore},
        {EngineOp::LookupNamePrefix, LookupNamePrefix},
        {EngineOp::DisplayName, DisplayName},
        {EngineOp::ReadNameList, ReadNameList},
        {EngineOp::BuildNameIndex, RebuildIndexes<alphabeticalNameIndex, alphanumericNameIndex, verbatimNameIndex>},
    };
}

}  // namespace zarnms::engine
