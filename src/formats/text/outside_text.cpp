/*
 * Helpers that the text readers share: they clean raw text, split lines into keys and values, and
 * record where entries lie. `EntryCollector` turns lines into offsets by subtracting pointers, so
 * each view handed to it must point into the text it was made with. The reader from `MakeReader`
 * keeps those spans and a view of the text, not a copy, so the text must outlive it.
 */
#include "formats/text/outside_text.h"

#include <algorithm>

#include "base/code_page.h"
#include "base/text.h"

namespace zarnms::formats {
namespace {

// For formats whose entries need nothing from outside their own span. Each call of `Parse` decodes
// the entry anew, and `index` must be below the number of entries.
class SelfContainedReader : public SpectrumReader {
public:
    SelfContainedReader(std::string_view text, std::vector<EntrySpan> spans, Spectrum (*parse)(std::string_view))
        : text(text), parse(parse) {
        entries = std::move(spans);
    }

    Spectrum Parse(std::size_t index) const override { return parse(entries[index].In(text)); }

private:
    std::string_view text;
    Spectrum (*parse)(std::string_view);
};

}  // namespace

std::string_view WithoutByteOrderMark(std::string_view text) {
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    return text.starts_with(mark) ? text.substr(mark.size()) : text;
}

// Drops a run of marks at the end together with any blanks after it: "a\n\x1A\r\n" becomes "a\n".
// Without a mark, trailing blanks stay.
std::string_view WithoutEndOfFileMark(std::string_view text) {
    constexpr char mark = '\x1A';
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    if (last == std::string_view::npos || text[last] != mark)
        return text;
    const std::size_t before = text.find_last_not_of(mark, last);
    return text.substr(0, before == std::string_view::npos ? 0 : before + 1);
}

// Removes the marks that stand right after a line end, as where files were joined. One at the very
// start or within a line stays. `std::nullopt` says that there was nothing to remove, which spares
// a copy.
std::optional<std::string> WithoutJoinedByteOrderMarks(std::string_view text) {
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    const auto markAfterLineEnd = [&](std::size_t from) {
        for (std::size_t found = text.find(mark, from); found != std::string_view::npos;
             found = text.find(mark, found + 1)) {
            if (found > 0 && (text[found - 1] == '\n' || text[found - 1] == '\r'))
                return found;
        }
        return std::string_view::npos;
    };
    std::size_t next = markAfterLineEnd(0);
    if (next == std::string_view::npos)
        return std::nullopt;
    std::string joined;
    joined.reserve(text.size());
    for (std::size_t start = 0; start < text.size(); next = markAfterLineEnd(start)) {
        // With no further mark, `next` is `npos`, and `substr` cuts the huge length down to the
        // rest of the text.
        joined.append(text.substr(start, next - start));
        start = next == std::string_view::npos ? text.size() : next + mark.size();
    }
    return joined;
}

// Bytes that are not valid UTF-8 are kept as they are, as text already in the stored code page.
std::string ToStoredText(std::string_view text) {
    const bool ascii = std::ranges::all_of(text, [](unsigned char c) { return c < 0x80; });
    std::string stored = !ascii && IsValidUtf8(text) ? Utf8ToStoredName(text) : std::string(text);
    // The comparison needs `unsigned char`: where `char` is signed, bytes from 0x80 up would be
    // negative and turn into blanks.
    std::ranges::replace_if(
        stored, [](unsigned char c) { return c < ' ' && c != '\t'; }, ' ');
    return stored;
}

std::string OnOneLine(std::string_view text) {
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Noted before `i` steps over the second half of "\r\n", so that the pair gives one blank.
        const bool lineEnd = text[i] == '\r' || text[i] == '\n';
        if (text.substr(i).starts_with("\r\n"))
            ++i;
        line += lineEnd ? ' ' : text[i];
    }
    return line;
}

// Counts "\r\n" once, at its "\n", and a lone "\r" as a line end of its own: "a\r\nb\rc\n" has
// three.
std::size_t CountLineEnds(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        count += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
    return count;
}

// "1,5" becomes "1.5", and so "1,234" becomes "1.234"; "1,234.5" and "1,234,567" stay as they are.
std::string WithDecimalPoint(std::string_view number) {
    const bool decimalComma = number.find('.') == std::string_view::npos && std::ranges::count(number, ',') == 1;
    return decimalComma ? ReplaceAll(number, ",", ".") : std::string(number);
}

std::string Excerpt(std::string_view line) {
    constexpr std::size_t longest = 40;
    const std::string text = ToStoredText(Trim(line));
    // Cut before the conversion to UTF-8, so that no character of several bytes is split.
    return Cp1252ToUtf8(std::string_view(text).substr(0, longest)) + (text.size() > longest ? "..." : "");
}

// Splits at the first separator, so the value may hold more of them. The parts are views into
// `line`.
std::optional<KeyAndValue> SplitKey(std::string_view line, char separator) {
    const std::size_t position = line.find(separator);
    if (position == std::string_view::npos || position == 0)
        return std::nullopt;
    return KeyAndValue{Trim(line.substr(0, position)), Trim(line.substr(position + 1))};
}

std::string PlainKey(std::string_view key) {
    std::string plain;
    for (const char c : key) {
        if (IsLetter(c) || IsDigit(c))
            plain += ToLower(c);
    }
    return plain;
}

// The floor of 32 MiB holds for files up to 1 MiB; a file of 2 MiB gets 64 MiB.
std::size_t SharedTextBudget(std::size_t fileSize) {
    constexpr std::size_t timesTheFile = 32;
    constexpr std::size_t least = std::size_t{32} << 20;
    return std::max(timesTheFile * fileSize, least);
}

bool IsRemark(std::string_view line) {
    return line.starts_with('#') || line.starts_with(';') || line.starts_with('!') || line.starts_with('/');
}

// Ends an open entry where the new one starts. The size stays 0 until `EndAt` sets it.
void EntryCollector::StartAt(std::string_view line) {
    EndAt(line);
    entries.push_back({static_cast<std::size_t>(line.data() - text.data()), 0});
    open = true;
}

// Only the address of `rest` counts, so an empty view will do. Without an open entry nothing
// happens.
void EntryCollector::EndAt(std::string_view rest) {
    if (open)
        entries.back().size = static_cast<std::size_t>(rest.data() - text.data()) - entries.back().offset;
    open = false;
}

// Closes an entry still open at the end of the text, then gives the spans away, so it must be the
// last call.
std::vector<EntrySpan> EntryCollector::Finish() {
    EndAt(text.substr(text.size()));
    return std::move(entries);
}

std::unique_ptr<SpectrumReader> MakeReader(std::string_view text, std::vector<EntrySpan> entries,
                                           Spectrum (*parse)(std::string_view entry)) {
    return std::make_unique<SelfContainedReader>(text, std::move(entries), parse);
}

}  // namespace zarnms::formats
