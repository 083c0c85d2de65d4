#include "formats/xml/xml_parser.h"

#include <expat.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "base/error.h"
#include "base/text.h"
#include "formats/text/outside_text.h"

namespace zarnms::formats {
namespace {

constexpr std::size_t chunkSize = 1 << 20;
/// Measured files nest a dozen elements deep. Expat keeps some hundred bytes for each open element, so that a file of
/// nothing but start tags would take twenty times its size.
constexpr int mostDepth = 1000;

std::string_view LocalName(std::string_view name) {
    return name.substr(name.find(':') + 1);
}

class Parser {
public:
    explicit Parser(XmlHandler& handler) : handler(handler) {
        if (!expat)
            throw std::bad_alloc();
        XML_SetUserData(expat.get(), this);
        XML_SetElementHandler(expat.get(), OnStart, OnEnd);
        XML_SetCharacterDataHandler(expat.get(), OnText);
    }

    void Feed(std::string_view bytes, bool last) {
        const XML_Status status = XML_Parse(expat.get(), bytes.data(), static_cast<int>(bytes.size()), last);
        if (failure)
            std::rethrow_exception(failure);
        if (status == XML_STATUS_OK)
            return;
        // At the end of a document that has begun, these mean that a tag, a character or an element is still open.
        const XML_Error code = XML_GetErrorCode(expat.get());
        if (last &&
            (code == XML_ERROR_NO_ELEMENTS || code == XML_ERROR_UNCLOSED_TOKEN || code == XML_ERROR_PARTIAL_CHAR))
            throw Error("malformed XML: it ends within an element, as a file that was cut short does");
        throw XmlError(XML_GetCurrentLineNumber(expat.get()), XML_GetCurrentColumnNumber(expat.get()) + 1,
                       static_cast<std::size_t>(std::max<XML_Index>(0, XML_GetCurrentByteIndex(expat.get()))),
                       XML_ErrorString(code));
    }

private:
    /// No exception may pass through expat, so it waits until the parser has stopped.
    template <typename Action>
    static void Guarded(void* userData, Action action) {
        Parser& self = *static_cast<Parser*>(userData);
        try {
            if (!self.failure)
                action(self);
        } catch (...) {
            self.failure = std::current_exception();
            XML_StopParser(self.expat.get(), XML_FALSE);
        }
    }

    static void OnStart(void* userData, const char* name, const char** attributes) {
        Guarded(userData, [&](Parser& self) {
            if (++self.depth > mostDepth)
                throw Error("its elements are nested more than {} deep", mostDepth);
            self.text.clear();
            self.handler.Start(LocalName(name), XmlAttributes(attributes));
        });
    }

    static void OnEnd(void* userData, const char* name) {
        Guarded(userData, [&](Parser& self) {
            --self.depth;
            self.handler.End(LocalName(name), self.text);
            self.text.clear();
        });
    }

    static void OnText(void* userData, const char* characters, int length) {
        Guarded(userData, [&](Parser& self) { self.text.append(characters, static_cast<std::size_t>(length)); });
    }

    XmlHandler& handler;
    std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> expat{XML_ParserCreate("ISO-8859-1"), XML_ParserFree};
    std::string text;
    int depth = 0;
    std::exception_ptr failure;
};

bool StartsWithName(std::string_view text, std::string_view name) {
    return text.size() > name.size() && text.starts_with(name) &&
           (IsSpace(text[name.size()]) || text[name.size()] == '>');
}

/// The name of a tag, from just after its "<" or "</", without the namespace prefix that it may have. The search ends
/// at the next "<", lest a text of many "<" without a name take a time that grows with its square.
std::string_view WithoutPrefix(std::string_view tag) {
    const std::size_t nameEnd = tag.find_first_of(" \t\r\n/<>:");
    return nameEnd != std::string_view::npos && tag[nameEnd] == ':' ? tag.substr(nameEnd + 1) : tag;
}

}  // namespace

XmlError::XmlError(std::size_t line, std::size_t column, std::size_t offset, std::string reason)
    : Error("malformed XML at line {}, column {}: {}", line, column, reason),
      line(line),
      column(column),
      offset(offset),
      reason(std::move(reason)) {}

XmlError XmlError::Within(std::size_t firstLine, std::size_t firstColumn) const {
    return XmlError(firstLine + line - 1, line == 1 ? firstColumn + column - 1 : column, offset, reason);
}

std::string_view XmlAttributes::operator[](std::string_view name) const {
    for (const char** pair = pairs; *pair != nullptr; pair += 2) {
        if (name == pair[0])
            return pair[1];
    }
    return {};
}

void ParseXml(std::initializer_list<std::string_view> pieces, XmlHandler& handler) {
    Parser parser(handler);
    for (const std::string_view piece : pieces) {
        for (std::size_t done = 0; done < piece.size(); done += chunkSize)
            parser.Feed(piece.substr(done, chunkSize), false);
    }
    parser.Feed("", true);
}

std::vector<EntrySpan> FindXmlElements(std::string_view document, std::string_view name) {
    EntryCollector elements(document);
    for (std::size_t at = document.find('<'); at != std::string_view::npos; at = document.find('<', at)) {
        const std::string_view tag = document.substr(at++);
        if (tag.starts_with("<!--"))
            at = document.find("-->", at);
        else if (StartsWithName(WithoutPrefix(tag.substr(1)), name))
            elements.StartAt(tag);
        else if (tag.starts_with("</") && StartsWithName(WithoutPrefix(tag.substr(2)), name))
            elements.EndAt(tag);
    }
    return elements.Finish();
}

bool HoldsXmlElement(std::string_view start, std::string_view name) {
    if (!Trim(WithoutByteOrderMark(start)).starts_with('<'))
        return false;
    const auto isNameCharacter = [](char c) { return IsLetter(c) || IsDigit(c) || c == '_' || c == '-' || c == '.'; };
    for (std::size_t at = start.find(name); at != std::string_view::npos; at = start.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        if (end < start.size() && !IsSpace(start[end]) && start[end] != '>' && start[end] != '/')
            continue;
        std::size_t before = at;
        if (before > 0 && start[before - 1] == ':') {
            for (--before; before > 0 && isNameCharacter(start[before - 1]);)
                --before;
        }
        if (before > 0 && start[before - 1] == '<')
            return true;
    }
    return false;
}

void ParseXmlElement(std::string_view span, std::string_view name, XmlHandler& handler) {
    const std::size_t startTagEnd = span.find('>');
    if (startTagEnd != std::string_view::npos && span.substr(0, startTagEnd).ends_with('/')) {
        ParseXml({span.substr(0, startTagEnd + 1)}, handler);
    } else {
        // The end tag has the prefix of the start tag, "<ms:scan" as "</ms:scan>".
        const std::size_t prefixSize = span.size() - WithoutPrefix(span.substr(1)).size() - 1;
        try {
            ParseXml({span, "</", span.substr(1, prefixSize), name, ">"}, handler);
        } catch (const XmlError& error) {
            // A fault in the end tag that closes the span means that the span ended within a tag or an element: the
            // "mismatched tag" that the parser names there would send the user looking for a tag that is not there.
            if (error.offset >= span.size())
                throw Error("malformed XML: the {} ends within an element, as one cut short does", name);
            throw;
        }
    }
}

}  // namespace zarnms::formats
