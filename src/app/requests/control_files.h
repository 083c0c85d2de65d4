#pragma once

#include <QDateTime>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/options/program_options.h"
#include "common/requests/request_file.h"

// The files of the work folder through which other programs ask and are answered. See docs/automation.md.
namespace zarnms {

class CSearchEngine;

/// The request files that were taken but could not be deleted, as in a folder where this program may not delete.
/// Their callers cannot learn from the deletion that they were taken, and may send them again, and every activation of
/// the program would take them anew: each is taken once, and again only when it, or the spectrum file that it names,
/// has changed.
class UndeletedRequests {
public:
    /// Whether this request, of this text and naming this file, was taken already.
    bool WasTaken(const QString& path, const std::string& text, const QString& spectrumFile) const;
    void Keep(const QString& path, std::string text, const QString& spectrumFile);

private:
    struct Kept {
        QString path;
        std::string text;
        /// Of the spectrum file that it names, which the caller may have written anew for the same request.
        QString spectrumFile;
        qint64 size = -1;
        QDateTime modified;

        bool operator==(const Kept&) const = default;
    };
    static Kept Describe(const QString& path, std::string text, const QString& spectrumFile);

    std::vector<Kept> kept;
};

/// Takes the request that "AUTOIMP.MSD" points to: deletes the results of the one before, and then the request file.
/// Nothing for a file that cannot be read or has not the form of a request, which stays where it is, and for one of
/// `undeleted`. A request file that cannot be deleted is told of, and kept there.
[[nodiscard]] std::optional<AutomationRequest> ReadAutomationRequest(const std::filesystem::path& workFolder,
                                                                     UndeletedRequests* undeleted = nullptr);

/// Starts the command line of "THIRDPARTY.MSD", when there is one, with the file as one more argument. Tells the user
/// when that program cannot be started.
void StartFollowUpProgram(const std::filesystem::path& workFolder, const QString& spectrumFile);

/// Writes "MWResult.txt" and, when that is complete, "MWReady.txt". Throws `Error` when either cannot be written.
void MwEstimationAutomation(const CSearchEngine& engine, int nominalMass);

/// Tells other programs where this one and its work folder are, in "WIN.INI" of the user's configuration folder.
/// Throws `Error` on failure.
void PublishFolders(const QString& programFolder, const QString& workFolder);

}  // namespace zarnms
