/*
 * Exchanges requests and answers with other programs through small files in the work folder. A
 * pointer file names the request file, which is parsed, checked against those already taken, and
 * then deleted as the sign that it was accepted. Answers go the other way, with the file that
 * signals completion written last. The order of deletions and writes is the protocol, since
 * callers watch for files that appear or vanish.
 */
#include "app/requests/control_files.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <string_view>
#include <utility>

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
    // A missing, an unreadable and an empty file all end as the empty string, so callers need only
    // one test.
    const auto path = FindIgnoringCase(folder, name);
    const std::string content = path ? TryReadFile(*path).value_or("") : "";
    std::string_view rest = content;
    return FromOutsideText(Trim(TakeLine(rest).value_or("")));
}

void RemoveFiles(const fs::path& folder, std::initializer_list<const char*> names) {
    // A file that is already gone is the usual case, so errors are dropped and the remaining names
    // are still tried.
    std::error_code ignored;
    for (const char* name : names)
        fs::remove(folder / name, ignored);
}

std::optional<std::string> ReadRequestText(const QString& path) {
    // The size is checked before reading, so that a wrongly named huge file is never loaded. A
    // folder or a missing file is refused here too.
    if (const QFileInfo file(path); !file.isFile() || file.size() > LongestRequestFile())
        return std::nullopt;
    return TryReadFile(ToPath(path));
}

}  // namespace

UndeletedRequests::Kept UndeletedRequests::Describe(const QString& path, std::string text,
                                                    const QString& spectrumFile) {
    const QFileInfo file(spectrumFile);
    // A missing spectrum file gets size -1, which differs from the 0 of an empty one. A request
    // kept while its file was missing therefore counts as new once the file appears.
    return {.path = path,
            .text = std::move(text),
            .spectrumFile = spectrumFile,
            .size = file.exists() ? file.size() : -1,
            .modified = file.lastModified()};
}

bool UndeletedRequests::WasTaken(const QString& path, const std::string& text, const QString& spectrumFile) const {
    return std::ranges::find(kept, Describe(path, text, spectrumFile)) != kept.end();
}

void UndeletedRequests::Keep(const QString& path, std::string text, const QString& spectrumFile) {
    constexpr std::size_t mostKept = 16;
    // A path has at most one entry, so a changed request replaces the one before it rather than
    // using up another place.
    std::erase_if(kept, [&path](const Kept& request) { return request.path == path; });
    // Entries are appended, so the first is the oldest. With 16 kept, a request with a new path
    // pushes that one out.
    if (kept.size() == mostKept)
        kept.erase(kept.begin());
    kept.push_back(Describe(path, std::move(text), spectrumFile));
}

std::optional<AutomationRequest> ReadAutomationRequest(const fs::path& workFolder, UndeletedRequests* undeleted) {
    const QString requestFile = InWorkFolder(workFolder, FirstLineOf(workFolder, "AUTOIMP.MSD"));
    const auto text = ReadRequestText(requestFile);
    auto request = text ? ParseAutomationRequest(workFolder, *text) : std::nullopt;
    // Parsing comes first because the comparison needs the spectrum file that the request names.
    // Up to here nothing has been deleted, so a refused request leaves the earlier results in
    // place as well.
    if (!request || (undeleted && undeleted->WasTaken(requestFile, *text, request->spectrumFile)))
        return std::nullopt;
    // Must precede the deletion of the request file: a caller that sees its request vanish may
    // look for results at once, and would take the old ones for its own.
    RemoveFiles(workFolder, {"SRCREADY.TXT", "SRCRESLT.TXT"});
    if (QFile file(requestFile); !file.remove()) {
        // Its caller would wait for the deletion in vain, and send it again.
        ShowError(
            Sprintf("cannot delete the request file %s: %s\nThe request is carried out once; its results tell "
                    "that it was taken.",
                    requestFile, file.errorString()));
        if (undeleted)
            undeleted->Keep(requestFile, *text, request->spectrumFile);
    }
    return request;
}

void StartFollowUpProgram(const fs::path& workFolder, const QString& spectrumFile) {
    // No file or a blank first line gives no words, and nothing is started. The spectrum file is
    // added after the split, so a path with spaces remains one argument.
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
    // The old ready file goes first, so that it never stands beside a result file that is missing
    // or half replaced.
    RemoveFiles(folder, {readyName, resultName});

    std::string lines;
    const int count = WriteMwSearchHits(engine, lines, nominalMass);
    WriteFileAtomically(folder / resultName, lines);
    // For mass 78 with 12 hits this writes "MW=78", a tab and "12".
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
    // The file is written only when one of the two entries really changed, so an ordinary start
    // leaves it untouched.
    if (published.ToText() != before)
        published.Save(path);
}

}  // namespace zarnms
