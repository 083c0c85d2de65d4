#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "formats/spectrum_reader.h"

namespace zarnms::formats {

class XmlAttributes {
public:
    explicit XmlAttributes(const char** pairs) : pairs(pairs) {}

    /// Empty when the element lacks the attribute.
    std::string_view operator[](std::string_view name) const;

private:
    const char** pairs;
};

/// Receives a document piece by piece. Names come without their namespace prefix. A member may throw.
class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual void Start(std::string_view name, const XmlAttributes& attributes) = 0;
    /// `text` is what stands between the end tag and the tag before it: the content of an element without children.
    virtual void End(std::string_view name, std::string_view text) = 0;
};

/// Streams the document that the pieces make up, which may be a single element cut from a file. Its bytes are taken
/// as they are, whatever their encoding; texts arrive as if it were ISO 8859-1. Throws `Error` when it is malformed.
void ParseXml(std::initializer_list<std::string_view> pieces, XmlHandler& handler);

/// Finds the elements of one name without parsing the document, so that a damaged element costs only itself. A span
/// starts with the start tag and ends before the end tag, or before a nested element of the same name.
std::vector<EntrySpan> FindXmlElements(std::string_view document, std::string_view name);

/// Whether `start`, the beginning of a file, is markup that holds a start tag of the element `name`, with or without a
/// namespace prefix, as in "<mzML " or "<ns:mzML>". A UTF-8 byte order mark and white space may come first.
bool HoldsXmlElement(std::string_view start, std::string_view name);

/// Parses a span that `FindXmlElements` found.
void ParseXmlElement(std::string_view span, std::string_view name, XmlHandler& handler);

}  // namespace zarnms::formats
