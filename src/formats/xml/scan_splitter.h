#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "base/error.h"
#include "formats/run_scan.h"
#include "formats/spectrum_reader.h"
#include "formats/text/outside_text.h"
#include "formats/xml/binary_array.h"
#include "formats/xml/xml_parser.h"

namespace zarnms::formats {

// A `Handler` fills its `scan` from the parts of one `Handler::element`.

/// Gives each scan element of a document to a new `Handler`, and that handler's `scan` to the sink. A scan ends with
/// its element, or where another begins within it.
template <typename Handler>
class ScanSplitter : public XmlHandler {
public:
    /// The compressed arrays of all scans together may inflate to what `budget` allows.
    ScanSplitter(const ScanSink& sink, InflationBudget& budget) : sink(sink), budget(budget) {}

    void Start(std::string_view name, const XmlAttributes& attributes) override {
        if (name == Handler::element) {
            Finish();
            handler.emplace(budget);
        }
        if (handler)
            handler->Start(name, attributes);
    }

    void End(std::string_view name, std::string_view text) override {
        if (name == Handler::element)
            Finish();
        else if (handler)
            handler->End(name, text);
    }

private:
    void Finish() {
        if (handler)
            sink(std::move(handler->scan));
        handler.reset();
    }

    const ScanSink& sink;
    InflationBudget& budget;
    std::optional<Handler> handler;
};

/// The scan of one span that `FindXmlElements` found, whose compressed arrays may inflate to a small multiple of the
/// span's size. Throws `Error` for a malformed scan, and for one whose precursor m/z is no number, which would come in
/// as a spectrum of another kind.
template <typename Handler>
Scan ParseScan(std::string_view span) {
    InflationBudget budget(span.size());
    Handler handler(budget);
    ParseXmlElement(span, Handler::element, handler);
    handler.scan.CheckArrays();
    for (const UnreadScanValue& value : handler.scan.unreadValues) {
        if (value.field == precursorMzField)
            throw Error("\"{}\" gives no precursor m/z", Excerpt(value.given));
    }
    TakeImmediatePrecursor(handler.scan);
    return std::move(handler.scan);
}

template <typename Handler>
void ReadScans(std::string_view document, const ScanSink& sink) {
    InflationBudget budget(document.size());
    ScanSplitter<Handler> splitter(sink, budget);
    ParseXml({document}, splitter);
}

template <typename Handler>
std::unique_ptr<SpectrumReader> OpenScans(std::string_view text) {
    return MakeReader(text, FindXmlElements(text, Handler::element),
                      [](std::string_view span) { return ToSpectrum(ParseScan<Handler>(span)); });
}

}  // namespace zarnms::formats
