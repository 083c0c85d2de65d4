#include "formats/spectrum_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <variant>

#include "base/code_page.h"
#include "base/error.h"
#include "base/mapped_file.h"
#include "base/parallel.h"
#include "base/text.h"
#include "formats/derived_fields.h"
#include "formats/spectrum_reader.h"
#include "formats/structures/kcf.h"
#include "formats/text/outside_text.h"
#include "formats/xml/xml_parser.h"

namespace zarnms::formats {
namespace {

/// How much of a file `ReadEach` holds in parsed form at a time.
constexpr std::size_t batchBytes = 4 << 20;

std::size_t BatchEnd(const std::vector<EntrySpan>& entries, std::size_t first) {
    std::size_t end = first;
    for (std::size_t bytes = 0; end < entries.size() && bytes < batchBytes; ++end)
        bytes += entries[end].size + sizeof(Spectrum);
    return end;
}

/// Collections are often handed out packed, whatever the name of the file inside, and no reader takes a packed file.
void RefusePackedFiles(const std::filesystem::path& path, std::string_view text) {
    if (text.starts_with("\x1F\x8B") || text.starts_with("PK\x03\x04"))
        throw Error("{} is compressed with {}. Unpack it, and import the file that it holds.", path.string(),
                    text.starts_with("PK") ? "zip" : "gzip");
}

/// A file that no reader of spectrum files takes would pass for text spectra without an entry, or with entries that
/// are no spectra. Instrument runs are named, binary files said to be such: those with a zero byte on their first line,
/// where a text file that a crash left with zeros at its end still has its lines.
void RefuseOtherFiles(const std::filesystem::path& path, std::string_view text) {
    constexpr std::size_t binaryStart = 1 << 10;
    constexpr std::size_t markupStart = 16 << 10;
    if (HoldsXmlElement(text.substr(0, markupStart), "mzML") || text.starts_with("CDF") ||
        text.starts_with("\x89HDF")) {
        throw Error(
            "{} is an instrument run, whose scans are analysed as a whole rather than imported as spectra. "
            "Export the spectra to import as MGF, mzXML or mzData.",
            path.string());
    }
    // Its tables would pass for peaks. A key in text spectra has a colon.
    std::string_view start = Trim(text);
    if (LooksLikeKcf(text) && TakeLine(start).value_or("").find(':') == std::string_view::npos)
        throw Error("{} is a KCF file, which holds structures and no spectra.", path.string());
    if (text.substr(0, std::min(binaryStart, text.find_first_of("\r\n"))).find('\0') != std::string_view::npos)
        throw Error("{} is no spectrum file: it holds binary data, or text in UTF-16 without a byte order mark.",
                    path.string());
}

/// The characters of an entry that code page 1252 lacks. Its texts are converted as the lines that hold them are, each
/// such character to a question mark.
int SubstitutedCharacters(std::string_view entry) {
    std::ptrdiff_t count = 0;
    for (std::string_view rest = entry; const auto line = TakeLine(rest);) {
        if (std::ranges::all_of(*line, [](unsigned char c) { return c < 0x80; }) || !IsValidUtf8(*line))
            continue;
        count += std::ranges::count(Utf8ToStoredName(*line), substituteCharacter) -
                 std::ranges::count(*line, substituteCharacter);
    }
    return static_cast<int>(count);
}

}  // namespace

struct SpectrumFile::Contents {
    void Open(const std::filesystem::path& path, std::string_view bytes) {
        if (auto converted = Utf16ToUtf8(bytes))
            bytes = ownText = *std::move(converted);
        text = WithoutEndOfFileMark(WithoutByteOrderMark(bytes));
        if (auto joined = WithoutJoinedByteOrderMarks(text))
            text = ownText = *std::move(joined);
        stem = ToStoredText(path.stem().native());
        format = &DetectFormat(path, text);
        RefusePackedFiles(path, text);
        if (format == &SpectrumFormats().front())
            RefuseOtherFiles(path, text);
        reader = format->open(text);
    }

