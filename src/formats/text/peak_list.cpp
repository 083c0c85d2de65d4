#include "formats/text/peak_list.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <optional>

#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"
#include "formats/text/outside_text.h"
#include "formats/text/stored_note.h"

namespace zarnms::formats {
namespace {

constexpr char quote = '"';
constexpr std::string_view traceText = "Tr";

constexpr bool IsSeparator(char c) {
    switch (c) {
        case ',':
        case ';':
        case ':':
        case '(':
        case ')':
        case '[':
        case ']':
        case '{':
        case '}': return true;
        default: return IsSpace(c);
    }
}

std::string_view AfterSeparators(std::string_view text) {
    while (!text.empty() && IsSeparator(text.front()))
        text.remove_prefix(1);
    return text;
}

/// The line with each no-break space, which spreadsheets and web pages put between numbers, made a blank: "\xC2\xA0"
/// in UTF-8, and in code page 1252 "\xA0" after a character of ASCII, where it cannot end a character of UTF-8.
std::string_view WithPlainBlanks(std::string_view line, std::string& storage) {
    constexpr char noBreakSpace = '\xA0';
    constexpr char utf8Lead = '\xC2';
    if (line.find(noBreakSpace) == std::string_view::npos)
        return line;
    storage.clear();
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool lead = line[i] == utf8Lead && i + 1 < line.size() && line[i + 1] == noBreakSpace;
        const bool alone = line[i] == noBreakSpace && (i == 0 || static_cast<unsigned char>(line[i - 1]) < 0x80);
        if (lead)
            ++i;
        storage += (lead || alone) ? ' ' : line[i];
    }
    return storage;
}

/// Takes a number written with its thousands grouped, as spreadsheets write them: "10,964.5", or "10.964,5" with a
/// decimal comma. A single group is taken only before the decimal mark, since "1,234" alone may have a decimal comma.
std::optional<double> TakeGroupedNumber(std::string_view& text, char groupMark) {
    constexpr std::size_t groupDigits = 3;
    const char decimalMark = groupMark == ',' ? '.' : ',';
    std::size_t end = 0;
    const auto digits = [&] {
        const std::size_t start = end;
        while (end < text.size() && IsDigit(text[end]))
            ++end;
        return end - start;
    };
    const std::size_t leading = digits();
    if (leading == 0 || leading > groupDigits)
        return std::nullopt;
    std::string plain(text.substr(0, end));
    std::size_t groups = 0;
    for (; end < text.size() && text[end] == groupMark; ++groups) {
        const std::size_t group = ++end;
        if (digits() != groupDigits)
            return std::nullopt;
        plain += text.substr(group, groupDigits);
    }
    const bool fraction = end < text.size() && text[end] == decimalMark;
    if (groups == 0 || (groups == 1 && !fraction))
        return std::nullopt;
    if (fraction) {
        const std::size_t point = ++end;
        digits();
        plain += '.';
        plain += text.substr(point, end - point);
    }
    const auto number = ParseNumber<double>(plain);
    if (number)
        text.remove_prefix(end);
    return number;
}

/// Takes a peak without its annotation off the text, or leaves the text as it is.
std::optional<AccuratePeak> TakePair(std::string_view& text) {
    std::string_view rest = AfterSeparators(text);
    const auto mz = TakeNumber<double>(rest);
    if (!mz || rest.empty() || !IsSeparator(rest.front()))
        return std::nullopt;
    const std::string_view afterMz = rest;
    rest = AfterSeparators(rest);
    // After a comma, "85,100.5" is a pair. After blanks, a comma groups thousands where nothing but an annotation
    // follows: "85 100,200.5 300" holds two pairs.
    const bool afterBlanks = std::ranges::all_of(afterMz.substr(0, afterMz.size() - rest.size()), IsSpace);
    std::string_view afterGroups = rest;
    auto intensity = afterBlanks ? TakeGroupedNumber(afterGroups, ',') : std::nullopt;
    if (intensity && (AfterSeparators(afterGroups).empty() || AfterSeparators(afterGroups).starts_with(quote)))
        rest = afterGroups;
    else
        intensity = TakeNumber<double>(rest);
    if (!intensity && rest.starts_with(traceText)) {
        intensity = 0;
        rest.remove_prefix(traceText.size());
    }
    if (!intensity || !(rest.empty() || IsSeparator(rest.front()) || rest.front() == quote))
        return std::nullopt;
    text = rest;
    return AccuratePeak{*mz, *intensity};
}

/// `text` starts with the opening quote. The line's end closes an open text.
std::string TakeAnnotationText(std::string_view& text) {
    if (auto closed = TakeInQuotes(text))
        return std::move(*closed);
    // Every quote of an open text is doubled, else it would have closed it.
    std::string open = ReplaceAll(text.substr(1), "\"\"", "\"");
    text = {};
    return open;
}

std::string TakeAnnotation(std::string_view& text) {
    if (AfterSeparators(text).starts_with(quote)) {
        text = AfterSeparators(text);
        return ToStoredNote(TakeAnnotationText(text));
    }
    const std::string_view bare = text.substr(0, text.find(';'));
    text.remove_prefix(bare.size());
    return ToStoredNote(Trim(bare, " \t,"));
}

/// Takes the number in the next column off the text. An m/z is not read with groups: "85,100.5" may be a pair.
std::optional<double> TakeColumn(std::string_view& text, bool grouped) {
    text = Trim(text);
    const std::string_view column(text.begin(), std::ranges::find_if(text, IsSpace));
    text.remove_prefix(column.size());
    if (const auto number = ParseNumber<double>(column))
        return number;
    if (const auto number = ParseNumber<double>(WithDecimalPoint(column)))
        return number;
    for (const char groupMark : {',', '.'}) {
        std::string_view rest = column;
        if (const auto number = grouped ? TakeGroupedNumber(rest, groupMark) : std::nullopt; number && rest.empty())
            return number;
    }
    return std::nullopt;
}

void ParsePeaks(std::string_view line, std::vector<AccuratePeak>& peaks, bool bareAnnotations) {
    std::string plain;
    line = WithPlainBlanks(line, plain);
    const std::size_t first = peaks.size();
    bool canAnnotate = false;
    for (std::string_view rest = line; !AfterSeparators(rest).empty();) {
        if (auto peak = TakePair(rest)) {
            peaks.push_back(std::move(*peak));
            canAnnotate = true;
            continue;
        }
        // A lone number is a third column, such as a charge, only on a line of one peak; else it is half a pair.
        const bool halfPair = peaks.size() > first + 1 && IsDigit(AfterSeparators(rest).front());
        const bool bare = !AfterSeparators(rest).starts_with(quote);
        if (!canAnnotate || halfPair || (bare && !bareAnnotations))
            throw Error("\"{}\" is not a peak", Excerpt(AfterSeparators(rest)));
        peaks.back().annotation = TakeAnnotation(rest);
        canAnnotate = false;
    }
}

}  // namespace

