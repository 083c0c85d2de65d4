#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Byte-string helpers. They know ASCII only and so do not depend on the locale.
namespace zarnms {

inline constexpr std::string_view whiteSpace = " \t\r\n\v\f";

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}
constexpr bool IsLetter(char c) {
    return IsUpper(c) || IsLower(c);
}
constexpr bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr char ToLower(char c) {
    return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char ToUpper(char c) {
    return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);

std::string_view Trim(std::string_view text, std::string_view characters = whiteSpace);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix);
bool ContainsIgnoringCase(std::string_view text, std::string_view part);

/// The fields between the separators, empty ones included.
std::vector<std::string_view> Split(std::string_view text, char separator);

/// The runs of characters that are not separators.
std::vector<std::string_view> Words(std::string_view text, std::string_view separators = whiteSpace);

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

/// The text in double quotes, with each quote in it doubled.
std::string InQuotes(std::string_view text);

/// Takes a text that `InQuotes` made off the start of `text`. Nothing when `text` does not start with a quote or the
/// quote is not closed; `text` is then unchanged.
std::optional<std::string> TakeInQuotes(std::string_view& text);

/// Takes the first line off `text` and returns it without its LF, CR LF or CR; nothing at the end of the text.
std::optional<std::string_view> TakeLine(std::string_view& text);

std::vector<std::string_view> Lines(std::string_view text);

/// The comment lines between which the program writes a text file of its own, so that a copy cut at the end of a line
/// is known. Readers of such files pass over lines that begin with ';'; files without the marks, which people write,
/// are whole.
struct FileMarks {
    std::string_view start;
    std::string_view end;

    /// `body`, whose lines end in CR LF, between the two marks.
    std::string Around(std::string_view body) const;
    /// Whether the text starts as a marked file but has lost its end. Whatever follows the end is no damage.
    bool IsCutShort(std::string_view text) const;
};

}  // namespace zarnms
