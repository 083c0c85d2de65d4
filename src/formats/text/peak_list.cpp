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

/// Takes a peak without its annotation off the text, or leaves the text as it is.
std::optional<AccuratePeak> TakePair(std::string_view& text) {
    std::string_view rest = AfterSeparators(text);
    const auto mz = TakeNumber<double>(rest);
    if (!mz || rest.empty() || !IsSeparator(rest.front()))
        return std::nullopt;
    rest = AfterSeparators(rest);
    auto intensity = TakeNumber<double>(rest);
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

/// Takes the number in the next column off the text.
std::optional<double> TakeColumn(std::string_view& text) {
    text = Trim(text);
    const std::string_view column(text.begin(), std::ranges::find_if(text, IsSpace));
    text.remove_prefix(column.size());
    const auto number = ParseNumber<double>(column);
    return number ? number : ParseNumber<double>(WithDecimalPoint(column));
}

void ParsePeaks(std::string_view line, std::vector<AccuratePeak>& peaks, bool bareAnnotations) {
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
    std::string_view rest = line;
    const auto mz = TakeColumn(rest);
    const auto intensity = TakeColumn(rest);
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
