#include "app/session.h"

#include <QAction>

#include <array>
#include <exception>
#include <memory>
#include <span>
#include <system_error>
#include <vector>

#include "app/application.h"
#include "base/binary_stream.h"
#include "base/error.h"
#include "base/files.h"
#include "base/hash.h"
#include "common/engine_client/spectrum_access.h"
#include "common/engine_client/structure_files.h"
#include "common/engine_client/unread_records.h"
#include "common/libraries/replaced_libraries.h"
#include "display/compare/compare_document.h"
#include "engine/library/read_batch.h"
#include "platform/messages.h"
#include "search/library/library_search_document.h"
#include "search/model/hit_list_file.h"
#include "search/model/search_history.h"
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

/// The identity of a spectrum and the kind of its locator, both of which its record holds.
std::uint64_t RecordKey(const SpectrumLocator& locator) {
    constexpr int kindShift = 40;
    return locator.Identity() | std::uint64_t{locator.kind} << kindShift;
}

/// The records of the session file, in pieces that it shares with the records kept.
struct SessionRecordsPieces {
    std::vector<SessionRecords::Shared> pieces;
    std::size_t size = 0;

    void Add(SessionRecords::Shared piece) {
        size += piece->size();
        pieces.push_back(std::move(piece));
    }
    void Add(std::string piece) { Add(std::make_shared<const std::string>(std::move(piece))); }
};

/// Adds the count and the records of the Spec List's spectra that can be read, those that `kept` has without reading
/// them again.
void EncodeSpecList(CZarnmsApp& app, bool quiet, SessionRecords& kept, SessionRecordsPieces& records) {
    constexpr UnreadRecords::Subject notKept{
        "1 spectrum of the Spec List could not be read, and is not kept for the next run:",
        "%d spectra of the Spec List could not be read, and are not kept for the next run:"};
    const CSpecList& list = *app.SpecList();
    std::vector<SessionRecords::Shared> spectra;
    spectra.reserve(static_cast<std::size_t>(list.GetCount()));
    kept.Begin();
    UnreadRecords unread;
    {
        // Each read on its own would lock and check its library again, for each of thousands of rows. The batch ends
        // before the message, whose box lets other work through.
        const engine::ReadBatch batch;
        for (int row = 0; row < list.GetCount(); ++row) {
            const SpectrumLocator& locator = list.GetAt(row).locator;
            const std::uint64_t key = RecordKey(locator);
            SessionRecords::Shared record = kept.Use(key);
            if (!record) {
                const auto spectrum = ReadSpectrum(app.Engine(), locator, {.molecule = false, .unread = &unread});
                if (!spectrum)
                    continue;
                BinaryWriter writer;
                (*spectrum)->Write(writer);
                record = kept.Keep(key, writer.Bytes());
            }
            spectra.push_back(std::move(record));
        }
    }
    kept.End();
    BinaryWriter count;
    count.WriteCount(spectra.size());
    records.Add(count.Bytes());
    for (SessionRecords::Shared& spectrum : spectra)
        records.Add(std::move(spectrum));
    if (!quiet)
        unread.Tell(notKept);
}

std::string LibrariesAsWritten(const CLibraryList& libraries) {
    BinaryWriter stream;
    WriteLibraryEntries(stream, libraries.Entries());
    return stream.Bytes();
}

std::string IdentitiesAsWritten(const CLibraryList& libraries) {
    BinaryWriter stream;
    WriteLibraryIdentities(stream, libraries.Entries());
    return stream.Bytes();
}

/// What the records kept are valid for: a library deleted and made anew under its name gives its numbers to other
/// spectra.
std::string LibrariesKept(const CLibraryList& libraries) {
    return LibrariesAsWritten(libraries) + IdentitiesAsWritten(libraries);
}

/// The entries of the session that name spectra of a library made anew since it was saved.
struct ReplacedInSession {
    static constexpr ReplacedLibraries::Subject specList{
        "1 spectrum of the Spec List from library \"%s\"", "%d spectra of the Spec List from library \"%s\"",
        "the session was saved",
        "\nThe spectra are kept as they were saved, as spectra of the program's own and no longer the library's."};
    static constexpr ReplacedLibraries::Subject compared{"1 spectrum of the Compare window from library \"%s\"",
                                                         "%d spectra of the Compare window from library \"%s\"",
                                                         specList.since, specList.kept};

    ReplacedLibraries inSpecList;
    ReplacedLibraries inCompare;

    QString Describe() const { return ReplacedLibraries::Describe({{specList, &inSpecList}, {compared, &inCompare}}); }
};

