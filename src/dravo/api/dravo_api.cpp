/*
 * Runs deconvolution and alkane calibration through a session that the caller fills with settings,
 * a data file and a result folder. The setters only store what they are given; the values are
 * turned into deconvolution settings when a run starts. The two long calls catch exceptions, keep
 * the message in the session and return a code for the stage that failed. Reading a parameter file
 * is different: it checks each number as it reads it, and throws. The notes and the report's path
 * stay in the session for the caller to fetch afterwards.
 */
#include "dravo/api/dravo_api.h"

#include <algorithm>
#include <array>

#include "base/error.h"
#include "base/files.h"
#include "base/numbers.h"
#include "dravo/alkane_series.h"
#include "dravo/result_files.h"

namespace zarnms {
namespace {

constexpr dravo::Settings defaults;
/// Of the adjacent subtraction, the resolution and the shape requirements.
constexpr int lastChoice = 2;

// Brings the stored choices into range at the moment of use, because the setters accept records
// unchecked: a resolution of 7 becomes 2, and a scan direction of -5 becomes -1. Component width,
// sensitivity and combined scans pass through as they are. The values are matched to the fields of
// `dravo::Settings` by position, so their order here must follow that struct.
dravo::Settings SettingsOf(const DravoSession& session) {
    const auto choice = [&](int value) { return std::clamp(value, 0, lastChoice); };
    const DravoDeconvRecord& record = session.deconvolution;
    return {record.componentWidth,
            dravo::AdjacentSubtraction{choice(record.adjacentSubtraction)},
            dravo::Level{choice(record.resolution)},
            record.sensitivity,
            dravo::Level{choice(record.shapeRequirements)},
            dravo::ScanDirection{std::clamp(session.instrument.scanDirection, -1, 1)},
            session.instrument.combinedScans};
}

using dravo::Settings;

// One row of the table of numeric parameters. `field` points into the session being filled, so a
// row is valid only as long as that session.
struct NumberParameter {
    std::string_view name;
    std::int32_t* field;
    std::int32_t least;
    std::int32_t most;
};

/// A number outside its range is refused rather than brought into it, since a file that says one thing should not
/// give a deconvolution with another. The ranges are those in which the settings mean something.
void TakeParameter(DravoSession& session, std::string_view key, std::string_view value) {
    // The table is built anew on each call because its pointers belong to the session passed in.
    // Both bounds are allowed values, so a Resolution of 2 is taken and 3 is refused.
    const std::array<NumberParameter, 7> numbers{{
        {"ComponentWidth", &session.deconvolution.componentWidth, Settings::narrowestComponent,
         Settings::widestComponent},
        {"AdjacentSubtraction", &session.deconvolution.adjacentSubtraction, 0, lastChoice},
        {"Resolution", &session.deconvolution.resolution, 0, lastChoice},
        {"Sensitivity", &session.deconvolution.sensitivity, Settings::leastSensitive, Settings::mostSensitive},
        {"ShapeRequirements", &session.deconvolution.shapeRequirements, 0, lastChoice},
        {"ScanDirection", &session.instrument.scanDirection, static_cast<int>(dravo::ScanDirection::HighToLow),
         static_cast<int>(dravo::ScanDirection::LowToHigh)},
        {"CombinedScans", &session.instrument.combinedScans, 1, Settings::mostCombinedScans},
    }};
    // The path and the switch that makes the analysis use it are set together, so an empty value
    // turns calibration off again. This key is not in the table, and a key found in neither place
    // is passed over without an error.
    if (EqualsIgnoringCase(key, "CalibrationFile")) {
        session.libs.calibrationFile = value;
        session.ident.useCalibration = !value.empty();
    }
    for (const auto& [name, field, least, most] : numbers) {
        if (!EqualsIgnoringCase(key, name))
            continue;
        const auto number = ParseNumber<std::int32_t>(value);
        if (!number)
            throw Error("The parameter {} is \"{}\", which is not a whole number", name, value);
        if (*number < least || *number > most)
            throw Error("The parameter {} is {}, which is not from {} to {}", name, *number, least, most);
        *field = *number;
    }
}

}  // namespace

void DRAVO_CloseDLL(DravoSession* session) {
    delete session;
}

// The two records whose defaults are not all zero are filled here. The rest stay as the struct
// initialises them, so no calibration is used until the caller asks for one.
DravoHandle DRAVO_InitDLL() {
    DravoHandle session(new DravoSession);
    session->instrument = DRAVO_InstrGetDefault(*session);
    session->deconvolution = DRAVO_DeconvGetDefault(*session);
    return session;
}

// Starts from the defaults, so a parameter that the section leaves out keeps its default value. If
// a section name or a key occurs twice, the later value wins. The handle closes the session when
// an error is thrown on the way.
DravoHandle DRAVO_InitDLLEx(const fs::path& parameterFile, std::string_view section) {
    DravoHandle session = DRAVO_InitDLL();
    const std::string text = ReadFile(parameterFile);
    bool inSection = false;
    bool found = false;
    for (const std::string_view line : Lines(text)) {
        // Each header switches `inSection` on or off, while `found` stays true once set. Lines
        // ahead of the first header are therefore ignored, and a section that exists but is empty
        // still counts as found.
        if (Trim(line).starts_with('[')) {
            inSection = EqualsIgnoringCase(Trim(Trim(line), "[]"), section);
            found = found || inSection;
        } else if (const std::size_t equals = line.find('='); inSection && equals != std::string_view::npos) {
            TakeParameter(*session, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
        }
    }
    if (!found)
        throw Error("{} has no section [{}]", parameterFile.string(), section);
    return session;
}

DravoIdentRecord DRAVO_IdentGet(const DravoSession& session) {
    return session.ident;
}

void DRAVO_IdentSet(DravoSession& session, const DravoIdentRecord& record) {
    session.ident = record;
}

DravoLibsRecord DRAVO_LibsGet(const DravoSession& session) {
    return session.libs;
}

void DRAVO_LibsSet(DravoSession& session, const DravoLibsRecord& record) {
    session.libs = record;
}

DravoInstrRecord DRAVO_InstrGetDefault(const DravoSession&) {
    return {.scanDirection = static_cast<int>(defaults.scanDirection), .combinedScans = defaults.combinedScans};
}

void DRAVO_InstrSet(DravoSession& session, const DravoInstrRecord& record) {
    session.instrument = record;
}

DravoDeconvRecord DRAVO_DeconvGetDefault(const DravoSession&) {
    return {defaults.componentWidth, static_cast<int>(defaults.adjacentSubtraction),
            static_cast<int>(defaults.resolution), defaults.sensitivity, static_cast<int>(defaults.shape)};
}

void DRAVO_DeconvSet(DravoSession& session, const DravoDeconvRecord& record) {
    session.deconvolution = record;
}

void DRAVO_SetResultFolder(DravoSession& session, const fs::path& folder) {
    session.resultFolder = folder;
}

void DRAVO_GCMSFileSet(DravoSession& session, const fs::path& dataFile) {
    session.dataFile = dataFile;
}

// A count and a code share the return value, so codes are negated: 12 components give 12, an
// unreadable run gives -4, and 0 means a run without components.
int DRAVOAnalyze(DravoSession& session) {
    // Names the stage in progress, and must be moved on before each stage begins, since the
    // handler knows the cause only from it. Whatever the deconvolution throws is thus reported as
    // an unreadable run.
    DravoError failure = DravoError::UnreadableCalibration;
    try {
        std::optional<dravo::Calibration> calibration;
        if (session.ident.useCalibration != 0)
            calibration = dravo::Calibration::Read(session.libs.calibrationFile);
        // A folder that cannot take the results is told before the run is read and deconvolved, which may take long.
        failure = DravoError::CannotWrite;
        const dravo::ResultFiles files(session.dataFile, session.resultFolder);
        files.CheckWritable();
        failure = DravoError::UnreadableRun;
        const dravo::Recording recording = dravo::ReadRecording(session.dataFile);
        session.notes = dravo::NotesOn(recording);
        const std::vector<dravo::Component> components =
            dravo::DeconvolveEachPolarity(recording, SettingsOf(session), dravo::WholeMasses, &session.notes);
        failure = DravoError::CannotWrite;
        files.Write(recording, components, SettingsOf(session), calibration);
        // Set only after the files are written, so a failed analysis leaves the path of the one
        // before.
        session.componentFile = files.Report();
        return static_cast<int>(components.size());
    } catch (const std::exception& error) {
        session.lastError = WhatFailed(error);
        return -static_cast<int>(failure);
    }
}

fs::path DRAVO_GetComponentName(const DravoSession& session) {
    return session.componentFile;
}

// The calibration library is accepted but not used, hence the unnamed parameter. Codes are
// returned positive here, as there is no count to tell them from: 6 when no alkane series is
// found, 7 when the file cannot be written.
int DRAVOBuildCal(DravoSession& session, const fs::path& dataFile, const fs::path&, const fs::path& calibrationFile) {
    DravoError failure = DravoError::UnreadableRun;
    try {
        const dravo::Recording recording = dravo::ReadRecording(dataFile);
        session.notes = dravo::NotesOn(recording);
        failure = DravoError::NoAlkaneSeries;
        const auto calibration =
            dravo::CalibrateByAlkanes(dravo::DeconvolveEachPolarity(recording, SettingsOf(session)));
        failure = DravoError::CannotWrite;
        calibration.Write(calibrationFile);
        return 0;
    } catch (const std::exception& error) {
        session.lastError = WhatFailed(error);
        return static_cast<int>(failure);
    }
}

// A later success does not clear the text, so it describes the latest call only when that call
// returned a failure code.
const std::string& DRAVO_LastError(const DravoSession& session) {
    return session.lastError;
}

const std::vector<std::string>& DRAVO_Notes(const DravoSession& session) {
    return session.notes;
}

}  // namespace zarnms
