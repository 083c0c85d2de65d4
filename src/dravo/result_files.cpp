#include "dravo/result_files.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/error.h"
#include "base/files.h"
#include "base/process.h"
#include "formats/result_name.h"
#include "formats/text/outside_text.h"

namespace zarnms::dravo {
namespace {

using formats::lineEnd;

/// Only a run of several polarities has the column of the polarity.
std::string ReportHead(const fs::path& dataFile, const Settings& settings, bool polarities) {
    return fmt::format(
        ">Data file: {1}{0}"
        ">Width {2}, adjacent subtraction {3}, resolution {4}, sensitivity {5}, shape {6}, scan direction {7}, "
        "combined scans {8}{0}"
        "Component\tScan\tRT\tRI\tWidth\tArea\tPurity\tS/N\tModel m/z\tPeaks\tUncertain{9}{0}",
        lineEnd, dataFile.string(), settings.Width(), static_cast<int>(settings.adjacentSubtraction),
        static_cast<int>(settings.resolution), settings.sensitivity, static_cast<int>(settings.shape),
        static_cast<int>(settings.scanDirection), settings.combinedScans, polarities ? "\tPolarity" : "");
}

/// The cell, after its TAB; empty for scans that state no polarity.
std::string_view PolarityCell(const std::optional<formats::Polarity>& polarity) {
    if (!polarity)
        return "\t";
    return *polarity == formats::Polarity::Positive ? "\tPositive" : "\tNegative";
}

std::string ReportLine(const Component& component, bool polarities) {
    const formats::ComponentDescription& at = component.description;
    return fmt::format("{}\t{}\t{:.4f}\t{}\t{:.2f}\t{:.6g}\t{:.1f}\t{:.1f}\t{:.7g}\t{}\t{}{}{}", at.number, at.scan,
                       at.retentionTime, at.retentionIndex != 0 ? fmt::to_string(at.retentionIndex) : "",
                       component.widthInSeconds, at.abundance, at.purity, at.signalToNoise, component.modelMz,
                       component.peaks.size(),
                       std::ranges::count(component.peaks, true, &formats::ComponentPeak::uncertain),
                       polarities ? PolarityCell(component.polarity) : "", lineEnd);
}

}  // namespace

ResultFiles::ResultFiles(const fs::path& dataFile, const fs::path& folder)
    : dataFile(dataFile),
      base((folder.empty() ? dataFile.parent_path() : folder) / formats::ResultNameFromInput(dataFile)) {}

void ResultFiles::Write(const Recording& recording, std::vector<Component> components, const Settings& settings,
                        const std::optional<Calibration>& calibration) const {
    const bool polarities = recording.IsOfSeveralPolarities();
    std::string spectra;
    std::string report = ReportHead(dataFile, settings, polarities);
    for (Component& component : components) {
        if (calibration)
            component.description.retentionIndex = calibration->IndexAt(component.description.retentionTime);
        spectra += formats::ToElu(component.description, component.peaks, component.polarity);
        report += ReportLine(component, polarities);
    }
    std::vector<formats::TicPoint> chromatogram = recording.chromatogram;
    AddOppositePolarity(chromatogram, recording.polarities);

    // All are written beside their targets before any takes its place, so that a full disk leaves the earlier results
    // as they were. The earlier hit table goes before the first of them: it would not fit the new components.
    AtomicFile chromatogramFile(Chromatogram());
    AtomicFile spectraFile(SpectraOf(Report()));
    AtomicFile reportFile(Report());
    chromatogramFile.Write(formats::ToTic(chromatogram));
    spectraFile.Write(spectra);
    reportFile.Write(report);
    for (AtomicFile* file : {&chromatogramFile, &spectraFile, &reportFile})
        file->Flush();

    // The earlier spectra, by which a run is known and which the search reads, go first, and the new ones take their
    // place last: a run ended between two of the steps would otherwise leave new files beside earlier ones. Until a
    // new file has taken the place of an earlier one, the earlier table and spectra can come back. A signal that would
    // end the program meanwhile waits until the files are one set again.
    const HeldEndSignals heldUntilOneSet;
    std::optional<SetAsideFile> earlierTable;
    std::optional<SetAsideFile> earlierSpectra;
    try {
        earlierTable.emplace(HitTableOf(Report()));
        earlierSpectra.emplace(SpectraOf(Report()));
        for (AtomicFile* file : {&chromatogramFile, &reportFile, &spectraFile})
            file->Commit();
    } catch (const Error&) {
        if (!chromatogramFile.Replaced()) {
            for (std::optional<SetAsideFile>* earlier : {&earlierSpectra, &earlierTable}) {
                if (*earlier)
                    (*earlier)->Restore();
            }
        } else {
            // New files beside earlier ones would pass for one set.
            std::error_code ignored;
            for (const fs::path& file : {Report(), SpectraOf(Report()), Chromatogram()})
                fs::remove(file, ignored);
        }
        throw;
    }
}

void ResultFiles::CheckWritable() const {
    // Each is opened as `Write` opens it, and left untouched.
    for (const fs::path& result : {Chromatogram(), SpectraOf(Report()), Report()})
        AtomicFile probe(result);
}

bool ResultFiles::WouldReplace(const fs::path& file) const {
    return std::ranges::any_of(std::array{Report(), SpectraOf(Report()), Chromatogram(), HitTableOf(Report()), Log()},
                               [&](const fs::path& result) {
                                   std::error_code absent;
                                   return fs::equivalent(file, result, absent);
                               });
}

fs::path SpectraOf(fs::path report) {
    return report.replace_extension(".ELU");
}

fs::path HitTableOf(fs::path report) {
    return report.replace_extension(".tsv");
}

}  // namespace zarnms::dravo
