#include <algorithm>
#include <utility>

#include "base/error.h"
#include "base/files.h"
#include "base/fixed_text.h"
#include "base/numbers.h"
#include "engine/api/request_access.h"
#include "engine/api/request_block.h"
#include "engine/library/key_indexes.h"
#include "engine/library_builder.h"
#include "engine/lookup/exact_mass_index.h"
#include "engine/search/indexes/search_indexes.h"

namespace zarnms::engine {
namespace {

std::string_view TextOrEmpty(const char* text) {
    return text == nullptr ? "" : text;
}

/// `GetLibraryInfo` is where damage is reported; here a damaged library must only not keep the others closed.
std::shared_ptr<Library> TryOpen(const fs::path& folder) {
    try {
        return std::make_shared<Library>(folder);
    } catch (const Error&) {
        return nullptr;
    }
}

std::uint8_t StatusOf(const Library& library, std::uint8_t listedKind) {
    return library.Kind() == LibraryKind::Tandem       ? selectionKind::tandemStatus
           : library.Kind() == LibraryKind::Evaluation ? selectionKind::evaluationStatus
                                                       : listedKind;
}

Result OpenLibraries(EngineState& state, EngineRequest& request) {
    LibrarySelectionBlock& selection = request.selection;
    const auto folders = Split(TextOrEmpty(selection.folders), '\r');
    if (selection.count < 0 || selection.count > LibrarySelectionBlock::capacity ||
        selection.count > std::ssize(folders))
        return Result::BadRequest;

    state.libraryFolder = TextOrEmpty(selection.libraryFolder);
    state.workFolder = TextOrEmpty(selection.workFolder);
    const std::vector<std::shared_ptr<Library>> opened = std::exchange(state.libraries, {});
    for (std::size_t i = 0; std::ssize(state.libraries) < selection.count; ++i) {
        // The program's lists name spectra of a library by their numbers, which in a library that another program
        // has deleted and made anew under the same name since it was opened are other spectra: the library stays as
        // it was opened, taking no changes, until the next start.
        const fs::path folder = WithoutTrailingSlash(fs::path(folders[i]));
        const auto replaced = std::ranges::find_if(opened, [&](const std::shared_ptr<Library>& library) {
            return library && library->Folder() == folder && library->WasReplaced();
        });
        if (const auto& library = state.libraries.emplace_back(replaced != opened.end() ? *replaced : TryOpen(folder)))
            selection.kinds[i] = StatusOf(*library, selection.kinds[i]);
    }
    const bool noneOpened = std::ranges::count(state.libraries, nullptr) == selection.count && selection.count > 0;
    return noneOpened ? Result::Failed : Result::Ok;
}

/// Tells whether all of them did open.
Result FinishOpenLibraries(EngineState& state, EngineRequest&) {
    return std::ranges::count(state.libraries, nullptr) == 0 ? Result::Ok : Result::Failed;
}

Result CreateLibrary(EngineState&, EngineRequest& request) {
    // The folder is the output path, which has room for any path, or else the text.
    const char* output = request.outputPath.Get();
    const std::string folder = output != nullptr ? std::string(output) : std::string(RequestText(request));
    if (folder.empty())
        return Result::BadText;
    try {
        BuildLibrary(folder, LibraryKind::User, std::span<const formats::Spectrum>());
    } catch (const Error& error) {
        // A full disk, say, which the name cannot mend.
        SetReason(request, error);
        throw;
    }
    return Result::Ok;
}

Result DeleteLibrary(EngineState& state, EngineRequest& request) {
    const auto [index, library] = SingleLibrary(state, request);
    if (IsReferenceKind(library->Kind()))
        return Result::ReadOnly;
    // What the folder holds now may be another program's library, which the user has never seen.
    TellingWhy(request, [&, library = library] { library->CheckStillInFolder(); });
    if (!library->CanSaveIndexes())
        return Result::ReadOnly;
    const fs::path folder = library->Folder();
    std::shared_ptr<Library>& slot = state.libraries[static_cast<std::size_t>(index)];
    slot.reset();
    try {
        TellingWhy(request, [&] { DeleteLibraryFolder(folder); });
    } catch (...) {
        // The folder is whole where it was, and the program keeps listing the library, which must still be read.
        slot = TryOpen(folder);
        throw;
    }
    return Result::Ok;
}

template <int (Library::*statistic)() const>
Result AnswerWith(EngineState& state, EngineRequest& request) {
    Required(request.numbers.Get()) = (SingleLibrary(state, request).library->*statistic)();
    return Result::Ok;
}

/// 0 for each library that has the feature.
template <typename Predicate>
Result AnswerForEachLibrary(const EngineState& state, EngineRequest& request, Predicate hasFeature) {
    const auto answers = CallersArray(request.numbers.Get(), static_cast<std::int32_t>(state.libraries.size()));
    std::ranges::transform(state.libraries, answers.begin(), [&](const std::shared_ptr<Library>& library) {
        return library && hasFeature(*library) ? engineResult::ok : engineResult::noIndex;
    });
    return Result::Ok;
}

bool HasFeature(const Library& library, EngineIndexKind kind) {
    switch (kind) {
        case EngineIndexKind::Writable: return library.IsWritable();
        case EngineIndexKind::PrecursorMz:
            // The program asks once, and a library that can be written may get tandem spectra at any time.
            return library.IsWritable() || library.HasPrecursors();
        case EngineIndexKind::RegistryNumber: return library.IsWritable() || library.HighestRegistryNumber() != 0;
        case EngineIndexKind::ExactMass: return library.HasIndex(exactMassIndex);
        case EngineIndexKind::Indexable: return library.CanSaveIndexes();
        case EngineIndexKind::Hybrid: return library.HasIndex(lossColumnIndex);
        case EngineIndexKind::ReplicateLists: return library.Kind() == LibraryKind::Tandem;
        case EngineIndexKind::TandemSpectra: return library.HasPrecursors();
        case EngineIndexKind::EiSpectra: return library.HasSpectraWithoutPrecursor();
    }
    throw ResultError(Result::BadText);
}

Result IndexStatus(EngineState& state, EngineRequest& request) {
    const auto kind = ParseNumber<int>(RequestText(request));
    if (!kind)
        return Result::BadText;
    return AnswerForEachLibrary(state, request, [&](const Library& library) {
        return HasFeature(library, static_cast<EngineIndexKind>(*kind));
    });
}

Result IndexStatusExtra(EngineState& state, EngineRequest& request) {
    return AnswerForEachLibrary(state, request, [](const Library& library) { return library.HasCompoundIds(); });
}

Result LibraryIdentities(EngineState& state, EngineRequest& request) {
    constexpr int halves = 2;
    constexpr int halfBits = 32;
    const auto answers =
        CallersArray(request.numbers.Get(), static_cast<std::int32_t>(halves * state.libraries.size()));
    for (std::size_t index = 0; index < state.libraries.size(); ++index) {
        const std::shared_ptr<Library>& library = state.libraries[index];
        const auto identity = library ? static_cast<std::uint64_t>(library->Identity()) : 0;
        answers[halves * index] = static_cast<std::int32_t>(static_cast<std::uint32_t>(identity));
        answers[halves * index + 1] = static_cast<std::int32_t>(static_cast<std::uint32_t>(identity >> halfBits));
    }
    return Result::Ok;
}

}  // namespace

OperationTable LibraryOperations() {
    return {
        {EngineOp::OpenLibraries, OpenLibraries},
        {EngineOp::FinishOpenLibraries, FinishOpenLibraries},
        {EngineOp::CreateLibrary, CreateLibrary},
        {EngineOp::DeleteLibrary, DeleteLibrary},
        {EngineOp::CountSpectra, AnswerWith<&Library::Count>},
        {EngineOp::FirstId, AnswerWith<&Library::FirstNumber>},
        {EngineOp::LastId, AnswerWith<&Library::LastNumber>},
        {EngineOp::IndexStatus, IndexStatus},
        {EngineOp::IndexStatusExtra, IndexStatusExtra},
        {EngineOp::LibraryIdentities, LibraryIdentities},
        {EngineOp::IndexInchiKey, RebuildIndexes<inchiKeyIndex>},
    };
}

}  // namespace zarnms::engine
