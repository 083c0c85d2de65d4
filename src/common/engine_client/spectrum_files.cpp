#include "common/engine_client/spectrum_files.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/files.h"
#include "base/fixed_text.h"
#include "base/numbers.h"
#include "base/text.h"
#include "common/engine_client/engine_request.h"
#include "common/engine_client/export_aside.h"
#include "common/engine_client/file_reading.h"
#include "common/engine_client/library_maintenance.h"
#include "common/engine_client/spectrum_buffers.h"
#include "common/engine_client/storable_spectrum.h"
#include "common/engine_client/structure_access.h"
#include "common/engine_client/structure_files.h"
#include "common/engine_client/user_spectrum_cache.h"
#include "common/text/names.h"
#include "engine/api/spectrum_overflow.h"
#include "platform/messages.h"
#include "platform/progress.h"

namespace zarnms {

namespace {

/// The room for the names of a file that the engine is first given: enough for thousands of spectra.
constexpr std::int32_t firstNamesRoom = 1 << 18;

/// Each line of the engine's list of names is a name, a blank and the entry's number, and for an entry that was read
/// without some of its values a TAB before each sentence that tells of one; they become the lines of the item's
/// comment.
std::vector<ImportItem> ParseNames(std::string_view names, int count) {
    std::vector<ImportItem> items;
    items.reserve(static_cast<std::size_t>(std::max(count, 0)));
    int shownPercent = 0;
    for (int i = 0; i < count; ++i) {
        auto line = TakeLine(names);
        if (!line)
            break;
        const std::size_t tab = line->find('\t');
        const std::string_view note = tab == std::string_view::npos ? std::string_view() : line->substr(tab + 1);
        line = line->substr(0, tab);
        if (const std::size_t blank = line->rfind(' '); blank != std::string_view::npos) {
            items.push_back({.id = {LeadingNumber<std::int32_t>(line->substr(blank))},
                             .name = FromCp1252(line->substr(0, blank)),
                             .comment = FromCp1252(note).replace('\t', '\n'),
                             .position = static_cast<int>(items.size())});
        }
        if (const auto percent = static_cast<int>(std::int64_t{i} * 100 / count); percent > shownPercent) {
            shownPercent = percent;
            ShowStatus(Sprintf("Retrieving names %d%%", percent));
        }
    }
    ShowStatus({});
    return items;
}

/// A value of the entry that could not be read, as the engine tells it.
struct UnreadValue {
    QString field;
    QString reason;
};

/// The lines after the first of the engine's text, each a field, a TAB and the reason; a number alone counts those
/// for which the text had no room.
std::vector<UnreadValue> ParseUnreadValues(const QString& lines) {
    std::vector<UnreadValue> values;
    for (const QString& line : lines.split('\n', Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf('\t');
        if (tab >= 0)
            values.push_back({line.left(tab), line.mid(tab + 1)});
        else if (const int more = line.toInt(); more > 0)
            values.push_back({{}, Sprintf("%d more values cannot be read", more)});
    }
    return values;
}

bool ReadFileSpectrumInto(const OwnedSpectrumBuffer& buffer, const QString& path, int number,
                          const FileReadOptions& options, QString* whyNot = nullptr,
                          std::optional<PeaksLeftOut>* leftOut = nullptr, std::vector<UnreadValue>* unread = nullptr) {
    const fs::path source = ToPath(path);
    Request request;
    request.sourcePath = source.c_str();
    request.SetNumber(number);
    request.spectrum = buffer.Get();
    SetReadOptions(request, options);
    // Here the bytes of the progress user value hold a coefficient, which the default callback never looks at.
    const std::int32_t result = request.Run(EngineOp::ReadFileSpectrum);
    // Only a failure puts the reason in the text's place.
    if (result == engineResult::failed && whyNot != nullptr)
        *whyNot = request.Reason();
    const QString text = result == engineResult::ok ? request.Text() : QString();
    const qsizetype lineEnd = text.indexOf('\n');
    if (leftOut != nullptr)
        *leftOut = PeaksLeftOut::Parse(text.left(lineEnd).toStdString());
    if (unread != nullptr)
        *unread = lineEnd < 0 ? std::vector<UnreadValue>() : ParseUnreadValues(text.mid(lineEnd + 1));
    return result == engineResult::ok;
}

/// The buffer keeps the strongest peaks of an entry that has more than it has room for.
QString DescribePeaksLeftOut(const EngineSpectrumBuffer& buffer, const PeaksLeftOut& leftOut) {
    return Sprintf(
        "Warning: \"%s\" has %d peaks, more than a spectrum can keep: the %d strongest are kept, and %d are "
        "left out.",
        DecodeGreekLetters(FromCp1252(FieldText(buffer.name))), leftOut.listed, leftOut.kept,
        leftOut.listed - leftOut.kept);
}

/// The text of a value that could not be read is kept among the comment's other keys.
QString DescribeUnread(const EngineSpectrumBuffer& buffer, const UnreadValue& value) {
    const QString name = DecodeGreekLetters(FromCp1252(FieldText(buffer.name)));
    if (value.field.isEmpty())
        return Sprintf("Warning: \"%s\": %s; they are kept in its comment.", name, value.reason);
    return Sprintf("Warning: \"%s\" is taken without its %s, which is kept in its comment: %s.", name, value.field,
                   value.reason);
}

void TellOfUnread(const EngineSpectrumBuffer& buffer, const std::vector<UnreadValue>& unread) {
    for (const UnreadValue& value : unread)
        ShowMessage(DescribeUnread(buffer, value), MessageIcon::Information);
}

int MaxTexts(const CLibraryList& libraries, const CSpectrum& spectrum) {
    return IsInReferenceLibrary(libraries, spectrum->locator) ? maxReferenceTexts : allTexts;
}

/// An SD record has room for the spectrum beside its structure; a molfile has none. `reason` takes why the file could
/// not be written, where the engine says.
bool WriteStructureRecord(const CLibraryList& libraries, const CSpectrum& spectrum, bool withTexts, const QString& path,
                          ExportType type, QString* reason = nullptr) {
    if (type != ExportType::Sdf)
        return WriteSpectrumStructureFile(spectrum, path, reason);
    const OwnedSpectrumBuffer described = MakeBufferForKeeping(spectrum, withTexts, MaxTexts(libraries, spectrum));
    return WriteSpectrumStructureFile(spectrum, path, reason, described.Get());
}

/// `reason` takes why the file could not be written, where the engine says.
bool ExportSpectrumToFile(const OwnedSpectrumBuffer& buffer, const fs::path& path, ExportType type, QString& reason) {
    Request request;
    request.spectrum = buffer.Get();
    request.outputPath = path.c_str();
    const std::int32_t result = request.Run(type == ExportType::Text ? EngineOp::ExportText : EngineOp::ExportJcamp);
    if (result == engineResult::failed)
        reason = request.Reason();
    return result == engineResult::ok;
}

}  // namespace

std::vector<ImportItem> ScanSpectrumFile(const QString& path, QString* whyNot) {
    const fs::path source = ToPath(path);
    Request request;
    request.sourcePath = source.c_str();
    // Most lists fit the first room; a longer one is listed again into the room that the engine asks for.
    std::string names;
    request.outputSize = firstNamesRoom;
    std::int32_t result = engineResult::tooLarge;
    while (result == engineResult::tooLarge && std::cmp_less(names.size(), std::int32_t{request.outputSize})) {
        names.resize(static_cast<std::size_t>(request.outputSize));
        request.output = names.data();
        result = request.Run(EngineOp::ScanSpectrumFile);
    }
    if (result != engineResult::ok || request.entryCount < 1) {
        if (whyNot != nullptr)
            *whyNot = request.Reason();
        else
            ShowMessageText(Message::FileIsNotALibrary,
                            MessageText(Message::FileIsNotALibrary, path) + '\n' + request.Reason());
        return {};
    }
    names.resize(static_cast<std::size_t>(request.outputSize));
    return ParseNames(names, request.entryCount);
}

void CloseSpectrumFile() {
    Request request;
    static_cast<void>(request.Run(EngineOp::CloseSpectrumFile));
}

std::optional<CSpectrum> ReadFileSpectrum(const QString& path, int number, const FileReadOptions& options) {
    const OwnedSpectrumBuffer buffer;
    if (!ReadFileSpectrumInto(buffer, path, number, options))
        return std::nullopt;
    return CSpectrum(FromEngineBuffer(*buffer));
}

std::optional<CSpectrum> ImportFileSpectrum(CUserSpectrumCache& heldSpectra, const QString& path, int number,
                                            const FileReadOptions& options, QString* whyNot) {
    const OwnedSpectrumBuffer buffer;
    std::optional<PeaksLeftOut> leftOut;
    std::vector<UnreadValue> unread;
    if (!ReadFileSpectrumInto(buffer, path, number, options, whyNot, &leftOut, &unread))
        return std::nullopt;
    // Told with their numbers below.
    if (leftOut)
        buffer->partsCut &= ~spectrumPart::accuratePeaks;
    if (const QString loss = DescribePartsCut(*buffer); !loss.isEmpty())
        ShowMessage(loss, MessageIcon::Information);
    if (leftOut)
        ShowMessage(DescribePeaksLeftOut(*buffer, *leftOut), MessageIcon::Information);
    TellOfUnread(*buffer, unread);
    CSpectrum spectrum(FromEngineBuffer(*buffer));
    if (const QString undrawable = DescribeSmilesTooLarge(spectrum); !undrawable.isEmpty())
        ShowMessage(undrawable, MessageIcon::Information);
    heldSpectra.Add(spectrum, HeldSource::File);
    return spectrum;
}

std::optional<CSpectrum> AddImportedSpectrum(CUserSpectrumCache& heldSpectra, const CLibraryList& libraries,
                                             const ImportItem& item, const OpenedStructureFile& file) {
    const auto structure = StoreStructure(item.id, &file, item.name, item.comment);
    if (!structure)
        return std::nullopt;
    CSpectrum spectrum;
    spectrum.MakeUnique().structureLocator = *structure;
    ReloadMolecule(libraries, spectrum);
    const auto [formula, nominalMass] = FormulaFromMolecule(spectrum->molecule);
    spectrum.SetNameFormulaMW(item.name, formula, nominalMass);
    // The comment of a spectrum is what a structure file writes beside its name.
    spectrum.MakeUnique().comment = item.comment;
    if (!CheckSpectrum(spectrum, false, false))
        return std::nullopt;
    heldSpectra.Add(spectrum, HeldSource::File);
    return spectrum;
}

std::optional<CSpectrum> AddImportedSpectrum(CUserSpectrumCache& heldSpectra, const CLibraryList& libraries,
                                             const ImportItem& item, const OpenedStructureFile& file,
                                             const QString& path, const FileReadOptions& options) {
    // A record without peaks is a structure alone, named and commented as its header says.
    const OwnedSpectrumBuffer buffer;
    std::vector<UnreadValue> unread;
    if (!ReadFileSpectrumInto(buffer, path, item.id.recordNumber, options, nullptr, nullptr, &unread))
        return AddImportedSpectrum(heldSpectra, libraries, item, file);
    CSpectrum spectrum(FromEngineBuffer(*buffer));
    if (!spectrum->HasPeaks())
        return AddImportedSpectrum(heldSpectra, libraries, item, file);
    const auto structure = StoreStructure(item.id, &file, item.name, item.comment);
    if (!structure)
        return std::nullopt;
    if (const QString loss = DescribePartsCut(*buffer); !loss.isEmpty())
        ShowMessage(loss, MessageIcon::Information);
    TellOfUnread(*buffer, unread);
    CSpectrumData& data = spectrum.MakeUnique();
    data.structureLocator = *structure;
    // Other programs write the comment on the third line of the header alone.
    if (data.comment.isEmpty())
        data.comment = item.comment;
    ReloadMolecule(libraries, spectrum);
    heldSpectra.Add(spectrum, HeldSource::File);
    return spectrum;
}

bool ExportSpectrum(const CLibraryList& libraries, const CSpectrum& spectrum, bool withTexts, const QString& path,
                    ExportType type) {
    return ExportSpectrumAside(libraries, spectrum, withTexts, path, path, type);
}

bool ExportSpectrumAside(const CLibraryList& libraries, const CSpectrum& spectrum, bool withTexts, const QString& aside,
                         const QString& path, ExportType type) {
    bool written = false;
    QString reason;
    if (type == ExportType::Mol || type == ExportType::Sdf) {
        written = WriteStructureRecord(libraries, spectrum, withTexts, aside, type, &reason);
        if (!written && reason.isEmpty() && spectrum->molecule->IsEmpty())
            return false;
    } else {
        written = ExportSpectrumToFile(MakeBufferForKeeping(spectrum, withTexts, MaxTexts(libraries, spectrum)),
                                       ToPath(aside), type, reason);
    }
    if (!written)
        ShowError(MessageText(Message::CannotUpdateFile, path) +
                  (reason.isEmpty() ? " The disk may also be full." : '\n' + reason));
    return written;
}

StructureExport ExportStructureAside(const CLibraryList& libraries, CSpectrum& spectrum, const QString& aside,
                                     const QString& path, ExportType type) {
    // Without a molecule to fall back on, a stored structure that cannot be copied says nothing, and the molecule is
    // then read as for any other; it also finds a structure by its number, and draws one, which no store holds.
    const bool unread = spectrum->molecule->IsEmpty();
    if (unread && spectrum->structureLocator.recordNumber != 0 &&
        WriteStructureRecord(libraries, spectrum, true, aside, type))
        return StructureExport::Written;
    if (unread && !ReloadMolecule(libraries, spectrum))
        return StructureExport::WithoutStructure;
    return ExportSpectrumAside(libraries, spectrum, true, aside, path, type) ? StructureExport::Written
                                                                             : StructureExport::Failed;
}

}  // namespace zarnms
