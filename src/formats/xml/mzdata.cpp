/*
 * Reads the scans of an mzData document through an `XmlHandler` that fills a `Scan` as elements
 * start and end. Attributes are taken at an element's start; an array is decoded at the end of its
 * `data` element, by the encoding and count noted when that element started. `ReadMzDataScans` and
 * `OpenMzData` both hand this one handler to the shared scan templates.
 */
#include <optional>
#include <utility>

#include "base/numbers.h"
#include "base/text.h"
#include "formats/text/outside_text.h"
#include "formats/xml/binary_array.h"
#include "formats/xml/scan_splitter.h"
#include "formats/xml/xml_parser.h"
#include "formats/xml/xml_scans.h"

namespace zarnms::formats {
namespace {

// Keeps no track of nesting: a `cvParam` is judged by its name alone, and a precursor's values go
// to the last precursor begun.
class ScanHandler : public XmlHandler {
public:
    static constexpr std::string_view element = "spectrum";

    explicit ScanHandler(InflationBudget& budget) : budget(budget) {}

    void Start(std::string_view name, const XmlAttributes& attributes) override {
        if (name == element) {
            scan.number = LeadingNumber<int>(attributes["id"]);
        } else if (name == "spectrumInstrument") {
            scan.msLevel = LeadingNumber<int>(attributes["msLevel"]);
        } else if (name == "precursor") {
            // Its level is that of the spectrum it was selected in.
            scan.precursors.push_back({.scanNumber = LeadingNumber<int>(attributes["spectrumRef"]),
                                       .msLevel = LeadingNumber<int>(attributes["msLevel"])});
        } else if (name == "cvParam") {
            TakeParameter(attributes["name"], attributes["value"]);
        } else if (name == "mzArrayBinary" || name == "intenArrayBinary") {
            // Chooses the target for the `data` element inside, which does not itself say which
            // array it holds.
            array = name == "mzArrayBinary" ? &scan.mz : &scan.intensities;
        } else if (name == "data") {
            // A missing or unreadable precision counts as 32 bits, and any byte order but "big" as
            // little. The fields not named keep their defaults: not compressed, not integers.
            encoding = {ParseNumber<int>(attributes["precision"]).value_or(ArrayEncoding().bits),
                        attributes["endian"] == "big" ? std::endian::big : std::endian::little};
            // Without a readable length the count stays empty, and the array's own size decides.
            count = ParseNumber<std::size_t>(attributes["length"]);
        }
    }

    void End(std::string_view name, std::string_view text) override {
        // The target is cleared as it is used, so a later `data` element without a target of its
        // own cannot overwrite this array.
        if (name == "data" && array != nullptr)
            *std::exchange(array, nullptr) = DecodeArray(text, encoding, count, budget);
    }

    Scan scan;

private:
    /// Of several values of a precursor, the first counts.
    void TakeParameter(std::string_view given, std::string_view value) {
        // Names are compared as plain keys, so "TimeInMinutes" matches "timeinminutes". A polarity
        // stated by name wins over one from a filter line in either order: it overwrites, while
        // the filter only fills a gap.
        const std::string name = PlainKey(given);
        const auto number = [&](std::string_view field) { return NumberOf<double>(scan, field, given, value); };
        if (name == "timeinminutes")
            scan.retentionTime = number("retention time");
        else if (name == "timeinseconds")
            scan.retentionTime = number("retention time") / secondsPerMinute;
        else if (name == "polarity" && PolarityNamed(value))
            scan.polarity = PolarityNamed(value);
        else if (name == "filter" && !scan.polarity)
            scan.polarity = PolarityOfFilterLine(value);
        else if ((name == "masstochargeratio" || name == "mz") && !scan.precursors.empty())
            First(&ScanPrecursor::mz, number(precursorMzField));
        else if (name == "intensity")
            First(&ScanPrecursor::intensity, LeadingNumber<double>(value));
        else if (name == "chargestate" && !scan.precursors.empty())
            First(&ScanPrecursor::charge, NumberOf<int>(scan, "charge", given, value));
        else if (name == "collisionenergy")
            scan.collisionEnergy = number("collision energy");
    }

    /// Into the field of the open precursor where it has none yet.
    template <typename Value>
    void First(Value ScanPrecursor::*member, Value value) {
        // Zero stands for a value not yet given: after 445.1, a second m/z of 446.2 changes
        // nothing, but after 0 it is taken. A value that comes before the first precursor is
        // dropped.
        if (!scan.precursors.empty()) {
            Value& named = scan.precursors.back().*member;
            named = named != 0 ? named : value;
        }
    }

    /// Where the next data element goes; null for a supplementary array.
    std::vector<double>* array = nullptr;
    // Both are set anew at the start of each `data` element and hold until its end.
    ArrayEncoding encoding;
    std::optional<std::size_t> count;
    InflationBudget& budget;
};

}  // namespace

void ReadMzDataScans(std::string_view document, const ScanSink& sink) {
    ReadScans<ScanHandler>(document, sink);
}

std::unique_ptr<SpectrumReader> OpenMzData(std::string_view text) {
    return OpenScans<ScanHandler>(text);
}

}  // namespace zarnms::formats
