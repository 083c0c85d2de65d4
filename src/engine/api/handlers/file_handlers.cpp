// Import and export, and what the program asks about a single spectrum.

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>

#include "base/code_page.h"
#include "base/files.h"
#include "base/fixed_text.h"
#include "base/numbers.h"
#include "base/text.h"
#include "chem/molecule_text.h"
#include "engine/api/engine_op.h"
#include "engine/api/engine_state.h"
#include "engine/api/import_conversion.h"
#include "engine/api/operations.h"
#include "engine/api/request_access.h"
#include "engine/api/request_block.h"
#include "engine/api/spectrum_buffer.h"
#include "engine/api/spectrum_conversion.h"
#include "engine/api/spectrum_overflow.h"
#include "engine/api/structure_stores.h"
#include "engine/library/library.h"
#include "engine/library/references.h"
#include "formats/derived_fields.h"
#include "formats/spectrum_checks.h"
#include "formats/spectrum_file.h"
#include "formats/spectrum_writer.h"

namespace zarnms::engine {
namespace {

/// The file last scanned or read, so that reading all its entries finds them only once.
class ImportedFile {
public:
    const formats::SpectrumFile& Reopen(const fs::path& path) {
        file.reset();
        names.clear();
        version = VersionOf(path);
        return file.emplace(path);
    }

    const formats::SpectrumFile& Open(const fs::path& path) {
        return file && version == VersionOf(path) ? *file : Reopen(path);
    }

    /// A list that did not fit the caller's room is kept for the call that brings a larger one, so that a file of
    /// many entries is not parsed a second time for it; an answered or changed file lists anew.
    std::string TakeNames(const fs::path& path) {
        if (!file || version != VersionOf(path))
            return {};
        return std::exchange(names, {});
    }

    void KeepNames(std::string listed) { names = std::move(listed); }

    void Close() {
        file.reset();
        names = {};
        version = {};
    }

private:
    using Version = std::tuple<fs::path, std::uintmax_t, fs::file_time_type>;

    static Version VersionOf(const fs::path& path) {
        std::error_code missing;
        return {path, fs::file_size(path, missing), fs::last_write_time(path, missing)};
    }

