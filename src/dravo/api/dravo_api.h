#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The deconvolution library as RunDravo calls it: a session that is given records of settings and a data file. A call
// that fails returns a code, and `DRAVO_LastError` names the cause.
namespace zarnms {

struct DravoIdentRecord {
    std::int32_t useCalibration = 0;
};

struct DravoLibsRecord {
    /// The two libraries are only named. Identification is the batch search's, and alkanes are known by their spectra.
    std::filesystem::path targetLibrary;
    std::filesystem::path calibrationLibrary;
    std::filesystem::path calibrationFile;
};

struct DravoInstrRecord {
    std::int32_t reserved[2]{};
    /// The range that is expected of a run. The range that a run really has takes its place.
    std::int32_t lowMz = 0;
    std::int32_t highMz = 0;
    /// -1 from high to low, 1 from low to high, 0 for masses that are measured at once.
    std::int32_t scanDirection = 0;
    std::int32_t spare[2]{};
    std::int32_t combinedScans = 0;
};
static_assert(sizeof(DravoInstrRecord) == 32 && offsetof(DravoInstrRecord, lowMz) == 8 &&
              offsetof(DravoInstrRecord, scanDirection) == 16 && offsetof(DravoInstrRecord, combinedScans) == 28);

/// The fields are those of `dravo::Settings`. A choice beyond the end of its list is taken as the last.
struct DravoDeconvRecord {
    std::int32_t componentWidth = 0;
    std::int32_t adjacentSubtraction = 0;
    std::int32_t resolution = 0;
    std::int32_t sensitivity = 0;
    std::int32_t shapeRequirements = 0;
    std::int32_t reserved[10]{};
};
static_assert(sizeof(DravoDeconvRecord) == 60 && offsetof(DravoDeconvRecord, shapeRequirements) == 16);

struct DravoSession {
    DravoIdentRecord ident;
    DravoLibsRecord libs;
    DravoInstrRecord instrument;
    DravoDeconvRecord deconvolution;
    std::filesystem::path resultFolder;
    std::filesystem::path dataFile;
    std::filesystem::path componentFile;
    std::string lastError;
    std::vector<std::string> notes;
};

/// The library's error codes. The exit codes 1 to 3 are RunDravo's own.
enum class DravoError { UnreadableRun = 4, UnreadableCalibration, NoAlkaneSeries, CannotWrite };

/// Closes a session.
void DRAVO_CloseDLL(DravoSession* session);

struct DravoCloser {
    void operator()(DravoSession* session) const { DRAVO_CloseDLL(session); }
};
using DravoHandle = std::unique_ptr<DravoSession, DravoCloser>;

/// A session with the default settings.
DravoHandle DRAVO_InitDLL();
/// A session with the settings of a section of an INI file. The one call that throws `Error`, having no session to
/// keep the cause in.
DravoHandle DRAVO_InitDLLEx(const std::filesystem::path& parameterFile, std::string_view section);

DravoIdentRecord DRAVO_IdentGet(const DravoSession& session);
void DRAVO_IdentSet(DravoSession& session, const DravoIdentRecord& record);
DravoLibsRecord DRAVO_LibsGet(const DravoSession& session);
void DRAVO_LibsSet(DravoSession& session, const DravoLibsRecord& record);
DravoInstrRecord DRAVO_InstrGetDefault(const DravoSession& session);
void DRAVO_InstrSet(DravoSession& session, const DravoInstrRecord& record);
DravoDeconvRecord DRAVO_DeconvGetDefault(const DravoSession& session);
void DRAVO_DeconvSet(DravoSession& session, const DravoDeconvRecord& record);
void DRAVO_SetResultFolder(DravoSession& session, const std::filesystem::path& folder);
void DRAVO_GCMSFileSet(DravoSession& session, const std::filesystem::path& dataFile);

/// Deconvolves the whole data file and writes the result files. Returns the number of components, or a negated
/// `DravoError`.
int DRAVOAnalyze(DravoSession& session);
/// The component report of the last analysis.
std::filesystem::path DRAVO_GetComponentName(const DravoSession& session);

/// Writes the calibration file for a run of n-alkanes. Returns 0 or a `DravoError`, and then leaves the file as it was.
int DRAVOBuildCal(DravoSession& session, const std::filesystem::path& dataFile,
                  const std::filesystem::path& calibrationLibrary, const std::filesystem::path& calibrationFile);

const std::string& DRAVO_LastError(const DravoSession& session);
/// What the user should know of how the last run was read, such as scans out of time order, and where it was parted
/// at a pause.
const std::vector<std::string>& DRAVO_Notes(const DravoSession& session);

}  // namespace zarnms
