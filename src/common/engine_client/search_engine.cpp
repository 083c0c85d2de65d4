#include "common/engine_client/search_engine.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include "base/files.h"
#include "base/text.h"
#include "common/engine_client/compound_databases.h"
#include "common/engine_client/engine_request.h"
#include "engine/databases/structure_groups.h"
#include "engine/library/library_kind.h"
#include "platform/messages.h"
#include "platform/process_signals.h"
#include "platform/profile.h"
#include "platform/strings.h"

namespace zarnms {

namespace {

constexpr const char* mainSection = "MAIN";

QString WithSeparator(const QString& folder) {
    return folder.isEmpty() || folder.endsWith('/') ? folder : folder + '/';
}

void ClearTemporaryStructures() {
    constexpr EngineHitEntry stores[] = {{-1, storeCode::scratch, structureSource::none},
                                         {-1, storeCode::temporary, structureSource::none},
                                         {-2, storeCode::temporary, structureSource::none}};
    for (const EngineHitEntry& store : stores) {
        Request request;
        request.structureLocator = store;
        // A store that cannot be cleared only keeps structures that nothing names any longer.
        static_cast<void>(request.Run(EngineOp::ClearStructureStore));
    }
}

/// Empty unless the main library has everything that the substructure identification needs.
std::vector<SubstructureEntry> ReadSubstructureList(const CLibraryList& libraries) {
    constexpr std::string_view files[] = {"BINSUB", "FITS", "SUBINFO", "SUBSUM", "SUBTYPES.DAT", "SUBBIN.IN6"};
    const int main = libraries.FindMainLibrary();
    if (main < 0)
        return {};
    const auto find = [&](std::string_view name) { return FindIgnoringCase(ToPath(libraries[main].folder), name); };
    if (!std::ranges::all_of(files, [&](std::string_view name) { return find(name).has_value(); }))
        return {};

    std::vector<SubstructureEntry> entries;
    const std::string text = TryReadFile(*find("SUBINFO")).value_or("");
    for (const std::string_view bytes : Lines(text)) {
        const QString line = FromCp1252(bytes);
        entries.push_back({line.section(' ', 0, 0), line.section(' ', 1)});
    }
    return entries;
}

/// Says which folder to choose when `folder` is a library itself, as a user asked for the folder of the libraries may
/// well choose; empty otherwise.
QString LibraryItselfNote(const QString& folder) {
    const fs::path path = ToPath(QDir::cleanPath(folder));
    if (!FindIgnoringCase(path, engine::kindFileName))
        return {};
    return Sprintf("%s is a library itself; choose the folder that holds it, %s.", FromPath(path),
                   FromPath(path.parent_path()));
}

}  // namespace

CSearchEngine::CSearchEngine() : databases(std::make_unique<CompoundDatabases>()) {
    Request request;
    ready = request.Succeeds(EngineOp::Initialize);
}

CSearchEngine::~CSearchEngine() {
    if (!workFolder.isEmpty())
        QFile::remove(TemporaryFile());
    if (!ready)
        return;
    // The program is ending: nobody could act on a failure of these.
    Request endNames;
    endNames.hitLimit = -1;
    static_cast<void>(endNames.Run(EngineOp::NamesFrom));
    ClearTemporaryStructures();
    static_cast<void>(Request().Run(EngineOp::Shutdown));
}

bool CSearchEngine::Startup(const QString& programFolder, const QString& workFolderPath, const Profile& profile,
                            const FolderQuestion& askForFolder) {
    workFolder = WithSeparator(workFolderPath);
    libraryFolder = WithSeparator(profile.GetString(mainSection, libraryFolderKey));
    if (libraryFolder.isEmpty())
        libraryFolder = WithSeparator(programFolder);
    if (!FindLibraries(askForFolder) || !OpenLibraries())
        return false;
    ClearTemporaryStructures();

    substructures = ReadSubstructureList(libraries);
    groupWeights.defaults = engine::GetWeights(ToPath(libraryFolder) / engine::groupWeightsFile);
    groupWeights.current = groupWeights.defaults;
    *databases = CompoundDatabases::Open(libraries);
    otherDatabases.OpenOtherDatabases(libraryFolder);
    companions = CompanionPrograms::Find(WithSeparator(programFolder), workFolder);

    SetExtendedOptions(false);
    LoadSearchSettings(profile);
    return true;
}

bool CSearchEngine::FindLibraries(const FolderQuestion& askForFolder) {
    while (!libraries.LoadLibraryInfo(workFolder, libraryFolder, unusableLibraries)) {
        // A folder whose libraries are all damaged, or a library chosen in place of the folder that holds it, would
        // otherwise seem to hold none, and the user would not learn what to mend.
        QString text = MessageText(Message::LibrariesNotFound);
        if (const QString unusable = DescribeUnusableLibraries(); !unusable.isEmpty())
            text += "\n\n" + unusable;
        if (const QString note = LibraryItselfNote(libraryFolder); !note.isEmpty())
            text += "\n\n" + note;
        unusableLibraries.clear();
        ShowMessageText(Message::LibrariesNotFound, text);
        // A program asked to end meanwhile, as by a signal, ends without asking for the folder or telling that none was
        // chosen: it did not fail.
        if (IsTerminationRequested())
            return false;
        const auto chosen =
            askForFolder ? askForFolder("Select ZARN MS Database Directory", libraryFolder) : std::nullopt;
        if (!chosen) {
            if (!IsTerminationRequested())
                ShowMessageById(Message::BaseDirectoryUndefined);
            return false;
        }
        libraryFolder = WithSeparator(*chosen);
    }
    return true;
}

bool CSearchEngine::OpenLibraries() {
    Request request;
    LibraryOpeningTexts texts;
    libraries.MakeSelectionAll(request.selection, workFolder, libraryFolder, texts);
    const bool opened = request.Succeeds(EngineOp::OpenLibraries);
    const LibrarySelectionBlock answer = request.selection;
    // Which libraries did not open is told by their status, which `UnusableLibraries` gives.
    static_cast<void>(request.Run(EngineOp::FinishOpenLibraries));
    if (!opened) {
        ShowMessageById(Message::CannotOpenLibraries);
        return false;
    }
    for (int index = 0; index < libraries.Count(); ++index) {
        libraries[index].flags = 0;
        libraries[index].Set(LibraryFlag::Evaluation, answer.kinds[index] == selectionKind::evaluationStatus);
        if (answer.kinds[index] == selectionKind::tandemStatus)
            libraries.CheckTandemTree(index);
    }
    ReadLibraryFlags();
    ReadLibraryIdentities();
    libraries.ReadSubLibraryLists();
    return true;
}

void CSearchEngine::ReadLibraryIdentities() {
    constexpr int halfBits = 32;
    std::vector<std::int32_t> halves(2 * static_cast<std::size_t>(libraries.Count()));
    Request request;
    request.numbers = halves.data();
    const bool known = request.Succeeds(EngineOp::LibraryIdentities);
    for (int index = 0; index < libraries.Count(); ++index) {
        const std::size_t low = 2 * static_cast<std::size_t>(index);
        const std::uint64_t identity = static_cast<std::uint32_t>(halves[low]) |
                                       std::uint64_t{static_cast<std::uint32_t>(halves[low + 1])} << halfBits;
        libraries[index].identity = known ? static_cast<std::int64_t>(identity) : 0;
    }
}

void CSearchEngine::ReadLibraryFlags() {
    const auto mark = [&](LibraryFlag flag, EngineIndexKind kind, EngineOp question = EngineOp::IndexStatus) {
        for (const int index : LibrariesWithIndex(libraries, kind, question))
            libraries[index].Set(flag);
    };
    mark(LibraryFlag::RegistryIndex, EngineIndexKind::RegistryNumber);
    mark(LibraryFlag::ExactMassIndex, EngineIndexKind::ExactMass);
    mark(LibraryFlag::PrecursorIndex, EngineIndexKind::PrecursorMz);
    mark(LibraryFlag::RegistryCompoundIndex, EngineIndexKind::Writable, EngineOp::IndexStatusExtra);
    mark(LibraryFlag::ExtraIndex, EngineIndexKind::ReplicateLists);
    mark(LibraryFlag::TandemSpectra, EngineIndexKind::TandemSpectra);
    mark(LibraryFlag::EiSpectra, EngineIndexKind::EiSpectra);
    for (const int index : LibrariesWithIndex(libraries, EngineIndexKind::Writable)) {
        LibraryEntry& library = libraries[index];
        library.Set(LibraryFlag::Writable,
                    library.kind == LibraryKind::User && !library.Has(LibraryFlag::MayHoldTandemTree));
    }
}

std::optional<QStringList> CSearchEngine::UpdateLibraryList() {
    CLibraryList installed;
    QStringList damaged;
    // A folder that holds no library adds none.
    const bool found = installed.LoadLibraryInfo(workFolder, libraryFolder, damaged);
    // A library made since start-up that cannot be used would otherwise seem not to be there at all.
    unusableLibraries = damaged;
    librariesForNextStart.clear();
    if (!found)
        return QStringList();
    QStringList added;
    for (const LibraryEntry& library : installed.Entries()) {
        if (libraries.FindByName(library.name) >= 0)
            continue;
        if (library.kind != LibraryKind::User)
            librariesForNextStart += library.name;
        else if (libraries.Add(library.folder, library.name, library.kind))
            added += library.name;
    }
    if (!added.isEmpty() && !OpenLibraries())
        return std::nullopt;
    if (listener != nullptr) {
        for (const QString& name : added)
            listener->OnLibraryAdded(name);
    }
    return added;
}

void CSearchEngine::LoadSearchSettings(const Profile& profile) {
    settings.LoadFromProfile(profile);
    // A configuration saved while the extended options were offered may hold choices that the options sheet now
    // hides, and that would narrow every structure search without the user seeing why.
    if (!extendedOptions)
        settings.search.KeepHiddenStructureChoices();
    if (!HasStructureKeyDerivatives())
        settings.structureKey.derivative = false;
    CLibraryList saved;
    saved.LoadFromProfile(profile);
    lostLibraries = libraries.CopySearchOrder(saved);
}

void CSearchEngine::SaveSearchSettings(Profile& profile) const {
    profile.SetString(mainSection, libraryFolderKey, libraryFolder);
    libraries.SaveToProfile(profile);
    settings.SaveToProfile(profile);
}

void CSearchEngine::SetExtendedOptions(bool on) {
    extendedOptions = on;
    if (!on)
        settings.search.KeepHiddenStructureChoices();
}

QString CSearchEngine::DescribeUnusableLibraries() const {
    if (unusableLibraries.isEmpty())
        return {};
    // Finding the libraries wrote down why; only their names are left when that file cannot be read.
    const auto warnings = TryReadFile(ToPath(workFolder) / CLibraryList::warningsFileName);
    return warnings ? FromOutsideText(*warnings).trimmed() : unusableLibraries.join('\n');
}

bool CSearchEngine::HasRetentionIndexDatabase() const {
    return databases->retention.has_value();
}

bool CSearchEngine::HasStructureKeyDatabase() const {
    return databases->keys.has_value();
}

bool CSearchEngine::HasStructureKeyDerivatives() const {
    return databases->keysWithDerivatives.has_value();
}

}  // namespace zarnms
