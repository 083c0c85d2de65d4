/*
 * Translates between the raw request block and what handlers work with: libraries, hit lists,
 * progress reports and failure reasons. Hits are copied out of the caller's buffer on reading, so
 * a handler may write its results over the same buffer afterwards. Progress goes through `Report`,
 * which calls back synchronously and does nothing when the request has no callback.
 */
#include "engine/api/request_access.h"

#include <algorithm>
#include <new>

#include "base/code_page.h"
#include "base/fixed_text.h"
#include "engine/api/progress_block.h"
#include "engine/api/request_block.h"

namespace zarnms::engine {
namespace {

constexpr int fullScale = 100;

/// Returns the callback's answer.
bool Report(const EngineRequest& request, EngineProgress::Kind kind, int percent, std::string_view text = {}) {
    const EngineProgressCallback callback = request.progress;
    if (callback == nullptr)
        return false;
    // Zero-filled, so a callback that leaves `cancel` alone counts as answering no.
    EngineProgress record{};
    record.kind = kind;
    record.percent = static_cast<std::int8_t>(percent);
    record.user = request.shared.plain.progressUser;
    SetFieldText(record.text, text);
    callback(&record);
    return record.cancel != 0;
}

int PercentInRange(const EngineRequest& request, double fraction) {
    // A start above 100, such as `noProgressRange`, becomes 0, and an end of 0 or above 100
    // becomes 100, so a zero-filled request covers the whole scale. With 20 to 60, a fraction of
    // 0.5 gives 40. An end below the start holds the result at the start.
    const int start = request.progressStart <= fullScale ? request.progressStart : 0;
    const int end = request.progressEnd <= fullScale && request.progressEnd != 0 ? request.progressEnd : fullScale;
    return start + static_cast<int>(std::clamp(fraction, 0.0, 1.0) * std::max(end - start, 0));
}

}  // namespace

std::string_view RequestText(const EngineRequest& request) {
    return FieldText(request.text);
}

void SetReason(EngineRequest& request, const Error& error) {
    std::string_view reason = error.what();
    const std::size_t room = sizeof(request.text) - 1;
    if (reason.size() > room && IsValidUtf8(reason)) {
        std::size_t end = room;
        // Steps back over UTF-8 continuation bytes to the first byte of the character that would
        // be split. With room for 511 bytes and a three-byte character at 510 to 512, `end` goes
        // from 511 to 510 and the whole character is dropped.
        while (end > 0 && (static_cast<unsigned char>(reason[end]) & 0xC0U) == 0x80U)
            --end;
        reason = reason.substr(0, end);
    }
    static_cast<void>(SetFieldText(request.text, reason));  // cut to its room, as said
}

void TellingWhy(EngineRequest& request, const std::function<void()>& work) {
    try {
        work();
    } catch (const Cancelled&) {
        // These two leave the request's text untouched. `ResultError` is itself an `Error`, so its
        // clause must come before that one, or the text would be overwritten with a bare result
        // number.
        throw;
    } catch (const ResultError&) {
        throw;
    } catch (const Error& error) {
        SetReason(request, error);
        throw;
    } catch (const std::bad_alloc&) {
        SetFieldText(request.text, "There is not enough memory.");
        throw;
    }
}

EngineHitEntry LocatorOf(SpectrumRef spectrum) {
    return {spectrum.number, spectrumLocatorKind, static_cast<std::int8_t>(spectrum.library)};
}

std::vector<SelectedLibrary> SelectedLibraries(const EngineState& state, const EngineRequest& request) {
    std::vector<SelectedLibrary> selected;
    // The cap keeps a large count from reading past the index array; a negative count selects
    // nothing.
    const int count = std::min(request.selection.count.Get(), LibrarySelectionBlock::capacity);
    for (int position = 0; position < count; ++position) {
        const int index = request.selection.indexes[position];
        Library* library = state.FindLibrary(index);
        // Libraries that are not found and repeats are passed over, so indexes 3, 1, 3 give 3, 1.
        if (library != nullptr && std::ranges::find(selected, index, &SelectedLibrary::index) == selected.end()) {
            library->Refresh();
            selected.push_back({index, library});
        }
    }
    return selected;
}

SelectedLibrary SingleLibrary(const EngineState& state, const EngineRequest& request) {
    const int index = request.selection.indexes[0];
    Library& library = state.LibraryAt(index);
    library.Refresh();
    return {index, &library};
}

std::vector<SpectrumRef> ReadHits(const EngineRequest& request) {
    // A positive count with a null pointer throws `BadRequest`; the entries' kind byte is not
    // looked at.
    const auto entries = CallersArray(request.hits.Get(), request.hitCount);
    std::vector<SpectrumRef> hits;
    hits.reserve(entries.size());
    for (const EngineHitEntry& hit : entries)
        hits.push_back({hit.library, hit.number});
    return hits;
}

Result WriteHits(EngineRequest& request, std::span<const SpectrumRef> hits) {
    // A negative capacity counts as 0, and the buffer pointer is required just when something will
    // be stored. Ten hits with a capacity of 6 store six, set `hitCount` to 6 and return
    // `TooManySimilarSpectra`.
    const auto count = std::min(hits.size(), static_cast<std::size_t>(std::max(request.hitCapacity.Get(), 0)));
    // Field by field: an entry made whole and copied is put together in bytes that the copy cannot read at once.
    EngineHitEntry* entries = count > 0 ? &Required(request.hits.Get()) : nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        entries[i].number = hits[i].number;
        entries[i].kind = spectrumLocatorKind;
        entries[i].library = static_cast<std::int8_t>(hits[i].library);
    }
    request.hitCount = static_cast<std::int32_t>(count);
    return count < hits.size() ? Result::TooManySimilarSpectra : Result::Ok;
}

void RequestProgress::ShowText(std::string_view text) {
    Report(request, EngineProgress::Kind::Text, std::max(percent, 0), text);
}

void RequestProgress::ShowFraction(double fraction) {
    const int reached = PercentInRange(request, fraction);
    // Calls back only when the whole percent changes, which spares the caller repeated reports.
    // The initial -1 matches no percent, so the first fraction is always reported.
    if (reached != percent) {
        percent = reached;
        Report(request, EngineProgress::Kind::Position, percent);
    }
}

bool RequestProgress::IsCancelled() {
    // The one report whose answer is used; `cancel` set during a text or position report is
    // dropped.
    return Report(request, EngineProgress::Kind::CancelQuestion, std::max(percent, 0));
}

}  // namespace zarnms::engine