void ParseLonePeak(std::string_view line, std::vector<AccuratePeak>& peaks) {
    std::string plain;
    line = WithPlainBlanks(line, plain);
    std::string_view rest = line;
    const auto mz = TakeColumn(rest, false);
    const auto intensity = TakeColumn(rest, true);
    if (mz && intensity)
        peaks.push_back({*mz, *intensity, rest.empty() ? "" : TakeAnnotation(rest)});
    else
        ParsePeakLine(line, peaks);
}

void ParsePeakLine(std::string_view line, std::vector<AccuratePeak>& peaks) {
    ParsePeaks(line, peaks, true);
}

void ParseNumericPeakLine(std::string_view line, std::vector<AccuratePeak>& peaks) {
    ParsePeaks(line, peaks, false);
}

std::string PeakLines(std::span<const AccuratePeak> peaks, std::string_view separator) {
    const int decimals = MzDecimals(peaks);
    std::string text;
    for (const AccuratePeak& peak : peaks) {
        fmt::format_to(std::back_inserter(text), "{:.{}f}{}{}", peak.mz, decimals, separator, peak.intensity);
        if (!peak.annotation.empty())
            text += ' ' + InQuotes(OnOneLine(peak.annotation));
        text += lineEnd;
    }
    return text;
}

void CheckPeakCount(std::size_t found, std::size_t announced) {
    if (found < announced)
        throw Error("the entry has only {} of its {} peaks", found, announced);
}

}  // namespace zarnms::formats