    std::once_flag linesCounted;
    std::vector<std::size_t> entryLines;
    MappedFile mapping;
    std::string ownText;
    std::string_view text;
    std::string stem;
    const SpectrumFormat* format = nullptr;
    std::unique_ptr<SpectrumReader> reader;
};

SpectrumFile::SpectrumFile(const std::filesystem::path& path) : contents(std::make_unique<Contents>()) {
    contents->mapping = MappedFile(path);
    contents->Open(path, contents->mapping.Bytes());
}

SpectrumFile::SpectrumFile(const std::filesystem::path& path, std::string text)
    : contents(std::make_unique<Contents>()) {
    contents->ownText = std::move(text);
    contents->Open(path, contents->ownText);
}

SpectrumFile::SpectrumFile(SpectrumFile&&) noexcept = default;
SpectrumFile& SpectrumFile::operator=(SpectrumFile&&) noexcept = default;
SpectrumFile::~SpectrumFile() = default;

const SpectrumFormat& SpectrumFile::Format() const {
    return *contents->format;
}

std::size_t SpectrumFile::Count() const {
    return contents->reader->Entries().size();
}

std::size_t SpectrumFile::LineOf(std::size_t index) const {
    std::call_once(contents->linesCounted, [this] {
        std::size_t line = 1;
        std::size_t counted = 0;
        for (const EntrySpan& entry : contents->reader->Entries()) {
            line += CountLineEnds(contents->text.substr(counted, entry.offset - counted));
            counted = entry.offset;
            contents->entryLines.push_back(line);
        }
    });
    return contents->entryLines.at(index);
}

Spectrum SpectrumFile::Read(std::size_t index, const ImportOptions& options) const {
    if (index >= Count())
        throw Error("the file has no entry {}", index + 1);
    Spectrum spectrum = [&] {
        try {
            return contents->reader->Parse(index);
        } catch (const EntryLineError& error) {
            const std::string_view entry = contents->reader->Entries()[index].In(contents->text);
            throw FileLineError(LineOf(index) + CountLineEnds(entry.substr(0, error.offset)), error.reason);
        } catch (const XmlError& error) {
            // The parser counts from the start of the entry, the user from the start of the file.
            const std::size_t offset = contents->reader->Entries()[index].offset;
            const std::size_t lineEnd = contents->text.substr(0, offset).find_last_of("\r\n");
            throw error.Within(LineOf(index), offset - (lineEnd == std::string_view::npos ? 0 : lineEnd + 1) + 1);
        }
    }();
    spectrum.substitutedCharacters = SubstitutedCharacters(contents->reader->Entries()[index].In(contents->text));
    // A name is one cell of the hit lists and tables that are written with TABs between their columns.
    std::ranges::replace(spectrum.name, '\t', ' ');
    for (std::string& synonym : spectrum.synonyms)
        std::ranges::replace(synonym, '\t', ' ');
    if (spectrum.name.empty())
        spectrum.name = Count() == 1 ? contents->stem : fmt::format("{} #{}", contents->stem, index + 1);
    DeriveFormula(spectrum);
    DeriveFields(spectrum);
    ApplyImportOptions(spectrum, options);
    if (options.requirePeaks && spectrum.peaks.empty())
        throw Error("the entry has no peaks");
    return spectrum;
}

void SpectrumFile::ReadEach(const ImportOptions& options,
                            const std::function<void(std::size_t index, Spectrum&&)>& onSpectrum,
                            const std::function<void(const SkippedEntry&)>& onSkipped) const {
    const std::vector<EntrySpan>& entries = contents->reader->Entries();
    struct LineAndReason {
        std::size_t line;
        std::string reason;
    };
    std::vector<std::variant<std::string, LineAndReason, Spectrum>> batch;
    for (std::size_t first = 0; first < entries.size(); first += batch.size()) {
        batch.resize(BatchEnd(entries, first) - first);
        ParallelFor(batch.size(), [&](std::size_t i) {
            try {
                batch[i] = Read(first + i, options);
            } catch (const FileLineError& error) {
                batch[i] = LineAndReason{error.line, error.reason};
            } catch (const Error& error) {
                batch[i] = std::string(error.what());
            }
        });
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (auto* spectrum = std::get_if<Spectrum>(&batch[i]))
                onSpectrum(first + i, std::move(*spectrum));
            else if (const auto* fault = std::get_if<LineAndReason>(&batch[i]); fault && onSkipped)
                onSkipped({first + i, fault->line, fault->reason});
            else if (onSkipped)
                onSkipped({first + i, LineOf(first + i), std::get<std::string>(batch[i])});
        }
    }
}

std::vector<Spectrum> ReadSpectra(const std::filesystem::path& path, const ImportOptions& options) {
    const SpectrumFile file(path);
    std::vector<Spectrum> spectra;
    spectra.reserve(file.Count());
    file.ReadEach(options, [&](std::size_t, Spectrum&& spectrum) { spectra.push_back(std::move(spectrum)); });
    return spectra;
}

}  // namespace zarnms::formats
