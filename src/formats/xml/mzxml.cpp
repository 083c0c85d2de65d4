/*
 * Turns the scan elements of an mzXML document into Scan objects. A new ScanHandler serves each
 * scan: start tags supply attributes and end tags the text before them, so what the start of a
 * peaks element says of encoding and content is kept until its end tag brings the array.
 * ReadMzXmlScans streams the whole document into a sink, while OpenMzXml first finds the spans of
 * the scans and parses each span on its own.
 */
#include <algorithm>
#include <limits>
#include <optional>

#include "base/numbers.h"
#include "base/text.h"
#include "formats/text/outside_text.h"
#include "formats/xml/binary_array.h"
#include "formats/xml/scan_splitter.h"
#include "formats/xml/xml_parser.h"
#include "formats/xml/xml_scans.h"

namespace zarnms::formats {
namespace {

/// A duration such as "PT353.4S" or "PT5M53.4S", in minutes; nothing where it holds no number.
std::optional<double> Minutes(std::string_view duration) {
    constexpr double minutesPerHour = 60;
    // Without a "T", find gives npos, and npos + 1 wraps to 0, so nothing is cut off.
    duration.remove_prefix(duration.find('T') + 1);
    std::optional<double> minutes;
    // "PT5M53.4S" is down to "5M53.4S" here: 5 counts as minutes, 53.4 is divided by 60, and the
    // sum is 5.89. A number followed by neither H nor M counts as seconds.
    while (const auto number = TakeNumber<double>(duration)) {
        if (duration.starts_with('H'))
            minutes = minutes.value_or(0) + *number * minutesPerHour;
        else
            minutes = minutes.value_or(0) + (duration.starts_with('M') ? *number : *number / secondsPerMinute);
        // Steps over the unit letter, which a text that ends with its number lacks.
        duration.remove_prefix(duration.empty() ? 0 : 1);
    }
    return minutes;
}

class ScanHandler : public XmlHandler {
public:
    static constexpr std::string_view element = "scan";

    explicit ScanHandler(InflationBudget& budget) : budget(budget) {}

    void Start(std::string_view name, const XmlAttributes& attributes) override {
        if (name == element) {
            scan.number = LeadingNumber<int>(attributes["num"]);
            scan.msLevel = NumberOf<int>(scan, "MS level", "msLevel", attributes["msLevel"]);
            const std::string_view time = attributes["retentionTime"];
            if (const auto minutes = Minutes(time))
                scan.retentionTime = *minutes;
            else if (!Trim(time).empty())
                scan.unreadValues.push_back(
                    {"retention time", ValueAsGiven("retentionTime", time), "is not a duration"});
            scan.collisionEnergy =
                NumberOf<double>(scan, "collision energy", "collisionEnergy", attributes["collisionEnergy"]);
            peakCount = ParseNumber<std::size_t>(attributes["peaksCount"]);
            // The schema has the signs alone, but some writers spell the polarity out.
            scan.polarity = PolarityNamed(attributes["polarity"]);
            if (!scan.polarity)
                scan.polarity = PolarityOfFilterLine(attributes["filterLine"]);
        } else if (name == "precursorMz") {
            // The m/z is the element's text and arrives only with the end tag, so the entry goes
            // in without it and End fills in the last one.
            scan.precursors.push_back(
                {.intensity = LeadingNumber<double>(attributes["precursorIntensity"]),
                 .isolationWidth = LeadingNumber<double>(attributes["windowWideness"]),
                 .charge = NumberOf<int>(scan, "charge", "precursorCharge", attributes["precursorCharge"]),
                 .scanNumber = LeadingNumber<int>(attributes["precursorScanNum"])});
        } else if (name == "peaks") {
            // The schema has network order alone, but some writers name the order in which they wrote.
            const std::endian order = attributes["byteOrder"] == "little" ? std::endian::little : std::endian::big;
            encoding = {ParseNumber<int>(attributes["precision"]).value_or(ArrayEncoding().bits), order,
                        attributes["compressionType"] == "zlib"};
            // Copied into a string, since expat's attributes last only for the start callback and
            // TakeArray needs this at the end tag.
            content = attributes["contentType"];
        }
    }

    void End(std::string_view name, std::string_view text) override {
        // `TakeImmediatePrecursor` chooses among several by the scans that they were selected in.
        if (name == "precursorMz" && !scan.precursors.empty())
            scan.precursors.back().mz = NumberOf<double>(scan, precursorMzField, "precursorMz", text);
        else if (name == "peaks")
            TakeArray(text);
    }

    Scan scan;

private:
    void TakeArray(std::string_view text) {
        if (content == "m/z") {
            scan.mz = DecodeArray(text, encoding, peakCount, budget);
        } else if (content == "intensity") {
            scan.intensities = DecodeArray(text, encoding, peakCount, budget);
        } else if (content.empty() || content == "m/z-int") {
            // A count too large to double is refused all the same, as more than the array holds.
            const std::size_t mostPoints = std::numeric_limits<std::size_t>::max() / 2;
            // A count of 3 asks for 6 values, an m/z and an intensity for each peak.
            const auto values = peakCount ? std::optional(std::min(*peakCount, mostPoints) * 2) : std::nullopt;
            const std::vector<double> pairs = DecodeArray(text, encoding, values, budget);
            // The values 100, 5, 200, 7 give the m/z 100 and 200 with the intensities 5 and 7.
            for (std::size_t i = 0; i < pairs.size(); ++i)
                (i % 2 == 0 ? scan.mz : scan.intensities).push_back(pairs[i]);
        }
    }

    // Shared by all scans of a document in ReadScans, but made anew for each span in ParseScan.
    InflationBudget& budget;
    std::optional<std::size_t> peakCount;
    ArrayEncoding encoding;
    std::string content;
};

}  // namespace

void ReadMzXmlScans(std::string_view document, const ScanSink& sink) {
    ReadScans<ScanHandler>(document, sink);
}

std::unique_ptr<SpectrumReader> OpenMzXml(std::string_view text) {
    return OpenScans<ScanHandler>(text);
}

}  // namespace zarnms::formats
