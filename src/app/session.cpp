#include "app/session.h"

#include "app/application.h"
#include "base/binary_stream.h"
#include "base/error.h"
#include "base/files.h"
#include "common/engine/spectrum_access.h"
#include "common/engine/structure_files.h"
#include "display/compare/compare_document.h"
#include "platform/messages.h"
#include "search/library/library_search_document.h"
#include "search/model/hit_list_file.h"

namespace zarnms {
namespace {

constexpr std::int32_t sessionMagic = 0x2226;
constexpr const char* sessionName = "ZARNMS.SPL";
constexpr const char* structureStoreName = "ustruc32.dbt";
constexpr const char* structureCopyName = "$zarnms$.sdf";
constexpr WindowId windowsWithHistory[] = {WindowId::LibrarySearch, WindowId::OtherSearch};

std::vector<CSpectrum> ReadableSpecList(CZarnmsApp& app) {
    std::vector<CSpectrum> spectra;
    for (int row = 0; row < app.specList->GetCount(); ++row) {
        if (auto spectrum = ReadSpectrum(app.Engine(), app.specList->GetAt(row).locator, {.molecule = false}))
            spectra.push_back(std::move(*spectrum));
    }
    return spectra;
}

std::string EncodeSession(CZarnmsApp& app) {
    const bool keepSpecList = !app.Document<CSeekerUU_Doc>(WindowId::LibrarySearch).Layout().specList.clearHistory;
    BinaryWriter stream;
    stream.WriteInt(sessionMagic);
    stream.WriteList(keepSpecList ? ReadableSpecList(app) : std::vector<CSpectrum>(),
                     [](BinaryWriter& writer, const CSpectrum& spectrum) { spectrum->Write(writer); });
    app.Document<CCompareDoc>(WindowId::Compare).WriteSession(stream);
    return stream.Bytes();
}

}  // namespace

void SaveSession(CZarnmsApp& app) {
    for (const WindowId window : windowsWithHistory)
        app.Document<HitListDocument>(window).SaveHistory();

    // The records name their structures by position in the copy, so both are written before either is replaced.
    const fs::path folder = ToPath(app.Engine().WorkFolder());
    AtomicFile session(folder / sessionName);
    AtomicFile structures(folder / structureCopyName);
    session.Write(EncodeSession(app));
    structures.Write(TryReadFile(folder / structureStoreName).value_or(""));
    structures.Commit();
    session.Commit();
}

void RestoreSession(CZarnmsApp& app) {
    CSearchEngine& engine = app.Engine();
    const auto bytes = TryReadFile(ToPath(engine.WorkFolder()) / sessionName);
    if (!bytes)
        return;
    BinaryReader stream(*bytes);
    if (stream.ReadInt() != sessionMagic) {
        if (!app.automation)
            ShowMessageById(Message::InvalidSpecListFile);
        return;
    }

    CLibraryList savedWith;
    savedWith.LoadFromProfile(app.profile);
    const auto copy = OpenedStructureFile::Open(engine.WorkFolder() + structureCopyName);
    const OpenedStructureFile* structures = copy ? &*copy : nullptr;

    std::vector<CSpectrum> spectra;
    for (int left = stream.ReadInt(); left > 0; --left) {
        CSpectrum spectrum(CSpectrumData::Read(stream));
        if (!stream.Ok())
            break;
        RegisterSpectrum(engine, spectrum, structures, savedWith, HeldSource::SpecList);
        spectra.push_back(std::move(spectrum));
    }
    app.specList.Restore(spectra);
    app.Document<CCompareDoc>(WindowId::Compare).ReadSession(stream, structures, savedWith);
}

void CleanUpHitListFiles(CZarnmsApp& app) {
    QStringList kept;
    for (const WindowId window : windowsWithHistory)
        kept += app.Document<HitListDocument>(window).History().FileNames();
    DeleteHitListFiles(app.Engine().WorkFolder(), kept);
}

}  // namespace zarnms
