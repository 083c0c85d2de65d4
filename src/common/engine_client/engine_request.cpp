#include "common/engine_client/engine_request.h"

#include <algorithm>
#include <limits>

#include "base/fixed_text.h"
#include "common/libraries/library_list.h"
#include "engine/api/engine_call.h"
#include "engine/api/search_conversion.h"
#include "platform/messages.h"
#include "platform/progress.h"

namespace zarnms {

void DefaultEngineProgress(EngineProgress* progress) {
    progress->cancel = 0;
    if (progress->kind == EngineProgress::Kind::Text)
        ShowStatus(FromCp1252(FieldText(progress->text)));
    RepaintWindows();
}

void ProgressToWindow(EngineProgress* progress) {
    auto* window = static_cast<Progress*>(progress->user.Get());
    if (window == nullptr || progress->kind == EngineProgress::Kind::Text) {
        DefaultEngineProgress(progress);
        return;
    }
    progress->cancel = progress->kind == EngineProgress::Kind::CancelQuestion && window->IsCanceled();
    if (progress->kind == EngineProgress::Kind::Position)
        window->SetPos(progress->percent);
}

Request::Request() : EngineRequest{} {
    progress = DefaultEngineProgress;
    progressStart = noProgressRange;
    progressEnd = noProgressRange;
}

std::int32_t Request::Run(EngineOp operation) {
    op = operation;
    std::ranges::copy(text, sentText.begin());
    return EngineCall(this, operation);
}

bool Request::SetText(std::string_view bytes) {
    return SetFieldText(text, bytes);
}

void Request::SetNumber(std::int64_t number) {
    // Twenty characters, where the text has room for 511.
    static_cast<void>(SetText(std::to_string(number)));
}

QString Request::Text() const {
    return FromCp1252(FieldText(text));
}

QString Request::Reason() const {
    return FromOutsideText(FieldText(text));
}

QString Request::FailureReason() const {
    return std::ranges::equal(text, sentText) ? QString() : Reason();
}

void Request::Select(int index, std::uint8_t kind) {
    selection.indexes[selection.count] = index;
    selection.kinds[selection.count] = kind;
    selection.count += 1;
}

void Request::Select(const CLibraryList& libraries, int index) {
    Select(index, static_cast<std::uint8_t>(libraries[index].kind));
}

void Request::SetProgressRange(const ProgressRange& range) {
    progressStart = static_cast<std::uint8_t>(range.start);
    // Two zeros would mean the whole scale.
    progressEnd = range.start == 0 && range.end == 0 ? noProgressRange : static_cast<std::uint8_t>(range.end);
}

void Request::ReportTo(const ProgressRange& range, EngineProgressCallback callback) {
    progress = callback;
    shared.plain.progressUser = range.window;
    SetProgressRange(range);
}

void Request::SetRiFields(const RiSearchSettings& settings) {
    // While indexes lower the scores they are those of the semi-standard non-polar column; the settings' column only
    // chooses the index that the hits report. Other non-polar and unspecified indexes always stand in.
    const engine::RetentionOptions retention{
        .penalize = settings.useInSearch,
        .column = settings.useInSearch ? RetentionColumn::SemiStandardNonPolar : settings.columnType,
        .useOtherNonPolar = true,
        .useUnspecified = true,
        // The engine keeps the window in 16 bits, where a wider one would turn into a negative width.
        .window = std::clamp<int>(settings.window, 0, std::numeric_limits<std::int16_t>::max()),
        .penalty = settings.PenaltyRate()};
    engine::PackRetentionOptions(retention, options);
}

void Request::SetUnspecifiedRi(UnspecifiedRi type) {
    // Numbered as the columns, with none for unspecified.
    options.riBits = engine::RetentionColumnBit(static_cast<RetentionColumn>(type));
}

HitBuffer::HitBuffer(Request& request, int capacity) : request(request), entries(capacity) {
    request.hits = entries.data();
    request.hitCapacity = capacity;
    request.hitLimit = capacity;
}

std::span<const EngineHitEntry> HitBuffer::Entries() const {
    return std::span(entries).first(std::clamp<int>(request.hitCount, 0, static_cast<int>(entries.size())));
}

std::vector<SpectrumLocator> HitBuffer::Locators() const {
    std::vector<SpectrumLocator> locators(Entries().size());
    std::ranges::transform(Entries(), locators.begin(), SpectrumLocator::FromEngine);
    return locators;
}

void HitBuffer::Assign(std::span<const SpectrumLocator> hits) {
    hits = hits.first(std::min(hits.size(), entries.size()));
    std::ranges::transform(hits, entries.begin(), &SpectrumLocator::ToEngine);
    request.hitCount = static_cast<std::int32_t>(hits.size());
}

std::vector<int> LibrariesWithIndex(const CLibraryList& libraries, EngineIndexKind kind, EngineOp question) {
    std::vector<std::int32_t> statuses(libraries.Count(), engineResult::noIndex);
    Request request;
    request.SetNumber(static_cast<int>(kind));
    request.numbers = statuses.data();
    std::vector<int> indexes;
    if (!request.Succeeds(question))
        return indexes;
    for (int index = 0; index < libraries.Count(); ++index) {
        if (statuses[index] == engineResult::ok)
            indexes.push_back(index);
    }
    return indexes;
}

void ShowSearchFailure(std::int32_t result, const QString& reason) {
    ShowMessageText(Message::SearchFailed, WithReason(MessageText(Message::SearchFailed, result), reason));
}

bool SearchSucceeded(const Request& request, std::int32_t result) {
    if (result != engineResult::ok && result != engineResult::cancelled)
        ShowSearchFailure(result, request.FailureReason());
    return result == engineResult::ok;
}

bool SearchSucceededOrOverflowed(const Request& request, std::int32_t result) {
    if (result != engineResult::tooManySimilarSpectra)
        return SearchSucceeded(request, result);
    ShowMessageById(Message::TooManySimilarSpectra);
    return true;
}

}  // namespace zarnms
