#pragma once

#include <QString>

#include "common/engine_client/file_read_options.h"
#include "common/options/program_mode.h"
#include "common/view/peak_colors.h"
#include "common/view/report_options.h"
#include "common/view/window_placement.h"

namespace zarnms {

class Profile;
class SettingVisitor;

/// Where a file dialog was last, and which file type it showed, counting from 1.
struct CImpExp {
    int filter = 1;
    QString dir;

    void VisitSettings(const SettingVisitor& visit);
};

/// What becomes of the Spec List's rows when spectra are imported.
enum class SpecListMode { Prepend, Overwrite, Ask };

/// How spectra are imported or exported.
struct CImpExpSpect : CImpExp {
    bool synonyms = true;
    int ms1AccurateMass = 0;
    /// The factor and the offset that correct each m/z.
    double mzFactor = 1;
    double mzOffset = 0;
    SpecListMode addToSpecList = SpecListMode::Prepend;
    int precursorAccuracy = FileReadOptions::fullAccuracy;
    int peakAccuracy = FileReadOptions::fullAccuracy;
    int insourcePeakAccuracy = FileReadOptions::fullAccuracy;
    bool thresholdPercentActive = false;
    bool thresholdAbsoluteActive = false;
    double thresholdPercent = 0;
    double thresholdAbsolute = 0;
    UnspecifiedRi riType = UnspecifiedRi::Unspecified;

    FileReadOptions ReadOptions() const;
    void VisitSettings(const SettingVisitor& visit);
};

enum class WebPermission { Ask, Always, Never };

/// The application's own settings.
struct CProgramOptions {
    static constexpr const char* section = "MAIN";
    /// A profile is known as one of ours by this value of its key "Program".
    static constexpr const char* programName = "ZARN MS";

    WindowPlacement placement;
    QString program = programName;
    QString version;
    /// The unusable libraries that were last reported, each followed by a vertical bar.
    QString wrongLibraries;
    int activeFrame = 0;
    WindowPlacement::Show activeShow = WindowPlacement::Show::Maximized;
    bool displayWarning = true;
    WebPermission webPermission = WebPermission::Ask;
    WebPermission webSosPermission = WebPermission::Ask;
    ProgramMode mode = ProgramMode::Any;
    bool showStructure = false;
    /// Lets the mode be chosen although the libraries of both kinds are not installed.
    bool allowSpectrumType = false;
    DizuOptions dizu;
    CReportOptions report;
    CImpExp substructureExport;
    CImpExp substructureImport;
    CImpExp structureImport;
    CImpExpSpect spectrumExport;
    CImpExpSpect spectrumImport;

    void Load(const Profile& profile);
    void Save(Profile& profile) const;
    void VisitSettings(const SettingVisitor& visit);
};

}  // namespace zarnms
