#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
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

/// A document that is not well-formed, with the place of the fault: its line and column from 1, and its byte from 0,
/// counted from the start of what was parsed.
class XmlError : public Error {
public:
    XmlError(std::size_t line, std::size_t column, std::size_t offset, std::string reason);

    /// The same fault, where what was parsed starts at `firstColumn` of `firstLine` of a larger text.
    XmlError Within(std::size_t firstLine, std::size_t firstColumn) const;

    std::size_t line;
    std::size_t column;
    std::size_t offset;
    std::string reason;
};

/// Streams the document that the pieces make up, which may be a single element cut from a file. Its bytes are taken
/// as they are, whatever their encoding; texts arrive as if it were ISO 8859-1. Throws `XmlError` when it is not
/// well-formed, and `Error` when it ends within an element or a handler refuses it.
void ParseXml(std::initializer_list<std::string_view> pieces, XmlHandler& handler);

/// Finds the elements of one name without parsing the document, so that a damaged element costs only itself. A span
/// starts with the start tag and ends before the end tag, or before a nested element of the same name.
std::vector<EntrySpan> FindXmlElements(std::string_view document, std::string_view name);

/// Whether `start`, the beginning of a file, is markup that holds a start tag of the element `name`, with or without a
/// namespace prefix, as in "<mzML " or "<ns:mzML>". A UTF-8 byte order mark and white space may come first.
bool HoldsXmlElement(std::string_view start, std::string_view name);

/// Parses a span that `FindXmlElements` found. A span that ends within an element of its own, as the last of a file
/// cut short does, throws `Error` that says so.
void ParseXmlElement(std::string_view span, std::string_view name, XmlHandler& handler);

}  // namespace zarnms::formats