/// What the session file is to hold, gathered where the documents live, to be written anywhere.
struct SessionContent {
    fs::path folder;
    SessionRecordsPieces records;
    /// As `WriteLibraryEntries` writes them.
    std::string libraries;
    /// As `WriteLibraryIdentities` writes them.
    std::string identities;
    std::string structures;
};

SessionContent GatherSession(CZarnmsApp& app, bool quiet, SessionRecords& kept) {
    SessionContent content{.folder = ToPath(app.Engine().WorkFolder()),
                           .libraries = LibrariesAsWritten(app.Engine().Libraries()),
                           .identities = IdentitiesAsWritten(app.Engine().Libraries())};
    kept.MatchLibraries(content.libraries + content.identities);
    BinaryWriter start;
    start.WriteInt(sessionMagic);
    content.records.Add(start.Bytes());
    if (!app.Document<CSeekerUU_Doc>().Layout().specList.clearHistory) {
        EncodeSpecList(app, quiet, kept, content.records);
    } else {
        BinaryWriter empty;
        empty.WriteCount(0);
        content.records.Add(empty.Bytes());
        kept.Forget();
    }
    BinaryWriter compared;
    app.Document<CCompareDoc>().WriteSession(compared);
    content.records.Add(compared.Bytes());
    // The records name their structures by position in the copy, so each session's copy must outlive it.
    content.structures = TryReadFile(content.folder / structureStoreName).value_or("");
    return content;
}

/// Follows the records and ties them to what gives their locators a meaning. The profile's library list would not do:
/// the program may end between saving the one and the other.
struct Seal {
    std::size_t recordsSize = 0;
    CLibraryList libraries;
    std::uint64_t structuresHash = 0;
};

/// The records, and what follows them.
void WriteSealed(AtomicFile& file, const SessionContent& content) {
    std::uint64_t hash = stableHashStart;
    for (const SessionRecords::Shared& piece : content.records.pieces) {
        file.Write(*piece);
        hash = StableHash(*piece, hash);
    }
    BinaryWriter seal;
    seal.WriteBytes(content.libraries);
    seal.Write<std::uint64_t>(StableHash(content.structures));
    // Where a reader before them stopped.
    seal.WriteBytes(content.identities);
    seal.Write<std::uint64_t>(content.records.size);
    seal.Write<std::uint64_t>(StableHash(seal.Bytes(), hash));
    file.Write(seal.Bytes());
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
    BinaryReader stream(session.substr(0, session.size() - 2 * numberSize));
    stream.ReadBytes(recordsSize);
    std::vector<LibraryEntry> libraries = ReadLibraryEntries(stream);
    const auto structuresHash = stream.Read<std::uint64_t>();
    ReadLibraryIdentities(stream, libraries);
    return Seal{recordsSize, CLibraryList(std::move(libraries)), structuresHash};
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

/// `kept` takes the records of the library spectra as they read now, as the next save would write them: reading a Spec
/// List of hundreds of thousands of them again would hold up the first change of the run.
void ReadRecords(CZarnmsApp& app, BinaryReader& stream, const CLibraryList& savedWith, SessionRecords* kept,
                 ReplacedInSession& replaced) {
    CSearchEngine& engine = app.Engine();
    if (kept != nullptr)
        kept->MatchLibraries(LibrariesKept(engine.Libraries()));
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
            RegisterSpectrum(engine, spectrum, structures, savedWith, HeldSource::SpecList, &replaced.inSpecList);
            if (kept != nullptr && !spectrum->locator.IsHeld()) {
                BinaryWriter record;
                spectrum->Write(record);
                kept->Keep(RecordKey(spectrum->locator), record.Bytes());
            }
            spectra.push_back(std::move(spectrum));
        }
    }
    app.SpecList().Restore(spectra);
    app.Document<CCompareDoc>().ReadSession(stream, structures, savedWith, &replaced.inCompare);
}

/// The next save replaces the file, and with it what could not be read back. Says where it has gone.
QString SetAside(const fs::path& damaged) {
    try {
        return Sprintf("\nIt is kept as %s.", FromPath(KeepDamaged(damaged).filename()));
    } catch (const Error& error) {
        return Sprintf("\nNo copy of it could be kept: %s", FromUtf8(error.what()));
    }
}

