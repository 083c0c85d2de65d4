#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/spectrum_record.h"

// The ELU file, in which deconvolution leaves the spectra of a run's components. `SpectrumFile` reads it.

namespace zarnms::formats {

/// Where a component elutes and how well it was extracted.
struct ComponentDescription {
    int scan = 0;
    int number = 0;            ///< The component's number in its run, from 1.
    double retentionTime = 0;  ///< In minutes.
    int retentionIndex = 0;    ///< 0 without a calibration.
    double abundance = 0;      ///< In any unit that is the same throughout the run.
    double purity = 0;         ///< In percent.
    double signalToNoise = 0;
    int firstScan = 0;
    int lastScan = 0;

    bool operator==(const ComponentDescription&) const = default;
};

/// The tagged text, "|SC120|CN3|RT4.1800...", that names a component in its ELU file and in result tables.
std::string ToText(const ComponentDescription& description);
/// Tags that the text lacks are 0.
ComponentDescription ParseComponentDescription(std::string_view text);

struct ComponentPeak {
    double mz = 0;
    double intensity = 0;
    bool uncertain = false;  ///< It may belong to a neighbour or to the background.
};

/// The mark, or the flag character, of an uncertain peak in the spectrum that is read back.
inline constexpr char uncertainMark = '?';

/// One entry of an ELU file. The ion mode is stated only where the run had several.
std::string ToElu(const ComponentDescription& description, const std::vector<ComponentPeak>& peaks,
                  std::optional<Polarity> polarity = {});

}  // namespace zarnms::formats
