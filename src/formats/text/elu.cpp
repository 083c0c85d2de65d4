/*
 * Reads and writes ELU text, in which a component's scans, times and scores are packed into the
 * entry's name as fields such as "|SC" and "|RT". On reading, each entry goes through the MSP
 * parser first, and the fields found in the resulting name then fill in the retention time and
 * index. On writing, the same fields are put together into the NAME line, ahead of the peaks.
 */
#include "formats/elu.h"

#include <fmt/format.h>

#include "base/numbers.h"
#include "formats/text/key_table.h"
#include "formats/text/outside_text.h"
#include "formats/text/peak_list.h"
#include "formats/text/readers.h"

namespace zarnms::formats {
namespace {

constexpr int mzDecimals = 6;
constexpr int intensityDecimals = 3;

// Gives an empty view when the tag is absent; otherwise the result points into the given text,
// which must outlive it.
std::string_view AfterTag(std::string_view text, std::string_view tag) {
    const std::size_t position = text.find(tag);
    return position == std::string_view::npos ? "" : text.substr(position + tag.size());
}

Spectrum ParseEluEntry(std::string_view entry) {
    Spectrum spectrum = ParseMspEntry(entry);
    const ComponentDescription description = ParseComponentDescription(spectrum.name);
    if (description.retentionTime > 0)
        spectrum.experimental.Set(Experimental::RetentionTime, fmt::to_string(description.retentionTime));
    if (description.retentionIndex > 0)
        spectrum.SetRetentionIndex({ColumnType::Unspecified, description.retentionIndex});
    for (AccuratePeak& peak : spectrum.accuratePeaks) {
        // Only an annotation that is the mark alone gets the tab; one with further text stays as
        // read.
        if (peak.annotation == std::string{uncertainMark})
            peak.annotation = {'\t', uncertainMark};
    }
    return spectrum;
}

}  // namespace

std::string ToText(const ComponentDescription& description) {
    // The names bind by position, so reordering the members of the struct would silently swap
    // values here.
    const auto& [scan, number, time, index, abundance, purity, signalToNoise, firstScan, lastScan] = description;
    // An index of 0 means none and leaves out "|RI" altogether. The abundance keeps six
    // significant digits: 1234567 becomes 1.23457e+06.
    return fmt::format("|SC{}|CN{}|RT{:.4f}{}|RA{:.6g}|PC{:.1f}|SN{:.1f}|FR{}-{}", scan, number, time,
                       index != 0 ? fmt::format("|RI{}", index) : "", abundance, purity, signalToNoise, firstScan,
                       lastScan);
}

ComponentDescription ParseComponentDescription(std::string_view text) {
    std::string_view scans = AfterTag(text, "|FR");
    // Moves the view past the first number, so this must come before the last scan is read:
    // "|FR120-135" leaves "-135", whose dash is skipped to give 135, not -135. "|FR120" gives 120
    // for both.
    const int firstScan = TakeNumber<int>(scans).value_or(0);
    return {.scan = LeadingNumber<int>(AfterTag(text, "|SC")),
            .number = LeadingNumber<int>(AfterTag(text, "|CN")),
            .retentionTime = LeadingNumber<double>(AfterTag(text, "|RT")),
            .retentionIndex = LeadingNumber<int>(AfterTag(text, "|RI")),
            .abundance = LeadingNumber<double>(AfterTag(text, "|RA")),
            .purity = LeadingNumber<double>(AfterTag(text, "|PC")),
            .signalToNoise = LeadingNumber<double>(AfterTag(text, "|SN")),
            .firstScan = firstScan,
            .lastScan = scans.starts_with('-') ? LeadingNumber<int>(scans.substr(1)) : firstScan};
}

std::string ToElu(const ComponentDescription& description, const std::vector<ComponentPeak>& peaks,
                  std::optional<Polarity> polarity) {
    std::vector<AccuratePeak> lines;
    lines.reserve(peaks.size());
    for (const ComponentPeak& peak : peaks) {
        lines.push_back({RoundToDecimals(peak.mz, mzDecimals), RoundToDecimals(peak.intensity, intensityDecimals),
                         std::string(peak.uncertain ? 1 : 0, uncertainMark)});
    }
    const std::string ionMode =
        polarity ? fmt::format("{}: {}{}", SpellingOf(Tag::IonMode), static_cast<char>(*polarity), lineEnd) : "";
    // The ion mode brings its own line end, so that an unknown polarity leaves no blank line.
    return fmt::format("NAME: {0}{3}{4}NUM PEAKS: {1}{3}{2}{3}", ToText(description), peaks.size(),
                       PeakLines(lines, " "), lineEnd, ionMode);
}

std::unique_ptr<SpectrumReader> OpenElu(std::string_view text) {
    return MakeReader(text, FindMspEntries(text), ParseEluEntry);
}

}  // namespace zarnms::formats