/// Says what was damaged.
QStringList ReadSession(CZarnmsApp& app, const fs::path& folder, std::string_view session, SessionRecords* kept,
                        ReplacedInSession& replaced) {
    const auto seal = ReadSeal(session);
    if (seal && IsCopyOf(*seal, folder / pendingCopyName))
        AdoptPendingCopy(folder);

    BinaryReader stream(seal ? session.substr(0, seal->recordsSize) : session);
    CLibraryList inProfile;
    inProfile.LoadFromProfile(app.UserProfile());
    if (stream.ReadInt() == sessionMagic)
        ReadRecords(app, stream, seal ? seal->libraries : inProfile, kept, replaced);
    else
        stream.Fail();

    if (!stream.Ok() || stream.Remaining() > 0)
        return {MessageText(Message::InvalidSpecListFile) + SetAside(folder / sessionName) +
                "\nThe Spec List and the Compare window hold what could be read of it; add the other spectra again "
                "from their libraries or files."};
    if (seal && !IsCopyOf(*seal, folder / structureCopyName)) {
        // The next save writes the copy anew from the structures that were read, and would take what the user may still
        // rescue from it by hand.
        std::error_code absent;
        const QString aside =
            fs::exists(folder / structureCopyName, absent) ? SetAside(folder / structureCopyName) : QString();
        return {
            Sprintf("%s is damaged; imported spectra may have lost their structures.%s\nImport them again from "
                    "their files to have the structures back.",
                    FromPath(folder / structureCopyName), aside)};
    }
    return {};
}

/// What a damaged history's message adds: nothing of the searches that it no longer names is lost.
QString KeptHitLists(const CSearchHistory& history) {
    const int recovered = history.RecoveredCount();
    if (recovered == 0)
        return "\nThe hit lists of the work folder are kept.";
    return Sprintf(
        "\nThe hit lists of the work folder are kept, and %d %s that it no longer named %s listed in the "
        "history again.",
        recovered, recovered == 1 ? "search" : "searches", recovered == 1 ? "is" : "are");
}

/// Writes a history recovered from its damaged file at once, lest a program killed before its next search or its
/// close recover it again; what the message adds when it cannot, which the close then tells again.
QString WrittenAgain(HitListDocument& window) {
    try {
        window.WriteHistoryNow();
    } catch (const UnsyncedSave&) {
        // It is in place; a power cut may bring back the damaged file, which the next start reads as this one did.
    } catch (const Error& error) {
        return Sprintf(
            "\nThe history cannot be written again, so the next start finds it as this one did until a search or the "
            "close writes it:\n%s",
            FromUtf8(error.what()));
    }
    return {};
}

/// The windows that keep a search history.
std::array<HitListDocument*, 2> WindowsWithHistory(const CZarnmsApp& app) {
    return {&app.Document<CSeekerUU_Doc>(), &app.Document<CSeekerETC_Doc>()};
}

/// Touches nothing but the files, so that it may run on a thread of its own.
void WriteSessionFile(const SessionContent& content) {
    AtomicFile session(content.folder / sessionName);
    WriteSealed(session, content);
    try {
        WriteFileAtomically(content.folder / pendingCopyName, content.structures);
    } catch (const UnsyncedSave&) {
        // The copy is in place, and the sync of the same folder after the session's rename keeps both.
    }
    try {
        session.Commit();
    } catch (const UnsyncedSave&) {
        // The session is in place all the same, and names its structures by position in the copy: left waiting, that
        // would be replaced by the next save's before the next session is in place.
        AdoptPendingCopy(content.folder);
        throw;
    }
    AdoptPendingCopy(content.folder);
}

/// The texts of the `Error`s, a line each.
std::string TextsOf(std::span<const std::exception_ptr> failures) {
    std::string texts;
    for (const std::exception_ptr& failure : failures) {
        try {
            std::rethrow_exception(failure);
        } catch (const Error& error) {
            texts += (texts.empty() ? "" : "\n") + std::string(error.what());
        }
    }
    return texts;
}

/// The failures, when every one is an `UnsyncedSave`; else none.
std::vector<UnsyncedSave> AllUnsynced(std::span<const std::exception_ptr> failures) {
    std::vector<UnsyncedSave> unsynced;
    for (const std::exception_ptr& failure : failures) {
        try {
            std::rethrow_exception(failure);
        } catch (const UnsyncedSave& save) {
            unsynced.push_back(save);
        } catch (const Error&) {
            return {};
        }
    }
    return unsynced;
}

}  // namespace

void SessionRecords::Forget() {
    records.clear();
}

void SessionRecords::Forget(std::uint64_t spectrum) {
    records.erase(spectrum);
}

void SessionRecords::MatchLibraries(const std::string& libraries) {
    if (libraries != librariesKept)
        Forget();
    librariesKept = libraries;
}

SessionRecords::Shared SessionRecords::Use(std::uint64_t spectrum) {
    const auto found = records.find(spectrum);
    if (found == records.end())
        return nullptr;
    found->second.session = session;
    return found->second.bytes;
}

