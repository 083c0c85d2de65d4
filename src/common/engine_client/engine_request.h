#pragma once

#include <QString>

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "common/engine_client/progress_range.h"
#include "common/engine_client/search_settings.h"
#include "common/spectrum/spectrum_locator.h"
#include "engine/api/request_block.h"

// Building the engine's requests. Only the operations of this folder need this.
namespace zarnms {

class CLibraryList;

/// Shows the engine's texts in the status bar and keeps the windows painted. It never cancels.
void DefaultEngineProgress(EngineProgress* progress);

/// Also moves the progress window that is the request's user value, if any, and passes on its Cancel.
void ProgressToWindow(EngineProgress* progress);

/// A zero-filled request with the default progress callback.
struct Request : EngineRequest {
    Request();

    [[nodiscard]] std::int32_t Run(EngineOp operation);
    [[nodiscard]] bool Succeeds(EngineOp operation) { return Run(operation) == engineResult::ok; }

    /// False when the text had to be cut.
    [[nodiscard]] bool SetText(std::string_view bytes);
    /// A number always fits.
    void SetNumber(std::int64_t number);
    QString Text() const;
    /// Why the call failed, where it says: in UTF-8 where the reason is that, since it names paths as the system does.
    QString Reason() const;
    /// The reason that the last call left in the text's place, or nothing when it left the text as it was sent, which
    /// would otherwise be told as a reason.
    QString FailureReason() const;

    /// Appends to the selection.
    void Select(int index, std::uint8_t kind);
    void Select(const CLibraryList& libraries, int index);

    void SetProgressRange(const ProgressRange& range);
    void ReportTo(const ProgressRange& range, EngineProgressCallback callback = ProgressToWindow);

    void SetRiFields(const RiSearchSettings& settings);
    void SetUnspecifiedRi(UnspecifiedRi type);

private:
    std::array<char, sizeof(EngineRequest::text)> sentText{};
};

/// The hit buffer of a request.
class HitBuffer {
public:
    HitBuffer(Request& request, int capacity);
    HitBuffer(const HitBuffer&) = delete;
    HitBuffer& operator=(const HitBuffer&) = delete;

    /// As many as the request counts now.
    std::span<const EngineHitEntry> Entries() const;
    std::vector<SpectrumLocator> Locators() const;

    /// Puts hits in, for an operation that works on them.
    void Assign(std::span<const SpectrumLocator> hits);

private:
    Request& request;
    std::vector<EngineHitEntry> entries;
};

/// The indexes of the libraries of which the engine says that they have such an index.
std::vector<int> LibrariesWithIndex(const CLibraryList& libraries, EngineIndexKind kind,
                                    EngineOp question = EngineOp::IndexStatus);

/// Shows message 4006 with the result, and the engine's reason on a line of its own where it gave one.
void ShowSearchFailure(std::int32_t result, const QString& reason);

/// Shows message 4006 unless the result is success or the user's own Cancel, with the engine's reason on a line of its
/// own where it gave one, and tells whether it was success.
bool SearchSucceeded(const Request& request, std::int32_t result);

/// The same for a search that may find more than its buffer holds, which is only a warning.
bool SearchSucceededOrOverflowed(const Request& request, std::int32_t result);

}  // namespace zarnms
