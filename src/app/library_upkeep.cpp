#include "app/library_upkeep.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>

#include "base/error.h"
#include "base/files.h"
#include "common/engine_client/search_engine.h"
#include "engine/library/library_info.h"
#include "platform/messages.h"
#include "platform/strings.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"
#include "shell/feedback/about.h"
#include "shell/shared_state.h"

namespace zarnms {
namespace {

/// A copy that was interrupted, by a kill or a power cut, never passes for a whole one, and one that failed takes no
/// room. Throws `UnsyncedSave` when the whole copy has its name but the folder could not be synced after.
void CopyWhole(const fs::path& source, const fs::path& target) {
    const fs::path partial = fs::path(target) += ".part";
    try {
        fs::remove_all(partial);
        CopyRecursively(source, partial);
        fs::rename(partial, target);
    } catch (const fs::filesystem_error& error) {
        std::error_code ignored;
        fs::remove_all(partial, ignored);
        throw Error("cannot copy {} to {}: {}", source.string(), target.string(), error.code().message());
    }
    SyncFolderOfSaved(target);
}

/// Adds each file and folder of `source` to `target`, which may already hold the user's own; one of the same name, in
/// any case, stays as it is.
void AddUnlessPresent(const fs::path& source, const fs::path& target) try {
    fs::create_directories(target);
    for (const auto& entry : fs::directory_iterator(source)) {
        const fs::path name = entry.path().filename();
        if (!FindIgnoringCase(target, name.string()))
            CopyWhole(entry.path(), target / name);
    }
} catch (const fs::filesystem_error& error) {
    throw Error("cannot copy {} to {}: {}", source.string(), target.string(), error.code().message());
}

class WarningDialog final : public Dialog {
public:
    WarningDialog(QWidget* parent, const QString& warnings, bool& warnAgain) : Dialog(parent, "Unusable Libraries") {
        constexpr int widthInCharacters = 80;
        auto* text = new QPlainTextEdit(warnings);
        text->setReadOnly(true);
        text->setMinimumWidth(widthInCharacters * fontMetrics().averageCharWidth());
        Buttons().setStandardButtons(QDialogButtonBox::Ok);
        SetContent(Column({Note("These libraries cannot be used, and are left out of all searches:"), text,
                           fields.CheckBox("&Warn again about the same libraries", warnAgain)}));
    }
};

/// Where a library must be included to be searched: the search options and each kind of run keep lists of their own.
QString WhereToInclude(const char* them, const char* when = "") {
    return Sprintf(
        "To search %s%s, include %s on the Libraries page of Options > Library Search Options.\nEach kind of "
        "run keeps a list of its own: for a run, include %s with Libraries in the dialog of File > Analyze "
        "EI Input File, Analyze MS/MS Input File or Analyze Peptide Input File, which the File menu offers "
        "while the Chromatogram tab is active.",
        them, when, them, them);
}

QString IncludeInPlace(const char* them) {
    return Sprintf(
        "include %s on the Libraries page of Options > Library Search Options, or, for a run, with Libraries "
        "in the run's dialog.",
        them);
}

/// A kind of search as the user meets it in the menus and the run dialogs.
const char* SearchName(SearchKind kind) {
    switch (kind) {
        using enum SearchKind;
        case Name: return "name search";
        case Formula: return "formula search";
        case Id: return "ID number search";
        case NominalMass: return "molecular weight search";
        case AnyPeaks: return "any peaks search";
        case Cas: return "CAS number search";
        case Sequential: return "sequential search";
        case Spectrum: return "library search";
        case Structure: return "structure search";
        case Registry: return "ZARN number search";
        case ExactMass: return "exact mass search";
        case Precursor: return "precursor search";
        case RegistryCompound: return "ZARN compound search";
        case EiRun: return "EI runs";
        case MsMsRun: return "MS/MS runs";
        case PeptideRun: return "peptide runs";
        case None: break;
    }
    return "search";
}

}  // namespace

QString DescribeLostLibraries(const std::vector<LostLibrary>& lost) {
    if (lost.empty())
        return {};
    QStringList lines;
    for (const LostLibrary& library : lost) {
        QStringList searches;
        for (const SearchKind kind : library.searches)
            searches += SearchName(kind);
        lines += Sprintf("\"%s\" (%s)", library.name, searches.join(", "));
    }
    if (lost.size() == 1)
        return Sprintf(
            "Library %s is no longer found, under its name or another, and the searches that included it now "
            "search without it.\nTo search another library in its place, %s",
            lines.front(), IncludeInPlace("it"));
    return Sprintf(
        "These libraries are no longer found, under their names or others, and the searches that included "
        "them now search without them:\n%s\nTo search other libraries in their place, %s",
        lines.join('\n'), IncludeInPlace("them"));
}

void TellOfLostLibraries(SharedState& workbench) {
    // An unattended run is told where its messages go, as of the libraries that cannot be used: the profile that it
    // saves no longer names them, and no later start would tell. One that is there but cannot be used has been told
    // of as such, with what to mend, and as left out of all searches.
    std::vector<LostLibrary> lost = workbench.Engine().LostLibraries();
    std::erase_if(lost, [&](const LostLibrary& library) {
        return workbench.Engine().UnusableLibraries().contains(library.name, Qt::CaseInsensitive);
    });
    if (const QString text = DescribeLostLibraries(lost); !text.isEmpty())
        ShowMessage(text, MessageIcon::Warning);
}

QString InstallStarterFiles(SharedState& workbench, const QString& programFolder, const QString& workFolder) {
    const fs::path starter = ToPath(programFolder) / "starter";
    std::error_code absent;
    if (!workbench.UserProfile().GetString(CProgramOptions::section, CSearchEngine::libraryFolderKey).isEmpty() ||
        !fs::is_directory(starter, absent) || !engine::GetLibraryInfo(ToPath(programFolder), {}).empty())
        return {};

    const fs::path libraries = ToPath(workFolder) / "libraries";
    const fs::path unknowns = ToPath(workFolder) / "unknowns";
    AddUnlessPresent(starter / "libraries", libraries);
    AddUnlessPresent(starter / "unknowns", unknowns);
    workbench.UserProfile().SetString(CProgramOptions::section, CSearchEngine::libraryFolderKey, FromPath(libraries));
    if (workbench.Options().spectrumImport.dir.isEmpty())
        workbench.Options().spectrumImport.dir = FromPath(unknowns);
    const fs::path first = unknowns / "ei-unknowns.msp";
    return fs::exists(first, absent) ? FromPath(first) : QString();
}

void UpdateLibraryList(CSearchEngine& engine) {
    // A library that could not be opened has been told of already.
    const std::optional<QStringList> added = engine.UpdateLibraryList();
    if (!added)
        return;
    const QString unusable = engine.DescribeUnusableLibraries();
    const QString why = unusable.isEmpty() ? QString() : "\n\n" + unusable;
    const QStringList& waiting = engine.LibrariesForNextStart();
    if (added->isEmpty() && waiting.isEmpty()) {
        ShowMessage(
            Sprintf("No new library was found in %s.\nEach library lies in a folder of its own directly inside it; "
                    "main and replicate libraries are found at the next start.",
                    engine.LibraryFolder()) +
            why);
        return;
    }
    QStringList parts;
    if (!added->isEmpty()) {
        const char* them = added->size() == 1 ? "it" : "them";
        parts += Sprintf("Added to the list of libraries: %s.\n", added->join(", ")) + WhereToInclude(them);
    }
    // A main or replicates library made while the program runs would otherwise seem to have been missed.
    if (!waiting.isEmpty()) {
        const char* them = waiting.size() == 1 ? "it" : "them";
        parts += Sprintf(
                     "Main and replicate libraries are listed when the program starts: %s will be listed at the "
                     "next start.\n",
                     waiting.join(", ")) +
                 WhereToInclude(them, " then");
    }
    ShowMessage(parts.join("\n\n") + why);
}

void TellOfUnsearchedLibraries(SharedState& workbench) {
    const CLibraryList& libraries = workbench.Engine().Libraries();
    if (workbench.IsAutomated() || libraries.Count() == 0 || !libraries.SearchOrder(SearchKind::Spectrum).empty())
        return;
    QStringList names;
    for (int i = 0; i < libraries.Count(); ++i) {
        if (!libraries[i].isLinkedPart)
            names += libraries[i].name;
    }
    const char* them = names.size() == 1 ? "it" : "them";
    ShowMessage(Sprintf("The library search searches none of the libraries found: %s.\n", names.join(", ")) +
                    WhereToInclude(them),
                MessageIcon::Information);
}

void ReportWrongLibraries(SharedState& workbench) {
    CProgramOptions& options = workbench.Options();
    const QStringList& names = workbench.Engine().UnusableLibraries();
    const bool reported = std::ranges::is_permutation(names, options.wrongLibraries.split('|', Qt::SkipEmptyParts));
    if (!names.isEmpty() && (options.displayWarning || !reported)) {
        if (workbench.IsAutomated()) {
            // No dialog may hold up another program's request, but the libraries left out are told where its messages
            // go, with how to restore them: its searches would otherwise say only that no library was specified, and
            // the next start, counting them as told, would say nothing either.
            ShowMessage(workbench.Engine().DescribeUnusableLibraries());
        } else {
            CloseSplash();
            WarningDialog(workbench.MainWindow(), workbench.Engine().DescribeUnusableLibraries(),
                          options.displayWarning)
                .Run();
        }
    }
    options.wrongLibraries = names.isEmpty() ? QString() : names.join('|') + '|';
}

void OnRebuildStructureDatabases(SharedState& workbench, const QString& programFolder) {
    QProcess builder;
    builder.start(programFolder + "Fenwold", {"/D:" + workbench.Engine().LibraryFolder(), "/N"});
    if (!builder.waitForStarted()) {
        ShowMessageById(Message::FenwoldMissing);
        return;
    }
    workbench.MainWindow()->hide();
    QApplication::sync();
    builder.waitForFinished(-1);
    workbench.MainWindow()->show();

    workbench.Engine().OpenLibraries();
    if (builder.exitStatus() != QProcess::NormalExit || builder.exitCode() != 0) {
        ShowError("the structure search databases could not be rebuilt.\n" +
                  QString::fromLocal8Bit(builder.readAllStandardError()).trimmed());
    }
}

}  // namespace zarnms
