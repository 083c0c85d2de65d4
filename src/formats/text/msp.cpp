/*
 * Finds, reads and writes the entries of MSP text. `FindMspEntries` runs once over the whole text
 * and only marks where entries start and end; `ParseMspEntry` later decodes a single span when the
 * reader is asked for it. Both passes tell peaks from keys with `IsPeakLine` and `IsPeakCountKey`,
 * so a change to either test moves the entry borders as well as the parsing. `ToMsp` writes one
 * spectrum back as keys, a peak count and peak lines.
 */
#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/error.h"
#include "base/text.h"
#include "formats/spectrum_writer.h"
#include "formats/text/entry_keys.h"
#include "formats/text/outside_text.h"
#include "formats/text/peak_list.h"
#include "formats/text/readers.h"

namespace zarnms::formats {
namespace {

constexpr std::size_t nominalPeaksPerLine = 8;

// The line must not be empty, as `front` is read unchecked; callers deal with empty lines first.
bool StartsLikePeak(std::string_view line) {
    return IsDigit(line.front()) || line.front() == '(' || line.front() == '[' || line.front() == '{' ||
           line.front() == '.';
}

/// Before the peaks are announced, a line that starts like one may still be a key, or the rest of a long value.
bool IsPeakLine(std::string_view line, bool expected) {
    // An "e" may be an exponent, as in "1.5e3 20", and text from the first double quote on may
    // annotate a peak. Any other letter makes the line no peak as long as none is expected.
    const auto isWordLetter = [](char c) { return IsLetter(c) && ToLower(c) != 'e'; };
    return StartsLikePeak(line) && (expected || std::ranges::none_of(line.substr(0, line.find('"')), isWordLetter));
}

// Narrower than the key table: "CompoundName" means a name there but does not separate entries
// here.
bool IsNameKey(std::string_view key) {
    return EqualsIgnoringCase(key, "name");
}

// The prefix leaves out "PeakCount", which the table gives the same meaning; only keys such as
// "Num Peaks" announce a peak list.
bool IsPeakCountKey(std::string_view key) {
    return StartsWithIgnoringCase(key, "num") && MeaningOf(key) == KeyMeaning(Key::PeakCount);
}

/// Whether the lines up to the next empty one are too few for an entry, having neither a name nor peaks.
bool OnlyDescribes(std::string_view text) {
    // `text` is a copy of the caller's view, so looking ahead does not move the caller's position.
    while (const auto whole = TakeLine(text)) {
        const std::string_view line = Trim(*whole);
        if (line.empty())
            break;
        const auto pair = SplitKey(line, ':');
        if (IsPeakLine(line, false) || (pair && (IsNameKey(pair->key) || IsPeakCountKey(pair->key))))
            return false;
    }
    return true;
}

// Closes a line after every eighth peak and after the last one, so ten peaks make lines of eight
// and two. No peaks give an empty string.
std::string NominalPeakLines(const std::vector<Peak>& peaks) {
    std::string text;
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        fmt::format_to(std::back_inserter(text), "{} {};", peaks[i].mz, peaks[i].abundance);
        text += (i + 1) % nominalPeaksPerLine == 0 || i + 1 == peaks.size() ? lineEnd : " ";
    }
    return text;
}

}  // namespace

// The keys of an entry come in any order, so an entry ends with its peaks and not before the next name. Only
// an empty line can show that keys after the peaks still belong to them.
std::vector<EntrySpan> FindMspEntries(std::string_view text) {
    // What the current entry has shown so far. `end` means that a further key may open the next
    // entry, and `trailingKeys` that the lines up to the next empty one still belong to this
    // entry.
    struct Seen {
        bool name = false;
        bool count = false;
        bool end = false;
        bool trailingKeys = false;
        /// The first line after the last empty one among the keys.
        std::string_view paragraph{};
    } seen;
    // Kept outside `seen`, which is reset at each new entry.
    bool afterEmptyLine = false;
    EntryCollector entries(text);
    while (const auto whole = TakeLine(text)) {
        const std::string_view line = Trim(*whole);
        const bool startsParagraph = std::exchange(afterEmptyLine, line.empty());
        if (line.empty() || IsRemark(line)) {
            // An empty line after the count ends the peak list even if no peak came, as after "Num
            // Peaks: 0".
            seen.end |= line.empty() && seen.count;
            seen.trailingKeys &= !line.empty();
        } else if (seen.trailingKeys) {
            continue;
        } else if (IsPeakLine(line, seen.count || seen.end)) {
            if (!entries.IsOpen())
                entries.StartAt(line);
            seen.end = true;
        } else if (const auto pair = SplitKey(line, ':')) {
            const bool isName = IsNameKey(pair->key);
            // Keys right after the peaks stay with them only if no name, count or peak follows
            // before the next empty line. Otherwise they are the head of the next entry.
            if (seen.end && !startsParagraph && !isName && !IsPeakCountKey(pair->key) && OnlyDescribes(text)) {
                seen.trailingKeys = true;
            } else if (!entries.IsOpen() || seen.end || (isName && seen.name)) {
                // A second name can come after other keys of its own entry. With "Name: A", an
                // empty line, "MW: 18" and "Name: B", the second entry starts at "MW: 18".
                const bool inParagraph = !seen.end && !startsParagraph && !seen.paragraph.empty();
                entries.StartAt(inParagraph ? seen.paragraph : line);
                // Must come before the flags below are set, so that the line that starts an entry
                // counts towards that entry.
                seen = {};
            } else if (startsParagraph) {
                seen.paragraph = line;
            }
            seen.name |= isName;
            seen.count |= IsPeakCountKey(pair->key);
        }
    }
    return entries.Finish();
}

