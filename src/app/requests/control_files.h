#pragma once

#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <optional>

#include "common/options/program_options.h"
#include "common/requests/request_file.h"

// The files of the work folder through which other programs ask and are answered. See docs/automation.md.
namespace zarnms {

class CSearchEngine;

/// Takes the request that "AUTOIMP.MSD" points to: deletes the results of the one before, and then the request file.
/// Nothing for a file that cannot be read or has not the form of a request, which stays where it is.
[[nodiscard]] std::optional<AutomationRequest> ReadAutomationRequest(const std::filesystem::path& workFolder);

/// Starts the command line of "THIRDPARTY.MSD", when there is one, with the file as one more argument. Tells the user
/// when that program cannot be started.
void StartFollowUpProgram(const std::filesystem::path& workFolder, const QString& spectrumFile);

/// Writes "MWResult.txt" and, when that is complete, "MWReady.txt". Throws `Error` when either cannot be written.
void MwEstimationAutomation(const CSearchEngine& engine, int nominalMass);

/// Tells other programs where this one and its work folder are, in "WIN.INI" of the user's configuration folder.
/// Throws `Error` on failure.
void PublishFolders(const QString& programFolder, const QString& workFolder);

}  // namespace zarnms
