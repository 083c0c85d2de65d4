#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dravo/calibration.h"
#include "dravo/deconvolution.h"

namespace zarnms::dravo {

/// The files that the analysis of one run leaves. docs/formats.md describes them.
class ResultFiles {
public:
    /// Without a folder they lie beside the data file.
    ResultFiles(const std::filesystem::path& dataFile, const std::filesystem::path& folder);

    std::filesystem::path Report() const { return base + ".FIN"; }
    std::filesystem::path Chromatogram() const { return base + ".TIC"; }
    std::filesystem::path Log() const { return base + ".log"; }

    /// Throws the `Error` that `Write` would begin with when its folder is missing or cannot be written, or a result
    /// is a file that cannot be replaced: for a check before an analysis that may take long.
    void CheckWritable() const;

    /// Whether one of them would take the place of `file`, as of a data file called NAME.TIC.
    bool WouldReplace(const std::filesystem::path& file) const;

    /// Replaces the results of an earlier analysis, whose hit table goes too. With a calibration the components get
    /// retention indexes. Throws `Error` when one cannot be written: the earlier results are then as they were, or,
    /// should the disk fail while they are being replaced, none of the files is left.
    void Write(const Recording& recording, std::vector<Component> components, const Settings& settings,
               const std::optional<Calibration>& calibration) const;

private:
    std::filesystem::path dataFile;
    /// The path without an extension.
    std::string base;
};

/// The files that belong to a component report: the components' spectra, and the hits that a search finds for them.
std::filesystem::path SpectraOf(std::filesystem::path report);
std::filesystem::path HitTableOf(std::filesystem::path report);

}  // namespace zarnms::dravo