// Collects the peak lines first and parses them after the loop, because the number of lines
// decides how each is read.
Spectrum ParseMspEntry(std::string_view entry) {
    const std::string_view whole = entry;
    const char* const entryStart = entry.data();
    const std::size_t mostPeaks = entry.size();
    EntryBuilder builder;
    std::vector<std::string_view> peakLines;
    std::string_view stray;
    bool announced = false;
    while (const auto whole = TakeLine(entry)) {
        const std::string_view line = Trim(*whole);
        if (line.empty() || IsRemark(line))
            continue;
        if (IsPeakLine(line, announced || !peakLines.empty())) {
            peakLines.push_back(line);
        } else if (const auto pair = SplitKey(line, ':')) {
            // A key that the entry cannot be read with, such as a precursor m/z that is no number, is told at its line.
            try {
                builder.Add(pair->key, pair->value);
            } catch (const Error& error) {
                throw EntryLineError(static_cast<std::size_t>(line.data() - entryStart), error.what());
            }
            announced |= IsPeakCountKey(pair->key);
        } else if (!announced && peakLines.empty()) {
            // Before the peaks, a line without a colon is kept as a comment. After them, the first
            // such line is remembered and judged once the peaks are counted.
            builder.Add("Comment", line);
        } else if (stray.empty()) {
            stray = line;
        }
    }
    if (!announced && peakLines.empty())
        throw Error("the entry has no peak list");

    std::vector<AccuratePeak> peaks;
    // The announced count is whatever the file says, so the entry's length in bytes caps the room
    // reserved: an entry of 200 bytes reserves at most 200 peaks.
    peaks.reserve(std::min(builder.AnnouncedPeaks(), mostPeaks));
    // As many lines as announced peaks means one peak per line. Ten peaks announced on two lines
    // means several per line.
    const auto parse = peakLines.size() == builder.AnnouncedPeaks() ? ParseLonePeak : ParsePeakLine;
    const auto offsetOf = [&](std::string_view line) { return static_cast<std::size_t>(line.data() - whole.data()); };
    for (const std::string_view line : peakLines) {
        try {
            parse(line, peaks);
        } catch (const Error& error) {
            throw EntryLineError(offsetOf(line), error.what());
        }
    }
    // A stray line is passed over only when the announced number of peaks was reached without it.
    if (!stray.empty() && (!announced || peaks.size() < builder.AnnouncedPeaks()))
        throw EntryLineError(offsetOf(stray), fmt::format("\"{}\" is not a peak", Excerpt(stray)));
    return builder.Finish(std::move(peaks));
}

std::unique_ptr<SpectrumReader> OpenMsp(std::string_view text) {
    return MakeReader(text, FindMspEntries(text), ParseMspEntry);
}

std::string ToMsp(const Spectrum& spectrum) {
    std::string text = fmt::format("Name: {}{}", OnOneLine(spectrum.name), lineEnd);
    for (const auto& [key, value] : DescribingKeys(spectrum))
        text += fmt::format("{}: {}{}", key, value, lineEnd);
    const std::vector<AccuratePeak> peaks = BestPeaks(spectrum);
    // Nominal lines hold only m/z and abundance, so a single marked peak is enough to choose the
    // fuller form.
    const bool plain = !spectrum.IsAccurate() && std::ranges::none_of(spectrum.peaks, &Peak::mark);
    return fmt::format("{0}Num Peaks: {1}{3}{2}{3}", text, peaks.size(),
                       plain ? NominalPeakLines(spectrum.peaks) : PeakLines(peaks, " "), lineEnd);
}

}  // namespace zarnms::formats
