#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "formats/scan.h"
#include "formats/xml/xml_parser.h"

namespace zarnms::formats {

/// Gives each scan element of a document to a new `Handler`, and that handler's `scan` to the sink. A scan ends with
/// its element, or where another begins within it.
template <typename Handler>
class ScanSplitter : public XmlHandler {
public:
    ScanSplitter(std::string_view element, const ScanSink& sink) : element(element), sink(sink) {}

    void Start(std::string_view name, const XmlAttributes& attributes) override {
        if (name == element) {
            Finish();
            handler.emplace();
        }
        if (handler)
            handler->Start(name, attributes);
    }

    void End(std::string_view name, std::string_view text) override {
        if (name == element)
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

    std::string_view element;
    const ScanSink& sink;
    std::optional<Handler> handler;
};

}  // namespace zarnms::formats