SessionRecords::Shared SessionRecords::Keep(std::uint64_t spectrum, std::string record) {
    Record& kept = records[spectrum];
    kept = {std::make_shared<const std::string>(std::move(record)), session};
    return kept.bytes;
}

void SessionRecords::End() {
    std::erase_if(records, [this](const auto& record) { return record.second.session != session; });
}

void SaveSession(CZarnmsApp& app, SessionRecords* kept) {
    // A history that cannot be saved must not cost the session too, and each failure is told.
    std::vector<std::exception_ptr> failures;
    for (HitListDocument* window : WindowsWithHistory(app)) {
        try {
            window->SaveHistory();
        } catch (const Error&) {
            failures.push_back(std::current_exception());
        }
    }
    try {
        SessionRecords none;
        WriteSessionFile(GatherSession(app, false, kept != nullptr ? *kept : none));
    } catch (const Error&) {
        failures.push_back(std::current_exception());
    }
    if (failures.size() == 1)
        std::rethrow_exception(failures.front());
    // The files are in place all the same, as a folder that cannot be synced leaves each one that is saved into it.
    if (const std::vector<UnsyncedSave> unsynced = AllUnsynced(failures); !unsynced.empty())
        throw UnsyncedSave(unsynced);
    if (!failures.empty())
        throw Error("{}", TextsOf(failures));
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

SessionKeeper::~SessionKeeper() {
    Finish();
}

bool SessionKeeper::IsPending() const {
    return QuietKeeper::IsPending() || IsWriting();
}

bool SessionKeeper::IsWriting() const {
    return writing.valid() && writing.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void SessionKeeper::Finish() {
    if (!writing.valid())
        return;
    try {
        writing.get();
    } catch (const std::exception&) {
        // A session that could not be written is tried again at the next change, and the close tells.
    }
}

void SessionKeeper::Watch() {
    const auto changed = [this] { Schedule(); };
    QObject::connect(&app.SpecList(), &SharedSpecList::Inserted, &timer, changed);
    QObject::connect(&app.SpecList(), &SharedSpecList::Removed, &timer, changed);
    QObject::connect(&app.SpecList(), &SharedSpecList::Changed, &timer, changed);
    // A spectrum changed in its library keeps its locator, under which the records kept it as it was.
    QObject::connect(&app.SpecList(), &SharedSpecList::Replaced, &timer,
                     [this](int row) { records.Forget(RecordKey(app.SpecList()->GetAt(row).locator)); });
    QObject::connect(&app.Document<CCompareDoc>(), &CCompareDoc::ListChanged, &timer, changed);
}

void SessionKeeper::Stop() {
    QObject::disconnect(&app.SpecList(), nullptr, &timer, nullptr);
    QObject::disconnect(&app.Document<CCompareDoc>(), nullptr, &timer, nullptr);
    timer.stop();
}

void SessionKeeper::WriteNow() {
    if (IsWriting()) {
        timer.start(retryInterval);
        return;
    }
    Finish();
    auto content = std::make_shared<const SessionContent>(GatherSession(app, true, records));
    try {
        writing = std::async(std::launch::async, [content] { WriteSessionFile(*content); });
    } catch (const std::system_error&) {
        // Without a thread to spare, the window waits.
        WriteSessionFile(*content);
    }
}

void SessionKeeper::SaveAll() {
    Finish();
    SaveSession(app, &records);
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

void RestoreSession(CZarnmsApp& app, SessionRecords* kept) {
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
    ReplacedInSession replaced;
    if (session)
        damages += ReadSession(app, folder, *session, kept, replaced);
    // Told as warnings, since no search is lost.
    QStringList recovered;
    for (HitListDocument* window : WindowsWithHistory(app)) {
        if (const QString& path = window->History().DamagedFile(); !path.isEmpty())
            recovered +=
                MessageText(Message::CannotReadHistory, path) + KeptHitLists(window->History()) + WrittenAgain(*window);
    }
    if (app.IsAutomated())
        return;
    std::ranges::for_each(damages, ShowError);
    std::ranges::for_each(recovered, ShowAsWarning);
    if (const QString note = replaced.Describe(); !note.isEmpty())
        ShowMessage(note, MessageIcon::Warning);
}

void CleanUpHitListFiles(CZarnmsApp& app) {
    QStringList kept;
    for (const HitListDocument* window : WindowsWithHistory(app)) {
        // What a damaged history no longer names may be a search that the user still wants, beyond those it lists
        // again; the next start, with the history written whole, removes what that leaves out.
        kept += window->History().FileNames() + window->History().SparedFiles();
    }
    DeleteHitListFiles(app.Engine().WorkFolder(), kept);
}

}  // namespace zarnms
