#include "app/session.h"

#include <QAction>

#include <array>
#include <exception>

#include "app/application.h"
#include "base/binary_stream.h"
#include "base/error.h"
#include "base/files.h"
#include "base/hash.h"
#include "common/engine_client/spectrum_access.h"
#include "common/engine_client/structure_files.h"
#include "common/engine_client/unread_records.h"
#include "display/compare/compare_document.h"
#include "engine/library/read_batch.h"
#include "platform/messages.h"
#include "search/library/library_search_document.h"
#include "search/model/hit_list_file.h"
#include "search/other/other_search_document.h"
#include "shell/commands/command.h"
#include "shell/commands/command_table.h"
#include "shell/idle.h"

namespace zarnms {
namespace {

constexpr std::int32_t sessionMagic = 0x2226;
constexpr const char* sessionName = "ZARNMS.SPL";
constexpr const char* structureStoreName = "ustruc32.dbt";
constexpr const char* structureCopyName = "$zarnms$.sdf";
constexpr const char* pendingCopyName = "$zarnms$.new";

std::vector<CSpectrum> ReadableSpecList(CZarnmsApp& app, bool quiet) {
    constexpr UnreadRecords::Subject notKept{
        "1 spectrum of the Spec List could not be read, and is not kept for the next run:",
        "%d spectra of the Spec List could not be read, and are not kept for the next run:"};
    std::vector<CSpectrum> spectra;
    UnreadRecords unread;
    {
        // Each read on its own would lock and check its library again, for each of thousands of rows. The batch ends
        // before the message, whose box lets other work through.
        const engine::ReadBatch batch;
        for (int row = 0; row < app.SpecList()->GetCount(); ++row) {
            if (auto spectrum = ReadSpectrum(app.Engine(), app.SpecList()->GetAt(row).locator,
                                             {.molecule = false, .unread = &unread}))
                spectra.push_back(std::move(*spectrum));
        }
    }
    if (!quiet)
        unread.Tell(notKept);
    return spectra;
}

std::string EncodeSession(CZarnmsApp& app, bool quiet) {
    const bool keepSpecList = !app.Document<CSeekerUU_Doc>().Layout().specList.clearHistory;
    BinaryWriter stream;
    stream.WriteInt(sessionMagic);
    stream.WriteList(keepSpecList ? ReadableSpecList(app, quiet) : std::vector<CSpectrum>(),
                     [](BinaryWriter& writer, const CSpectrum& spectrum) { spectrum->Write(writer); });
    app.Document<CCompareDoc>().WriteSession(stream);
    return stream.Bytes();
}

/// Follows the records and ties them to what gives their locators a meaning. The profile's library list would not do:
/// the program may end between saving the one and the other.
struct Seal {
    std::size_t recordsSize = 0;
    CLibraryList libraries;
    std::uint64_t structuresHash = 0;
};

std::string Sealed(std::string_view records, const CLibraryList& libraries, std::string_view structures) {
    BinaryWriter stream;
    stream.WriteBytes(records);
    WriteLibraryEntries(stream, libraries.Entries());
    stream.Write<std::uint64_t>(StableHash(structures));
    stream.Write<std::uint64_t>(records.size());
    stream.Write<std::uint64_t>(StableHash(stream.Bytes()));
    return stream.Bytes();
}

/// Nothing unless the session is as it was written.
std::optional<Seal> ReadSeal(std::string_view session) {
    constexpr std::size_t numberSize = sizeof(std::uint64_t);
    if (session.size() < 2 * numberSize)
        return std::nullopt;
    BinaryReader end(session.substr(session.size() - 2 * numberSize));
    const auto recordsSize = end.Read<std::uint64_t>();
    if (end.Read<std::uint64_t>() != StableHash(session.substr(0, session.size() - numberSize)))
        return std::nullopt;
    BinaryReader stream(session);
    stream.ReadBytes(recordsSize);
    return Seal{recordsSize, CLibraryList(ReadLibraryEntries(stream)), stream.Read<std::uint64_t>()};
}

bool IsCopyOf(const Seal& seal, const fs::path& copy) {
    const auto structures = TryReadFile(copy);
    return structures && StableHash(*structures) == seal.structuresHash;
}

/// The copy of the structures takes the old one's place once its session has been written.
void AdoptPendingCopy(const fs::path& folder) {
    std::error_code failure;
    fs::rename(folder / pendingCopyName, folder / structureCopyName, failure);
    if (failure)
        throw Error("cannot write {}: {}", (folder / structureCopyName).string(), failure.message());
}

void ReadRecords(CZarnmsApp& app, BinaryReader& stream, const CLibraryList& savedWith) {
    CSearchEngine& engine = app.Engine();
    const auto copy = OpenedStructureFile::Open(engine.WorkFolder() + structureCopyName);
    const OpenedStructureFile* structures = copy ? &*copy : nullptr;

    std::vector<CSpectrum> spectra;
    {
        // A Spec List of thousands of library spectra would otherwise lock and check its libraries for each of them.
        const engine::ReadBatch batch;
        for (int left = stream.ReadInt(); left > 0; --left) {
            CSpectrum spectrum(CSpectrumData::Read(stream));
            if (!stream.Ok())
                break;
            RegisterSpectrum(engine, spectrum, structures, savedWith, HeldSource::SpecList);
            spectra.push_back(std::move(spectrum));
        }
    }
    app.SpecList().Restore(spectra);
    app.Document<CCompareDoc>().ReadSession(stream, structures, savedWith);
}

/// The next save replaces the session, and with it what could not be read back. Says where it has gone.
QString SetAside(const fs::path& session) {
    const fs::path aside = fs::path(session) += ".damaged";
    std::error_code failure;
    fs::rename(session, aside, failure);
    if (failure)
        return Sprintf("\nNo copy of it could be kept: %s", failure.message());
    return Sprintf("\nIt is kept as %s.", FromPath(aside.filename()));
}

/// Says what was damaged.
QStringList ReadSession(CZarnmsApp& app, const fs::path& folder, std::string_view session) {
    const auto seal = ReadSeal(session);
    if (seal && IsCopyOf(*seal, folder / pendingCopyName))
        AdoptPendingCopy(folder);

    BinaryReader stream(seal ? session.substr(0, seal->recordsSize) : session);
    CLibraryList inProfile;
    inProfile.LoadFromProfile(app.UserProfile());
    if (stream.ReadInt() == sessionMagic)
        ReadRecords(app, stream, seal ? seal->libraries : inProfile);
    else
        stream.Fail();

    if (!stream.Ok() || stream.Remaining() > 0)
        return {MessageText(Message::InvalidSpecListFile) + SetAside(folder / sessionName)};
    if (seal && !IsCopyOf(*seal, folder / structureCopyName))
        return {Sprintf("%s is damaged; imported spectra may have lost their structures.",
                        FromPath(folder / structureCopyName))};
    return {};
}

/// The windows that keep a search history.
std::array<HitListDocument*, 2> WindowsWithHistory(const CZarnmsApp& app) {
    return {&app.Document<CSeekerUU_Doc>(), &app.Document<CSeekerETC_Doc>()};
}

void WriteSessionFile(CZarnmsApp& app, bool quiet) {
    // The records name their structures by position in the copy, so each session's copy must outlive it.
    const fs::path folder = ToPath(app.Engine().WorkFolder());
    const std::string records = EncodeSession(app, quiet);
    const std::string structures = TryReadFile(folder / structureStoreName).value_or("");
    AtomicFile session(folder / sessionName);
    session.Write(Sealed(records, app.Engine().Libraries(), structures));
    WriteFileAtomically(folder / pendingCopyName, structures);
    session.Commit();
    AdoptPendingCopy(folder);
}

}  // namespace

void SaveSession(CZarnmsApp& app) {
    // A history that cannot be saved must not cost the session too.
    std::exception_ptr failure;
    for (HitListDocument* window : WindowsWithHistory(app)) {
        try {
            window->SaveHistory();
        } catch (const Error&) {
            failure = std::current_exception();
        }
    }
    WriteSessionFile(app, false);
    if (failure)
        std::rethrow_exception(failure);
}

QuietKeeper::QuietKeeper(CZarnmsApp& app) : app(app) {
    timer.setSingleShot(true);
    timer.callOnTimeout([this] { Write(); });
}

void QuietKeeper::Schedule() {
    // Not restarted: changes that keep coming are still written once a pause.
    if (!timer.isActive())
        timer.start(pause);
}

void QuietKeeper::Write() {
    if (!IsIdle(app)) {
        timer.start(retryInterval);
        return;
    }
    try {
        WriteNow();
    } catch (const Error&) {
        Failed();
    }
}

void SessionKeeper::Watch() {
    const auto changed = [this] { Schedule(); };
    QObject::connect(&app.SpecList(), &SharedSpecList::Inserted, &timer, changed);
    QObject::connect(&app.SpecList(), &SharedSpecList::Removed, &timer, changed);
    QObject::connect(&app.SpecList(), &SharedSpecList::Changed, &timer, changed);
    QObject::connect(&app.Document<CCompareDoc>(), &CCompareDoc::ListChanged, &timer, changed);
}

void SessionKeeper::Stop() {
    QObject::disconnect(&app.SpecList(), nullptr, &timer, nullptr);
    QObject::disconnect(&app.Document<CCompareDoc>(), nullptr, &timer, nullptr);
    timer.stop();
}

void SessionKeeper::WriteNow() {
    WriteSessionFile(app, true);
}

void ProfileKeeper::Watch() {
    // What the profile holds now is what the start read, or has just written.
    written = app.UserProfile().ToText();
    // Connected after the command table, so each command has run, dialog and all, when this hears of it.
    for (const CommandInfo& info : AllCommands())
        QObject::connect(app.Table().Action(info.command), &QAction::triggered, &timer, [this] { Schedule(); });
}

void ProfileKeeper::Stop() {
    for (const CommandInfo& info : AllCommands())
        QObject::disconnect(app.Table().Action(info.command), nullptr, &timer, nullptr);
    timer.stop();
}

void ProfileKeeper::WriteNow() {
    app.StoreSettings();
    std::string text = app.UserProfile().ToText();
    if (text == written)
        return;
    app.UserProfile().Save(app.ProfilePath());
    written = std::move(text);
}

void ProfileKeeper::Failed() {
    // The next command writes, even one that brings the settings back to what was written last.
    written.clear();
}

void RestoreSession(CZarnmsApp& app) {
    const fs::path folder = ToPath(app.Engine().WorkFolder());
    const fs::path path = folder / sessionName;
    std::optional<std::string> session;
    QStringList damages;
    std::error_code absent;
    if (fs::exists(path, absent)) {
        try {
            session = ReadFile(path);
        } catch (const Error& error) {
            damages += FromUtf8(error.what()) + SetAside(path);
        }
    }
    if (session)
        damages += ReadSession(app, folder, *session);
    for (const HitListDocument* window : WindowsWithHistory(app)) {
        if (const QString& path = window->History().DamagedFile(); !path.isEmpty())
            damages += MessageText(Message::CannotReadHistory, path);
    }
    if (!app.IsAutomated())
        std::ranges::for_each(damages, ShowError);
}

void CleanUpHitListFiles(CZarnmsApp& app) {
    QStringList kept;
    for (const HitListDocument* window : WindowsWithHistory(app))
        kept += window->History().FileNames();
    DeleteHitListFiles(app.Engine().WorkFolder(), kept);
}

}  // namespace zarnms
