/*
 * Implements the ASCII text helpers, most of them on views. The views that `Trim`, `Split`,
 * `Words`, `TakeLine` and `Lines` hand out point into the caller's text and must not outlive it.
 * `TakeInQuotes` and `TakeLine` also move the start of the caller's view past what they took, so
 * they can be called in a row, as `Lines` does.
 */
#include "base/text.h"

#include <algorithm>

namespace zarnms {
namespace {

bool SameLetter(char a, char b) {
    return ToLower(a) == ToLower(b);
}

}  // namespace

std::string ToLower(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = ToLower(c);
    return result;
}

std::string ToUpper(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = ToUpper(c);
    return result;
}

std::string_view Trim(std::string_view text, std::string_view characters) {
    const std::size_t first = text.find_first_not_of(characters);
    // Nothing is left to keep, so the result is an empty view at the end of `text`, still pointing
    // into it.
    if (first == std::string_view::npos)
        return text.substr(text.size());
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, SameLetter);
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    // `substr` clamps its length, so a text shorter than the prefix just compares as unequal.
    return EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && EqualsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    // A search for an empty part returns an empty range, which would look like "not found", so
    // that case is decided first.
    return part.empty() || !std::ranges::search(text, part, SameLetter).empty();
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    for (std::size_t end; (end = text.find(separator)) != std::string_view::npos; text.remove_prefix(end + 1))
        fields.push_back(text.substr(0, end));
    // What follows the last separator is a field even when empty: "a,,b" gives three fields, and
    // an empty text gives one.
    fields.push_back(text);
    return fields;
}

std::vector<std::string_view> Words(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> words;
    for (std::size_t start; (start = text.find_first_not_of(separators)) != std::string_view::npos;) {
        // After this the text begins with a word character, so the word is never empty and the
        // loop always moves on.
        text.remove_prefix(start);
        words.push_back(text.substr(0, text.find_first_of(separators)));
        text.remove_prefix(words.back().size());
    }
    return words;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    // An empty `from` would be found at 0 for ever. The replacement goes straight to `result` and
    // is not searched again.
    for (std::size_t at; !from.empty() && (at = text.find(from)) != std::string_view::npos;) {
        result.append(text.substr(0, at)).append(to);
        text.remove_prefix(at + from.size());
    }
    return result.append(text);
}

std::string InQuotes(std::string_view text) {
    return '"' + ReplaceAll(text, "\"", "\"\"") + '"';
}

std::optional<std::string> TakeInQuotes(std::string_view& text) {
    if (!text.starts_with('"'))
        return std::nullopt;
    std::string content;
    for (std::size_t i = 1; i < text.size(); ++i) {
        // `++i` steps past the quote. If another quote follows, the two stand for one, which is
        // added below; if not, `i` is just after the closing quote. From "a""b"c this takes a"b
        // and leaves c.
        if (text[i] == '"' && !text.substr(++i).starts_with('"')) {
            text.remove_prefix(i);
            return content;
        }
        content += text[i];
    }
    return std::nullopt;
}

std::optional<std::string_view> TakeLine(std::string_view& text) {
    if (text.empty())
        return std::nullopt;
    const auto end = std::ranges::find_if(text, [](char c) { return c == '\n' || c == '\r'; });
    const std::string_view line(text.begin(), end);
    text.remove_prefix(line.size());
    // The line break goes with its line, so a break at the very end adds no empty line: "a\r\n" is
    // one line, "a\n\nb" is three.
    if (!text.empty())
        text.remove_prefix(text.starts_with("\r\n") ? 2 : 1);
    return line;
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (const auto line = TakeLine(text))
        lines.push_back(*line);
    return lines;
}

std::string FileMarks::Around(std::string_view body) const {
    std::string text;
    // The 4 is for the two CR LF pairs.
    text.reserve(start.size() + body.size() + end.size() + 4);
    text.append(start).append("\r\n").append(body).append(end).append("\r\n");
    return text;
}

bool FileMarks::IsCutShort(std::string_view text) const {
    return text.starts_with(start) && text.find(end) == std::string_view::npos;
}

}  // namespace zarnms
