#pragma once

#include <filesystem>
#include <vector>

#include "formats/run_scan.h"
#include "formats/runs/run_file.h"
#include "formats/tic.h"

namespace zarnms::kelpa {

/// The chromatographic peak of a spectrum's precursor. The defaults stand for one that the survey scans do not show.
struct Xic {
    /// From 1, and shared by the spectra taken of one peak of one ion.
    int group = 0;
    double area = 0;
    /// The time of the apex and the width at half height, in minutes.
    double retentionTime = 0;
    double width = 0;
    double backgroundPercent = 100;
    double signalToNoise = 0;
    double isotopeFit = 0;
    double purity = 0;
};

struct TandemSpectrum {
    /// Its precursor m/z and charge are those of the monoisotopic ion in the survey scans, where they show it.
    formats::Scan scan;
    double statedPrecursorMz = 0;
    Xic xic{};
};

struct TandemRun {
    /// The MS2 scans that have a precursor and peaks, in file order.
    std::vector<TandemSpectrum> spectra;
    /// Of the survey scans or, in a run without any, of the others; in order of time.
    std::vector<formats::TicPoint> tic;
    /// How many of those scans the file has after one recorded later.
    int scansOutOfOrder = 0;
    /// The MS2 scans and beyond that hold no points, which no search can identify.
    int tandemScansWithoutPoints = 0;
    /// What the reading of the file left out.
    formats::RunReading reading;
};

/// Reads a run and measures each precursor in its survey scans. Throws `formats::RunError`.
TandemRun AnalyzeRun(const std::filesystem::path& path);

}  // namespace zarnms::kelpa
