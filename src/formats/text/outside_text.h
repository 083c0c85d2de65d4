#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "formats/spectrum_reader.h"

// Small things that all readers and writers of text files need.

namespace zarnms::formats {

inline constexpr std::string_view lineEnd = "\r\n";
inline constexpr double secondsPerMinute = 60;

std::string_view WithoutByteOrderMark(std::string_view text);

/// Without the Ctrl+Z that programs of DOS and early Windows wrote at the end of a text file to mark it, and the
/// blanks and line ends after it. It once cost the last entry its last peak, which it was taken for a part of, and a
/// whole run its reading, as junk after the document.
std::string_view WithoutEndOfFileMark(std::string_view text);

/// The text without the byte order marks of UTF-8 that begin its lines, as where files that each begin with one were
/// joined into one; nothing when there are none. Such a mark would hide the line's key, or the start of an entry.
std::optional<std::string> WithoutJoinedByteOrderMarks(std::string_view text);

/// A text in UTF-8 or code page 1252 as records hold it, with blanks for the control characters other than TAB.
std::string ToStoredText(std::string_view text);

/// The text with a blank for each of its line ends (CR LF, LF or CR), as comments typed on several lines are stored.
std::string OnOneLine(std::string_view text);

/// The line ends of a text, each once whichever it is, as lines are taken: CR LF, LF or CR alone, in any mixture.
std::size_t CountLineEnds(std::string_view text);

/// A number written with a decimal comma gets a point; a text that has a point is left as it is.
std::string WithDecimalPoint(std::string_view number);

/// The start of a line in UTF-8, short and clean enough to quote in an error.
std::string Excerpt(std::string_view line);

struct KeyAndValue {
    std::string_view key;
    std::string_view value;
};

/// Both sides of the first separator, trimmed. Nothing without a separator or a key.
std::optional<KeyAndValue> SplitKey(std::string_view line, char separator);

/// The letters and digits of a key in lower case: all that counts when keys are compared.
std::string PlainKey(std::string_view key);

/// Whether a trimmed line is a remark, by the marks that the line formats use for that.
bool IsRemark(std::string_view line);

/// What the text that entries share, such as a header before the pages of a block, may come to in all when it is
/// read again for each entry: 32 times the file's size, 32 MB at least. A measured file repeats far less; a
/// small file that repeats more would take hours and gigabytes to import.
std::size_t SharedTextBudget(std::size_t fileSize);

/// Collects the entries of a text while its lines go by. Each entry reaches to the next one's start at most.
class EntryCollector {
public:
    explicit EntryCollector(std::string_view text) : text(text) {}

    /// `line` is a part of the text.
    void StartAt(std::string_view line);
    /// Ends the open entry, if there is one, where `rest` begins.
    void EndAt(std::string_view rest);
    bool IsOpen() const { return open; }
    std::vector<EntrySpan> Finish();

private:
    std::string_view text;
    std::vector<EntrySpan> entries;
    bool open = false;
};

/// The reader of a format whose entries need nothing of the text around them.
std::unique_ptr<SpectrumReader> MakeReader(std::string_view text, std::vector<EntrySpan> entries,
                                           Spectrum (*parse)(std::string_view entry));

}  // namespace zarnms::formats
