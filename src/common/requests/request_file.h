#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "common/options/program_options.h"

// The request file that "AUTOIMP.MSD" names, through which another program asks for an import and a search. See
// docs/automation.md.
namespace zarnms {

struct AutomationRequest {
    /// Empty when the request names none, or one that cannot be read.
    QString spectrumFile;
    std::uint32_t callerWindow = 0;
    SpecListMode mode = SpecListMode::Ask;

    bool operator==(const AutomationRequest&) const = default;
};

/// The longest request file that is read: the longest path, the window numbers and some blanks.
qint64 LongestRequestFile();

/// A path as the work folder's programs mean it: a relative one is read from the work folder, whichever folder this
/// program was started from. Empty stays empty.
QString InWorkFolder(const std::filesystem::path& workFolder, const QString& path);

/// The request of a request file's text. The pointer file may name anything, a program say, and what has not the form
/// of a request gives nothing.
std::optional<AutomationRequest> ParseAutomationRequest(const std::filesystem::path& workFolder, std::string_view text);

}  // namespace zarnms
