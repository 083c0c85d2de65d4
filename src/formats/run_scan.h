#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "formats/spectrum_record.h"

namespace zarnms::formats {

/// One scan of an instrument run. A number that is 0 is absent.
struct Scan {
    int number = 0;
    int msLevel = 0;
    double retentionTime = 0;  ///< In minutes.
    std::optional<Polarity> polarity;
    double precursorMz = 0;
    double precursorIntensity = 0;
    double isolationWidth = 0;  ///< The whole width of the window around the precursor.
    int charge = 0;
    double collisionEnergy = 0;
    double inverseMobility = 0;  ///< 1/K0.
    /// Of equal length.
    std::vector<double> mz;
    std::vector<double> intensities;

    /// Throws `Error` when the two arrays differ in length.
    void CheckArrays() const;
};

using ScanSink = std::function<void(Scan&&)>;

/// The scan with its raw peaks, as `SpectrumReader::Parse` gives a spectrum.
Spectrum ToSpectrum(const Scan& scan);

}  // namespace zarnms::formats
