#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "engine/api/engine_state.h"
#include "engine/api/hit_entry.h"
#include "engine/api/operations.h"
#include "engine/operation_progress.h"

// What the handlers of all subjects need from a request.
namespace zarnms::engine {

/// A spectrum of an open library.
struct SpectrumRef {
    int library = 0;
    int number = 0;

    auto operator<=>(const SpectrumRef&) const = default;
};

/// The kind byte of every library spectrum's locator.
inline constexpr std::uint8_t spectrumLocatorKind = 0x40;

struct SelectedLibrary {
    int index = 0;
    Library* library = nullptr;
};

/// What a pointer of the request points to. Throws `Result::BadRequest` for null.
template <typename T>
T& Required(T* pointer) {
    if (pointer == nullptr) {
        throw ResultError(Result::BadRequest);
    }
    return *pointer;
}

/// An array of the caller's; empty for a count below 1.
template <typename T>
std::span<T> CallersArray(T* pointer, std::int32_t count) {
    return count > 0 ? std::span(&Required(pointer), static_cast<std::size_t>(count)) : std::span<T>();
}

std::string_view RequestText(const EngineRequest& request);

EngineHitEntry LocatorOf(SpectrumRef spectrum);

/// The open libraries of the request's selection, in search order and each once.
std::vector<SelectedLibrary> SelectedLibraries(const EngineState& state, const EngineRequest& request);
/// The first library of the selection. Throws when it is not open.
SelectedLibrary SingleLibrary(const EngineState& state, const EngineRequest& request);

/// The hits that the request brings along.
std::vector<SpectrumRef> ReadHits(const EngineRequest& request);
/// Stores as many hits as the hit buffer's capacity allows, and their count. `TooManySimilarSpectra` tells that some
/// were left out.
[[nodiscard]] Result WriteHits(EngineRequest& request, std::span<const SpectrumRef> hits);

/// Reports through the request's callback, inside its progress range.
class RequestProgress : public Progress {
public:
    explicit RequestProgress(const EngineRequest& request) : request(request) {}

    void ShowText(std::string_view text) override;
    void ShowFraction(double fraction) override;
    bool IsCancelled() override;

private:
    const EngineRequest& request;
    int percent = -1;
};

/// Puts why a call failed in the request's text, as the error tells it: a path keeps the system's encoding there, since
/// a folder named in Turkish or with an emoji would otherwise be told with question marks, and the caller reads the
/// text as one from another program. A reason longer than the text's room is cut between characters.
void SetReason(EngineRequest& request, const Error& error);

/// Runs `work`. An `Error` that it throws, such as that of a full disk or a folder made read-only, leaves its reason in
/// the request's text, since no result code could tell it, and so does a want of memory: the text would otherwise
/// still hold what the caller asked with, which it would read as the reason.
void TellingWhy(EngineRequest& request, const std::function<void()>& work);

/// The handler of an operation that rebuilds indexes of the selected library: `RebuildIndexes<exactMassIndex>`.
template <const IndexDefinition&... definitions>
[[nodiscard]] Result RebuildIndexes(EngineState& state, EngineRequest& request) {
    const Library& library = *SingleLibrary(state, request).library;
    RequestProgress progress(request);
    std::size_t done = 0;
    for (const IndexDefinition* definition : {&definitions...}) {
        ProgressStage stage(progress, done++, sizeof...(definitions));
        TellingWhy(request, [&] { library.BuildIndex(*definition, stage); });
    }
    return Result::Ok;
}

}  // namespace zarnms::engine
