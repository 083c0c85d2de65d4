#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "formats/spectrum_record.h"

namespace zarnms::formats {

/// Where an entry lies in the text of its file.
struct EntrySpan {
    std::size_t offset = 0;
    std::size_t size = 0;

    std::string_view In(std::string_view text) const { return text.substr(offset, size); }
};

/// A fault of one line of an entry, such as a peak that cannot be read, which the user finds by that line rather than
/// by the entry's first. `SpectrumFile` turns the offset into the line of the file.
class EntryLineError : public Error {
public:
    /// `offset` counts the bytes from the entry's start to the start of the line at fault.
    EntryLineError(std::size_t offset, std::string reason)
        : Error("{}", reason), offset(offset), reason(std::move(reason)) {}

    std::size_t offset;
    std::string reason;
};

/// The entries of one text in one format. Making a reader finds the entries; none is parsed until it is asked for.
class SpectrumReader {
public:
    virtual ~SpectrumReader() = default;

    const std::vector<EntrySpan>& Entries() const { return entries; }

    /// The entry as the file has it, with its raw peaks in `accuratePeaks` and perhaps without a name.
    /// Throws `Error` for a malformed entry, `EntryLineError` where one line is at fault. May be called from several
    /// threads at once.
    virtual Spectrum Parse(std::size_t index) const = 0;

protected:
    std::vector<EntrySpan> entries;
};

struct SpectrumFormat {
    std::string_view name;
    std::vector<std::string_view> extensions;  ///< In lower case, with the dot.
    /// Whether the start of a text shows it to be of this format; null when nothing but the extension tells.
    bool (*recognises)(std::string_view start);
    /// The text must outlive the reader.
    std::unique_ptr<SpectrumReader> (*open)(std::string_view text);
};

std::span<const SpectrumFormat> SpectrumFormats();

/// The format of a file by its extension in any case, or else by its content. Text spectra when neither tells.
const SpectrumFormat& DetectFormat(const std::filesystem::path& path, std::string_view text);

}  // namespace zarnms::formats
