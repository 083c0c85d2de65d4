/*
 * Reads the request by which another program asks for a spectrum file to be imported. The text is
 * taken apart from the front: first the line with path and mode word, then the window numbers,
 * after which nothing may remain.
 */
#include "common/requests/request_file.h"

#include <QDir>
#include <QFileInfo>

#include <climits>
#include <utility>

#include "base/files.h"
#include "base/numbers.h"
#include "base/text.h"
#include "platform/strings.h"

namespace zarnms {

qint64 LongestRequestFile() {
    return 2 * PATH_MAX;
}

QString InWorkFolder(const fs::path& workFolder, const QString& path) {
    // An empty path stays empty, as joining it would name the work folder itself; an absolute path
    // is returned unchanged.
    return path.isEmpty() ? path : QDir(FromPath(workFolder)).absoluteFilePath(path);
}

/// A request is a line of text and at most the two numbers of a window.
std::optional<AutomationRequest> ParseAutomationRequest(const fs::path& workFolder, std::string_view text) {
    constexpr int halfWindowBits = 16;
    if (text.find('\0') != std::string_view::npos)
        return std::nullopt;
    AutomationRequest request;
    QString line = FromOutsideText(Trim(TakeLine(text).value_or("")));

    const auto high = TakeNumber<std::int64_t>(text);
    const auto low = TakeNumber<std::int64_t>(text);
    if (!Trim(text).empty())
        return std::nullopt;
    // The window comes as two halves: 2 and 5 give 2 * 65536 + 5 = 131077.
    if (high && low)
        request.callerWindow = static_cast<std::uint32_t>(*high) << halfWindowBits | static_cast<std::uint32_t>(*low);

    // The space before each word keeps a name such as "myappend" whole. Only the last word is cut
    // off, so paths may contain spaces.
    for (const auto& [word, mode] :
         {std::pair{" APPEND", SpecListMode::Prepend}, {" OVERWRITE", SpecListMode::Overwrite}}) {
        if (line.endsWith(word, Qt::CaseInsensitive)) {
            line = line.left(line.lastIndexOf(' ')).trimmed();
            request.mode = mode;
            break;
        }
    }
    if (const QFileInfo file(InWorkFolder(workFolder, line));
        !line.startsWith('+') && file.isFile() && file.isReadable())
        request.spectrumFile = file.filePath();
    return request;
}

}  // namespace zarnms
