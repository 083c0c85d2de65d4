#include "librarian/exchange/export.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QStringEncoder>

#include <algorithm>

#include "base/error.h"
#include "base/files.h"
#include "base/mapped_file.h"
#include "common/engine_client/export_aside.h"
#include "common/engine_client/library_maintenance.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/spectrum_access.h"
#include "common/engine_client/structure_access.h"
#include "common/spectrum/tagged_fields.h"
#include "engine/api/hit_entry.h"
#include "formats/openable_files.h"
#include "platform/messages.h"
#include "platform/progress.h"
#include "platform/strings.h"
#include "shell/dialogs/file_settings.h"
#include "shell/shared_state.h"

namespace zarnms {
namespace {

/// In the order of the export types.
constexpr const char* exportFilters =
    "ZARN Text (*.MSPEC,*.MSP)|*.MSPEC;*.MSP|MS Jcamp-dx  (*.JDX)|*.JDX|Mol File (*.MOL)|*.MOL|SDFile (*.SDF)|*.SDF||";

struct ExportFile {
    QString path;
    ExportType type = ExportType::Text;
    bool append = false;
    bool synonyms = true;

    bool HoldsStructures() const { return type == ExportType::Mol || type == ExportType::Sdf; }
};

struct ExportCounts {
    int written = 0;
    int unreadable = 0;
    int withoutStructure = 0;
    /// Written, but without their structures.
    int glycans = 0;
    /// Of a reference library, written without the texts beyond the first that it may give.
    int textsCut = 0;
};

/// As the import will read the file: under a name that it reads as another format, such as ".mgf", a text export
/// could not be read back, so there is none.
std::optional<ExportType> TypeOf(const fs::path& path) {
    const std::string_view format = formats::FormatNamedBy(path);
    if (format == "MSP")
        return ExportType::Text;
    if (format == "JCAMP-DX")
        return ExportType::Jcamp;
    if (format == "MOL")
        return ExportType::Mol;
    return format == "SDF" ? std::optional(ExportType::Sdf) : std::nullopt;
}

/// Nothing when the user cancels. A name of a format that no export writes brings the dialog back.
std::optional<ChosenFile> ChooseExportName(QWidget* parent, const CImpExpSpect& settings, QCheckBox& synonyms) {
    ChosenFile last{settings.dir, settings.filter};
    for (;;) {
        auto chosen = ChooseFileToSave(parent, {.title = "Choose file for spectra/structures export.",
                                                .filters = exportFilters,
                                                .folder = last.path,
                                                .filter = last.filter,
                                                .confirmOverwrite = false,
                                                .extra = &synonyms});
        if (!chosen || TypeOf(ToPath(chosen->path)))
            return chosen;
        ShowError(Sprintf(
            "%s would be read back as %s, which the export does not write.\n"
            "Choose a name that ends in .MSPEC, .MSP, .JDX, .MOL or .SDF.",
            QFileInfo(chosen->path).fileName(), QString::fromLatin1(formats::FormatNamedBy(ToPath(chosen->path)))));
        last = {QFileInfo(chosen->path).path(), chosen->filter};
    }
}

std::optional<ExportFile> ChooseExportFile(QWidget* parent, CImpExpSpect& settings) {
    QCheckBox synonyms("Include Synonyms");
    synonyms.setChecked(settings.synonyms);
    const auto chosen = ChooseExportName(parent, settings, synonyms);
    if (!chosen)
        return std::nullopt;
    ExportFile file{.path = chosen->path, .type = *TypeOf(ToPath(chosen->path)), .synonyms = synonyms.isChecked()};
    TakeDialogResult(settings, {file.path, static_cast<int>(file.type)});
    settings.synonyms = file.synonyms;

    if (std::error_code ignored; !fs::exists(ToPath(file.path), ignored))
        return file;
    if (file.type == ExportType::Mol) {
        const QString question = Sprintf("The file %s exists.\n Do you want to replace the existing file?", file.path);
        return Ask3({}, question, "&Yes", "&No", "&Cancel") == Choice::First ? std::optional(file) : std::nullopt;
    }
    const QString question = Sprintf("The file %s exists.\nYou can either OVERWRITE or APPEND it.", file.path);
    const Choice choice = Ask3({}, question, "&Overwrite", "&Append", "&Cancel");
    file.append = choice == Choice::Second;
    return choice == Choice::Cancel ? std::nullopt : std::optional(file);
}

/// What an appended export finds in the file. Text added to a file that marks itself as UTF-16 must be UTF-16 as
/// well, since the import reads the whole file so, and would find nothing in the bytes of code page 1252 after it.
struct OldContent {
    std::size_t size = 0;
    std::optional<QStringConverter::Encoding> wide;
};

/// What parts the old content from the first new record: a line end, so that the record does not continue the old
/// file's last line, and in a text file, which the export writes with an empty line after each record, an empty line
/// too, since some readers take the records to be parted by them.
std::string_view Separation(std::string_view text, ExportType type) {
    if (text.empty())
        return {};
    const bool endsLine = text.ends_with('\n');
    if (type != ExportType::Text)
        return endsLine ? "" : "\r\n";
    if (!endsLine)
        return "\r\n\r\n";
    const std::string_view lastLines = text.substr(0, text.size() - 1);
    return lastLines.ends_with('\n') || lastLines.ends_with("\n\r") || lastLines.empty() ? "" : "\r\n";
}

OldContent CopyOldContent(const fs::path& from, const fs::path& to, ExportType type) {
    const MappedFile old(from);
    const std::string_view text = old.Bytes();
    OldContent content{.size = text.size()};
    if (text.starts_with("\xFF\xFE"))
        content.wide = QStringConverter::Utf16LE;
    else if (text.starts_with("\xFE\xFF"))
        content.wide = QStringConverter::Utf16BE;
    try {
        AppendToFile(to, text);
        // Added in code page 1252, so a UTF-16 file gets only a line end, which is made wide with the new records.
        if (content.wide && !text.ends_with('\n'))
            AppendToFile(to, "\r\n");
        else if (!content.wide)
            AppendToFile(to, Separation(text, type));
    } catch (const Error& error) {
        // A full disk, a file that may grow no further and a failing disk are all told by the system's reason.
        throw Error("cannot append to {}: {}", from.string(), error.what());
    }
    return content;
}

/// Turns what was written after the old content into the old content's encoding.
void WidenAddedText(const fs::path& path, const OldContent& old) {
    const std::string bytes = ReadFile(path);
    const QByteArray added = QStringEncoder(*old.wide)(FromCp1252(std::string_view(bytes).substr(old.size)));
    std::error_code error;
    fs::resize_file(path, old.size, error);
    if (error)
        throw Error("cannot write {}: {}", path.string(), error.message());
    AppendToFile(path, std::string_view(added.constData(), static_cast<std::size_t>(added.size())));
}

/// A spectrum file holds a structure as SMILES, which a glycan drawing does not give.
bool LosesGlycan(const CSpectrum& spectrum) {
    const auto isSmiles = [](const QString& line) {
        return TaggedFieldIndex(line) == static_cast<int>(TaggedField::Smiles);
    };
    const SpectrumLocator& structure = spectrum->structureLocator;
    if (structure.recordNumber == 0 || structure.kind == storeCode::mainLibrary ||
        std::ranges::any_of(spectrum->taggedFields, isSmiles))
        return false;
    const auto molecule = ReadStructure(structure);
    return molecule && (*molecule)->IsGlycan();
}

/// Adds to `aside`. Nothing when the user cancels or, after a message, when that could not be written.
std::optional<ExportCounts> WriteSpectra(const CSearchEngine& engine, std::span<const SpectrumLocator> spectra,
                                         const ExportFile& file, const QString& aside) {
    constexpr int manySpectra = 100;
    const auto count = static_cast<int>(spectra.size());
    const std::unique_ptr<Progress> progress =
        count > manySpectra ? OpenProgress("Exporting spectra", 0, count) : nullptr;
    const bool withTexts = file.type != ExportType::Mol;
    ExportCounts counts;
    for (const SpectrumLocator& locator : spectra) {
        if (progress) {
            progress->StepIt();
            if (progress->IsCanceled())
                return std::nullopt;
        }
        // Of a reference spectrum only the first texts are exported in any case, and a molfile holds none.
        const bool whole = withTexts && !IsInReferenceLibrary(engine.Libraries(), locator);
        // A structure is read only when its store cannot give it to the file as it is.
        bool declined = false;
        auto spectrum = ReadSpectrum(
            engine, locator, {.molecule = false, .texts = withTexts, .forStoring = whole, .declined = &declined});
        if (!spectrum) {
            // One that the user chose not to export without its cut parts is not a failure.
            if (!declined)
                ++counts.unreadable;
            continue;
        }
        if (!file.synonyms)
            spectrum->MakeUnique().synonyms.clear();
        const bool cut =
            withTexts && !whole && (*spectrum)->taggedFields.size() + (*spectrum)->synonyms.size() > maxReferenceTexts;
        if (file.HoldsStructures()) {
            switch (ExportStructureAside(engine.Libraries(), *spectrum, aside, file.path, file.type)) {
                case StructureExport::Written:
                    ++counts.written;
                    counts.textsCut += cut ? 1 : 0;
                    break;
                case StructureExport::WithoutStructure: ++counts.withoutStructure; break;
                case StructureExport::Failed: return std::nullopt;
            }
        } else if (!ExportSpectrumAside(engine.Libraries(), *spectrum, withTexts, aside, file.path, file.type)) {
            return std::nullopt;
        } else {
            ++counts.written;
            counts.textsCut += cut ? 1 : 0;
            if (LosesGlycan(*spectrum))
                ++counts.glycans;
        }
        if (file.type == ExportType::Mol && counts.written > 0)
            break;
    }
    return counts;
}

/// Throws `Error`.
std::optional<ExportCounts> Export(const CSearchEngine& engine, std::span<const SpectrumLocator> spectra,
                                   const ExportFile& file) {
    AtomicFile output(ToPath(file.path));
    const OldContent old =
        file.append ? CopyOldContent(ToPath(file.path), output.TemporaryPath(), file.type) : OldContent();

    // The engine writes a molfile, rather than an SD record, only to a new file with that extension.
    const bool isMol = file.type == ExportType::Mol;
    const fs::path aside = isMol ? ToPath(engine.WorkFolder() + "tzarnms.mol") : output.TemporaryPath();
    if (isMol)
        WriteFileAtomically(aside, {});
    const auto counts = WriteSpectra(engine, spectra, file, FromPath(aside));
    if (!counts || counts->written == 0)
        return counts;
    if (isMol)
        output.Write(ReadFile(aside));
    if (old.wide)
        WidenAddedText(output.TemporaryPath(), old);
    output.Commit();
    return counts;
}

/// One message for what was left out, so that a large export tells it all in one place.
void ReportSkipped(const ExportCounts& counts, std::size_t selected) {
    QStringList reasons;
    if (counts.unreadable > 0)
        reasons += Sprintf("%d could not be read", counts.unreadable);
    if (counts.withoutStructure > 0)
        reasons += Sprintf("%d without a structure", counts.withoutStructure);
    QStringList report;
    if (!reasons.isEmpty())
        report += Sprintf("Exported %d of %d selected: %s.", counts.written, selected, reasons.join(", "));
    if (counts.textsCut > 0) {
        report += Sprintf(
            "A spectrum of a reference library is exported with its first %d fields and synonyms only: %d of those "
            "exported had more, which the file leaves out.",
            maxReferenceTexts, counts.textsCut);
    }
    if (!report.isEmpty())
        ShowMessage(report.join('\n'));
    if (counts.glycans > 0) {
        ShowMessage(
            Sprintf("This type of file cannot hold glycan structures: %d left out.\nExport to an SDFile to keep them.",
                    counts.glycans));
    }
}

}  // namespace

void ExportSpectra(SharedState& workbench, std::span<const SpectrumLocator> spectra) {
    const SharedState::Busy busy(workbench);
    const auto file =
        spectra.empty() ? std::nullopt : ChooseExportFile(workbench.MainWindow(), workbench.Options().spectrumExport);
    if (!file)
        return;
    if (file->type == ExportType::Mol && spectra.size() > 1)
        ShowMessage("Only first structure will be exported");
    try {
        if (const auto counts = Export(workbench.Engine(), spectra, *file))
            ReportSkipped(*counts, spectra.size());
    } catch (const Error& error) {
        ShowError(FromUtf8(error.what()));
    }
}

}  // namespace zarnms
