#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/engine_client/companion_programs.h"
#include "common/engine_client/other_database_texts.h"
#include "common/engine_client/search_settings.h"
#include "common/engine_client/user_spectrum_cache.h"
#include "common/libraries/library_list.h"

namespace zarnms {

struct CompoundDatabases;

/// Told when libraries or their contents change, so that the windows can follow.
class LibraryListener {
public:
    virtual ~LibraryListener() = default;

    virtual void OnLibraryAdded(const QString& name) = 0;
    virtual void OnSpectrumAdded(const SpectrumLocator& locator) = 0;
    virtual void OnSpectrumRemoved(const SpectrumLocator& locator) = 0;
};

/// One of the substructures whose presence the engine estimates, in the engine's order.
struct SubstructureEntry {
    QString name;
    QString description;
    bool selected = true;
};

/// One weight for each structure group.
struct GroupWeights {
    std::vector<float> defaults;
    /// As the user last edited them.
    std::vector<float> current;
};

struct TypeAheadSettings {
    static constexpr int pageSize = 128;

    /// Digits count in the order of names, as well as letters.
    bool alphanumeric = true;
    QString library;
};

/// The program's one session with the search engine: it starts and stops the engine, opens the libraries, and keeps
/// what the searches share. The operations on it are free functions, by subject, in the other headers of this folder.
class CSearchEngine {
public:
    /// Given a title and the folder to start from, returns the folder that the user chose.
    using FolderQuestion = std::function<std::optional<QString>(const QString& title, const QString& start)>;

    static constexpr const char* libraryFolderKey = "Library Directory";

    CSearchEngine();
    CSearchEngine(const CSearchEngine&) = delete;
    CSearchEngine& operator=(const CSearchEngine&) = delete;
    ~CSearchEngine();

    bool IsReady() const { return ready; }

    /// Loads the settings and the saved search orders, finds and opens the libraries and what belongs to them. Asks for
    /// another folder as long as it finds no library. False, after a message, when the program cannot go on, and
    /// without one when the program is asked to end meanwhile.
    bool Startup(const QString& programFolder, const QString& workFolder, const Profile& profile,
                 const FolderQuestion& askForFolder);

    /// Has the engine open the libraries of the list, and asks it what each can do.
    bool OpenLibraries();

    /// Adds the user libraries that have appeared in the library folder, and gives their names; nothing when what was
    /// added could not be opened, which the engine has told.
    std::optional<QStringList> UpdateLibraryList();

    /// The option records and the search orders. The library folder stays as it is.
    void LoadSearchSettings(const Profile& profile);
    /// The libraries that the orders of the last `LoadSearchSettings` included but that are no longer installed, under
    /// their names or others, with the searches that lost them.
    const std::vector<LostLibrary>& LostLibraries() const { return lostLibraries; }
    void SaveSearchSettings(Profile& profile) const;

    /// Both end in a separator.
    const QString& WorkFolder() const { return workFolder; }
    const QString& LibraryFolder() const { return libraryFolder; }

    /// A file of the work folder that any operation may use and that does not outlast the run.
    QString TemporaryFile() const { return workFolder + "ZARNMS20.TMP"; }

    /// The names of the libraries of the library folder that cannot be used, as start-up or the last update of the
    /// list found them.
    const QStringList& UnusableLibraries() const { return unusableLibraries; }
    /// Why each of them cannot be used, a line for each; empty when every library can be.
    QString DescribeUnusableLibraries() const;
    /// The main and replicates libraries that the last update of the list found in the library folder and left for
    /// the next start, which alone lists libraries of these kinds.
    const QStringList& LibrariesForNextStart() const { return librariesForNextStart; }

    /// The structure search's sort mode, weighting and cluster choices are offered only with the extended options;
    /// switching those off resets the three.
    bool HasExtendedOptions() const { return extendedOptions; }
    void SetExtendedOptions(bool on);

    bool HasRetentionIndexDatabase() const;
    bool HasStructureKeyDatabase() const;
    bool HasStructureKeyDerivatives() const;
    const CompoundDatabases& Databases() const { return *databases; }

    ProgramMode Mode() const { return mode; }
    void SetMode(ProgramMode value) { mode = value; }
    SearchSettings& Settings() { return settings; }
    const SearchSettings& Settings() const { return settings; }
    CLibraryList& Libraries() { return libraries; }
    const CLibraryList& Libraries() const { return libraries; }
    CUserSpectrumCache& HeldSpectra() { return heldSpectra; }
    const CUserSpectrumCache& HeldSpectra() const { return heldSpectra; }
    const CompanionPrograms& Companions() const { return companions; }
    /// Run searches mark a runner that has gone missing.
    CompanionPrograms& Companions() { return companions; }
    std::vector<SubstructureEntry>& Substructures() { return substructures; }
    const std::vector<SubstructureEntry>& Substructures() const { return substructures; }
    GroupWeights& StructureGroupWeights() { return groupWeights; }
    const GroupWeights& StructureGroupWeights() const { return groupWeights; }
    TypeAheadSettings& TypeAhead() { return typeAhead; }
    const TypeAheadSettings& TypeAhead() const { return typeAhead; }
    void SetTypeAhead(TypeAheadSettings value) { typeAhead = std::move(value); }
    OtherDatabases& OtherDatabaseList() { return otherDatabases; }
    const OtherDatabases& OtherDatabaseList() const { return otherDatabases; }
    /// Numbers the structures taken from the clipboard: 1, 2, ...
    int NextClipboardStructureNumber() { return ++clipboardStructureCount; }
    /// May be null.
    LibraryListener* Listener() const { return listener; }
    void SetListener(LibraryListener* value) { listener = value; }

private:
    bool FindLibraries(const FolderQuestion& askForFolder);
    void ReadLibraryFlags();
    void ReadLibraryIdentities();

    ProgramMode mode = ProgramMode::Any;
    SearchSettings settings;
    CLibraryList libraries;
    CUserSpectrumCache heldSpectra;
    CompanionPrograms companions;
    std::vector<SubstructureEntry> substructures;
    GroupWeights groupWeights;
    TypeAheadSettings typeAhead;
    OtherDatabases otherDatabases;
    int clipboardStructureCount = 0;
    LibraryListener* listener = nullptr;
    bool ready = false;
    bool extendedOptions = false;
    QString workFolder;
    QString libraryFolder;
    QStringList unusableLibraries;
    QStringList librariesForNextStart;
    std::vector<LostLibrary> lostLibraries;
    std::unique_ptr<CompoundDatabases> databases;
};

}  // namespace zarnms
