#include "app/requests/control_files.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <climits>

#include "base/files.h"
#include "base/numbers.h"
#include "base/text.h"
#include "common/engine_client/other_searches.h"
#include "common/engine_client/search_engine.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/strings.h"
#include "shell/wait_cursor.h"

namespace zarnms {
namespace {

/// Empty when there is no such file.
QString FirstLineOf(const fs::path& folder, std::string_view name) {
    const auto path = FindIgnoringCase(folder, name);
    const std::string content = path ? TryReadFile(*path).value_or("") : "";
    std::string_view rest = content;
    return FromOutsideText(Trim(TakeLine(rest).value_or("")));
}

void RemoveFiles(const fs::path& folder, std::initializer_list<const char*> names) {
    std::error_code ignored;
    for (const char* name : names)
        fs::remove(folder / name, ignored);
}

/// A relative path means the same to every instance, whichever folder it was started from.
QString InWorkFolder(const fs::path& workFolder, const QString& path) {
    return path.isEmpty() ? path : QDir(FromPath(workFolder)).absoluteFilePath(path);
}

/// A request is a line of text and at most the two numbers of a window. The pointer file may name anything, a program
/// say, and what has another form is no request: nothing.
std::optional<AutomationRequest> ParseRequest(const fs::path& workFolder, std::string_view text) {
    constexpr int halfWindowBits = 16;
    if (text.find('\0') != std::string_view::npos)
        return std::nullopt;
    AutomationRequest request;
    QString line = FromOutsideText(Trim(TakeLine(text).value_or("")));

    const auto high = TakeNumber<std::int64_t>(text);
    const auto low = TakeNumber<std::int64_t>(text);
    if (!Trim(text).empty())
        return std::nullopt;
    if (high && low)
        request.callerWindow = static_cast<std::uint32_t>(*high) << halfWindowBits | static_cast<std::uint32_t>(*low);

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

std::optional<AutomationRequest> ReadRequestFile(const fs::path& workFolder, const QString& path) {
    // The longest path, the window numbers and some blanks.
    constexpr qint64 longestRequest = 2 * PATH_MAX;
    if (const QFileInfo file(path); !file.isFile() || file.size() > longestRequest)
        return std::nullopt;
    const auto text = TryReadFile(ToPath(path));
    return text ? ParseRequest(workFolder, *text) : std::nullopt;
}

}  // namespace

std::optional<AutomationRequest> ReadAutomationRequest(const fs::path& workFolder) {
    const QString requestFile = InWorkFolder(workFolder, FirstLineOf(workFolder, "AUTOIMP.MSD"));
    auto request = ReadRequestFile(workFolder, requestFile);
    if (!request)
        return std::nullopt;
    RemoveFiles(workFolder, {"SRCREADY.TXT", "SRCRESLT.TXT"});
    QFile::remove(requestFile);
    return request;
}

void StartFollowUpProgram(const fs::path& workFolder, const QString& spectrumFile) {
    const QStringList words = QProcess::splitCommand(FirstLineOf(workFolder, "THIRDPARTY.MSD"));
    // The caller who named the program would otherwise wait for it in vain.
    if (!words.isEmpty() && !QProcess::startDetached(words.front(), words.mid(1) << spectrumFile))
        ShowError(Sprintf("cannot start %s, which THIRDPARTY.MSD names.", words.front()));
}

void MwEstimationAutomation(const CSearchEngine& engine, int nominalMass) {
    constexpr const char* resultName = "MWResult.txt";
    constexpr const char* readyName = "MWReady.txt";
    const WaitCursor wait;
    const fs::path folder = ToPath(engine.WorkFolder());
    RemoveFiles(folder, {readyName, resultName});

    std::string lines;
    const int count = WriteMwSearchHits(engine, lines, nominalMass);
    WriteFileAtomically(folder / resultName, lines);
    WriteFileAtomically(folder / readyName, fmt::format("MW={}\t{}\r\n", nominalMass, count));
}

void PublishFolders(const QString& programFolder, const QString& workFolder) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/zarnms";
    QDir().mkpath(folder);
    const fs::path path = ToPath(folder) / "WIN.INI";
    Profile published = Profile::Load(path);
    const std::string before = published.ToText();
    published.SetString(CProgramOptions::programName, "Path32", programFolder);
    published.SetString(CProgramOptions::programName, "WorkDir32", workFolder);
    if (published.ToText() != before)
        published.Save(path);
}

}  // namespace zarnms