    Version version;
    std::optional<formats::SpectrumFile> file;
    std::string names;
};

fs::path PathOf(const char* text) {
    return &Required(text);
}

/// What the list of a file says of the values of an entry that could not be read: a sentence for each, after a TAB.
std::string UnreadNote(const formats::Spectrum& spectrum) {
    std::string note;
    for (const std::string& sentence : formats::UnreadSentences(spectrum.unreadValues))
        note += '\t' + ReplaceAll(Utf8ToCp1252(sentence), "\t", " ");
    return note;
}

/// Result tables name spectra by their position in a file, so a malformed entry keeps its line, which says what is
/// wrong with it. Each line is a name, a blank and the entry's number, and for an entry that was read without some
/// of its values a TAB before each sentence that tells of one.
std::string ListSpectrumFile(const formats::SpectrumFile& file) {
    constexpr std::size_t longestName = sizeof(EngineSpectrumBuffer::name) - 1;
    std::string names;
    bool anyReadable = false;
    std::optional<formats::SkippedEntry> firstSkipped;
    const auto list = [&](std::size_t index, std::string_view name, std::string_view note = {}) {
        names += fmt::format("{} {}{}\n", name.substr(0, longestName), index + 1, note);
    };
    file.ReadEach(
        {.requirePeaks = false},
        [&](std::size_t index, formats::Spectrum&& spectrum) {
            list(index, spectrum.name, UnreadNote(spectrum));
            anyReadable = true;
        },
        [&](const formats::SkippedEntry& entry) {
            // A TAB would start the note.
            const std::string reason = ReplaceAll(Utf8ToCp1252(entry.reason), "\t", " ");
            list(entry.index, fmt::format("(unreadable, line {}: {})", entry.line, reason));
            if (!firstSkipped)
                firstSkipped = entry;
        });
    if (!firstSkipped && !anyReadable)
        throw Error("It holds no spectra.");
    if (!anyReadable)
        throw Error("No entry can be read; the first, on line {}: {}.", firstSkipped->line, firstSkipped->reason);
    if (names.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw Error("It holds too many spectra to be listed.");
    return names;
}

/// The names go into the caller's memory rather than through a file of the work folder, so that a full disk does
/// not stop an import. Their bytes are answered in `outputSize`, and names that do not fit are not written at all.
Result WriteSpectrumFileNames(EngineState& state, EngineRequest& request) {
    ImportedFile& imported = state.Part<ImportedFile>();
    const fs::path path = PathOf(request.sourcePath);
    std::string names = imported.TakeNames(path);
    const formats::SpectrumFile& file = names.empty() ? imported.Reopen(path) : imported.Open(path);
    if (names.empty())
        names = ListSpectrumFile(file);
    const std::span<char> area = CallersArray(static_cast<char*>(request.output.Get()), request.outputSize);
    request.outputSize = static_cast<std::int32_t>(names.size());
    if (names.size() > area.size()) {
        imported.KeepNames(std::move(names));
        return Result::TooLarge;
    }
    std::ranges::copy(names, area.begin());
    request.entryCount = static_cast<std::int32_t>(file.Count());
    return Result::Ok;
}

/// Why a file cannot be listed, which may be the file or the memory, takes the place of the text.
Result ScanSpectrumFile(EngineState& state, EngineRequest& request) {
    request.entryCount = 0;
    try {
        return WriteSpectrumFileNames(state, request);
    } catch (const Error& error) {
        SetReason(request, error);
    } catch (const std::bad_alloc&) {
        SetFieldText(request.text, "There is not enough memory to read it.");
    }
    return Result::NotFound;
}

/// The first line of the text tells of the peaks for which the buffer had no room. Each value that the entry gave but
/// that could not be read follows on a line of its own, as what the spectrum goes without, a TAB and why. Where the
/// text has no room for all of them, its last line is the number of those left untold.
std::string UnreadLines(const formats::Spectrum& spectrum, std::string text, std::size_t room) {
    constexpr std::size_t countRoom = 12;
    const std::size_t count = spectrum.unreadValues.size();
    std::size_t told = 0;
    for (const formats::UnreadValue& value : spectrum.unreadValues) {
        const std::string line = fmt::format("\n{}\t{}", value.field, Utf8ToCp1252(value.reason));
        if (text.size() + line.size() + (told + 1 < count ? countRoom : 0) > room)
            break;
        text += line;
        ++told;
    }
    if (told < count)
        text += fmt::format("\n{}", count - told);
    return text;
}

void ReadEntry(const formats::Spectrum& spectrum, EngineRequest& request) {
    EngineSpectrumBuffer& buffer = Required(request.spectrum.Get());
    WriteSpectrumBuffer(spectrum, buffer);
    PeaksLeftOut leftOut;
    const bool hasPool = buffer.annotated.pool.Get() != nullptr;
    if (spectrum.IsAccurate() && hasPool && buffer.annotated.count < std::ssize(spectrum.accuratePeaks))
        leftOut = {static_cast<std::size_t>(std::max<int>(buffer.annotated.count, 0)), spectrum.accuratePeaks.size()};
    else if (!spectrum.IsAccurate() && spectrum.peaksLeftOut > 0)
        leftOut = {spectrum.peaks.size(), spectrum.peaks.size() + spectrum.peaksLeftOut};
    SetFieldText(request.text,
                 UnreadLines(spectrum, leftOut.listed > 0 ? leftOut.Format() : "", sizeof(request.text) - 1));
}

/// A failure says why in the text, so that an import can name the entries that it leaves out and what is wrong with
/// them.
Result ReadFileSpectrum(EngineState& state, EngineRequest& request) {
    Result result = Result::Ok;
    TellingWhy(request, [&] {
        const formats::SpectrumFile& file = state.Part<ImportedFile>().Open(PathOf(request.sourcePath));
        const auto number = LeadingNumber<std::size_t>(RequestText(request));
        if (number < 1 || number > file.Count())
            result = Result::NotFound;
        else
            ReadEntry(file.Read(number - 1, ImportOptionsOf(request)), request);
    });
    return result;
}

Result CloseSpectrumFile(EngineState& state, EngineRequest&) {
    state.Part<ImportedFile>().Close();
    return Result::Ok;
}

bool EndsWithinLine(const fs::path& path) {
    // Asked before every entry of an export, for which mapping the file would cost more than the writing.
    std::ifstream file(path, std::ios::binary);
    char last = 0;
    return file.seekg(-1, std::ios::end).get(last) && last != '\n';
}

/// A spectrum file has no place for a drawing, so a structure that the user attached goes along as SMILES.
formats::Spectrum SpectrumToExport(EngineState& state, const EngineSpectrumBuffer& buffer) {
    formats::Spectrum spectrum = ReadSpectrumBuffer(buffer);
    const EngineHitEntry structure = buffer.structureLocator;
    if (!spectrum.Smiles().empty() || structure.kind == storeCode::mainLibrary)
        return spectrum;
    if (const auto source = FindStructureSource(state, structure)) {
        if (const std::string smiles = chem::WriteSmiles(source->Read(structure.number)); !smiles.empty())
            spectrum.tags.Set(formats::Tag::Smiles, smiles);
    }
    return spectrum;
}

template <std::string (*toText)(const formats::Spectrum&)>
Result Export(EngineState& state, EngineRequest& request) {
    const fs::path path = PathOf(request.outputPath);
    const std::string entry = toText(SpectrumToExport(state, Required(request.spectrum.Get())));
    TellingWhy(request, [&] { AppendToFile(path, EndsWithinLine(path) ? "\r\n" + entry : entry); });
    return Result::Ok;
}

std::vector<std::string> ReferencesAskedFor(const EngineState& state, const EngineSpectrumBuffer& key) {
    const Library* library = state.FindLibrary(key.locator.library);
    return library != nullptr ? FindReferences(library->Folder(), FieldText(key.comment)) : std::vector<std::string>();
}

Result ReadTextSize(EngineState& state, EngineRequest& request) {
    EngineSpectrumBuffer& key = Required(request.secondSpectrum.Get());
    const std::vector<std::string> lines = ReferencesAskedFor(state, key);
    key.longText.count = static_cast<std::int32_t>(lines.size());
    key.longText.size = 1;
    for (const std::string& line : lines)
        key.longText.size += static_cast<std::int32_t>(line.size() + 1);
    return Result::Ok;
}

Result ReadTextBody(EngineState& state, EngineRequest& request) {
    EngineSpectrumBuffer& key = Required(request.secondSpectrum.Get());
    WriteTextList(ReferencesAskedFor(state, key), key.longText);
    return Result::Ok;
}

bool IsHighResolution(const EngineRequest& request) {
    return (request.mode & requestMode::hasPrecursor) != 0;
}

Result ConvertSpectrum(EngineState&, EngineRequest& request) {
    EngineSpectrumBuffer& buffer = Required(request.spectrum.Get());
    WriteSpectrumBuffer(formats::WithPeaksRederived(ReadSpectrumBuffer(buffer)), buffer);
    return Result::Ok;
}

Result CheckSpectrum(EngineState&, EngineRequest& request) {
    EngineSpectrumBuffer& buffer = Required(request.spectrum.Get());
    WriteSpectrumBuffer(formats::MadeConsistent(ReadSpectrumBuffer(buffer), IsHighResolution(request)), buffer);
    return Result::Ok;
}

Result CheckSpectrumExtra(EngineState&, EngineRequest& request) {
    const formats::Spectrum spectrum = ReadSpectrumBuffer(Required(request.spectrum.Get()));
    return formats::HasUsablePeaks(spectrum, IsHighResolution(request)) ? Result::Ok : Result::Failed;
}

Result RetentionIndexField(EngineState&, EngineRequest& request) {
    const formats::Spectrum spectrum = ReadSpectrumBuffer(Required(request.spectrum.Get()));
    const std::string tokens = formats::RetentionIndexText(spectrum.retentionIndexes);
    SetFieldText(request.text,
                 tokens.empty() ? "" : ToLine(formats::Field<formats::Tag>{formats::Tag::RetentionIndexes, tokens}));
    return Result::Ok;
}

Result SpectrumHeader(EngineState&, EngineRequest& request) {
    SetFieldText(request.text, formats::TandemConditions(ReadSpectrumBuffer(Required(request.secondSpectrum.Get()))));
    return Result::Ok;
}

}  // namespace

OperationTable FileOperations() {
    return {
        {EngineOp::ScanSpectrumFile, ScanSpectrumFile},
        {EngineOp::ReadFileSpectrum, ReadFileSpectrum},
        {EngineOp::CloseSpectrumFile, CloseSpectrumFile},
        {EngineOp::ExportText, Export<formats::ToMsp>},
        {EngineOp::ExportJcamp, Export<formats::ToJcamp>},
        {EngineOp::ReadTextSize, ReadTextSize},
        {EngineOp::ReadTextBody, ReadTextBody},
        {EngineOp::ConvertSpectrum, ConvertSpectrum},
        {EngineOp::CheckSpectrum, CheckSpectrum},
        {EngineOp::CheckSpectrumExtra, CheckSpectrumExtra},
        {EngineOp::SpectrumSummary, RetentionIndexField},
        {EngineOp::SpectrumHeader, SpectrumHeader},
    };
}

}  // namespace zarnms::engine
