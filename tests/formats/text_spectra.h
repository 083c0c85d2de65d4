#pragma once

#include <fmt/format.h>

#include <ostream>
#include <string>
#include <vector>

#include "formats/spectrum_file.h"
#include "formats/spectrum_writer.h"

namespace zarnms::formats {

inline void PrintTo(const Spectrum& spectrum, std::ostream* out) {
    *out << ToMsp(spectrum);
}

inline Spectrum ReadFirst(const char* fileName, std::string text, const ImportOptions& options = {}) {
    return SpectrumFile(fileName, std::move(text)).Read(0, options);
}

/// "41 500, 43 999 annotation".
inline std::string PeakText(const Spectrum& spectrum) {
    std::vector<std::string> peaks;
    for (const auto& [mz, intensity, annotation] : BestPeaks(spectrum))
        peaks.push_back(fmt::format("{} {}{}{}", mz, intensity, annotation.empty() ? "" : " ", annotation));
    return fmt::to_string(fmt::join(peaks, ", "));
}

/// "field: reason" for each value that the entry gave but that could not be read, parted by "; ".
inline std::string UnreadText(const Spectrum& spectrum) {
    std::vector<std::string> values;
    for (const auto& [field, reason] : spectrum.unreadValues)
        values.push_back(field + ": " + reason);
    return fmt::to_string(fmt::join(values, "; "));
}

/// For each entry its name, or its line and the reason why it was skipped.
inline std::vector<std::string> Outcomes(const char* fileName, std::string text) {
    std::vector<std::string> outcomes;
    SpectrumFile(fileName, std::move(text))
        .ReadEach(
            {}, [&](std::size_t, Spectrum&& spectrum) { outcomes.push_back(spectrum.name); },
            [&](const SkippedEntry& entry) { outcomes.push_back(fmt::format("{}: {}", entry.line, entry.reason)); });
    return outcomes;
}

}  // namespace zarnms::formats
