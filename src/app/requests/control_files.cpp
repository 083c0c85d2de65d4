#include "app/requests/control_files.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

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

std::optional<AutomationRequest> ReadRequestFile(const fs::path& workFolder, const QString& path) {
    if (const QFileInfo file(path); !file.isFile() || file.size() > LongestRequestFile())
        return std::nullopt;
    const auto text = TryReadFile(ToPath(path));
    return text ? ParseAutomationRequest(workFolder, *text) : std::nullopt;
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
