#include "deconv/model/runs/run_setup.h"

#include <algorithm>

#include "base/files.h"
#include "common/engine_client/companion_programs.h"
#include "common/libraries/library_list.h"
#include "deconv/model/runs/background_run.h"
#include "platform/messages.h"

namespace zarnms {

SearchKind RunSearchKind(DravoResultKind kind) {
    return kind == DravoResultKind::Ei       ? SearchKind::EiRun
           : kind == DravoResultKind::Tandem ? SearchKind::MsMsRun
                                             : SearchKind::PeptideRun;
}

const char* RunKindName(DravoResultKind kind) {
    return kind == DravoResultKind::Ei ? "EI" : kind == DravoResultKind::Tandem ? "MS/MS" : "peptide";
}

QString RunKindWithArticle(DravoResultKind kind) {
    return Sprintf("%s %s", kind == DravoResultKind::Peptide ? "a" : "an", RunKindName(kind));
}

QStringList RunLibraries(const CLibraryList& libraries, DravoResultKind kind) {
    const SearchKind search = RunSearchKind(kind);
    QStringList searchable;
    for (const QString& name : libraries.GetNamesForSearchKind(search)) {
        for (const int index : libraries.FindWithLinkedParts(name))
            searchable += libraries[index].name;
    }
    // The main library, which holds EI spectra, is in the order of peptide runs from the start, and a profile may hold
    // any library in any order: searched, it would leave every spectrum of a long run without a hit.
    QStringList names = libraries.SearchOrderNames(search);
    names.removeIf([&](const QString& name) { return !searchable.contains(name); });
    return names;
}

QString NoRunLibrariesMessage(const CLibraryList& libraries, DravoResultKind kind) {
    const QStringList chosen = libraries.SearchOrderNames(RunSearchKind(kind));
    if (chosen.isEmpty())
        return "No libraries selected";
    return Sprintf("No libraries selected\n%s cannot be searched in %s run. Choose its libraries with Libraries.",
                   chosen.join(", "), RunKindWithArticle(kind));
}

bool CanStartRun(const CompanionPrograms& companions, const CLibraryList& libraries, DravoResultKind kind,
                 bool programPresent, const BackgroundRun& slot) {
    if (!programPresent || companions.identificationsFolder.isEmpty() || slot.IsBusy())
        return false;
    const bool hasLibraries = !RunLibraries(libraries, kind).isEmpty();
    if (!hasLibraries)
        ShowMessage(NoRunLibrariesMessage(libraries, kind));
    return hasLibraries;
}

bool FitRunFiles(const QStringList& paths) {
    const auto broken =
        std::ranges::find_if(paths, [](const QString& path) { return path.contains(u'\n') || path.contains(u'\r'); });
    if (broken == paths.end())
        return true;
    QString shown = *broken;
    shown.replace(QChar(u'\n'), QStringLiteral("\\n")).replace(QChar(u'\r'), QStringLiteral("\\r"));
    ShowMessage(
        Sprintf("The run cannot start: the path \"%s\" has a line break, which the files that describe a run "
                "cannot hold. Rename it, and start the run again.",
                shown));
    return false;
}

QString LibraryPath(const CLibraryList& libraries, const QString& libraryFolder, const QString& name) {
    // The list has the names in lower case, whatever their folders are called, and the folder of each as it was found:
    // "Ärzte" is listed as "ärzte", which a search of the library folder that ignores the case of ASCII alone misses.
    if (const int index = libraries.FindByName(name); index >= 0)
        return FullPath(libraries[index].folder);
    const auto folder = FindIgnoringCase(ToPath(libraryFolder), ToPath(name).native());
    return FullPath(folder ? FromPath(*folder) : libraryFolder + name);
}

QStringList LibraryArguments(const CLibraryList& libraries, const QString& libraryFolder, DravoResultKind kind) {
    QStringList arguments;
    for (const QString& name : RunLibraries(libraries, kind))
        arguments += "/l:" + LibraryPath(libraries, libraryFolder, name);
    return arguments;
}

QString SearchProgramArgument(const CompanionPrograms& companions) {
    return "/s:" + companions.peptideSearchFolder + "Pelvorn64";
}

QString FullPath(const QString& path) {
    std::error_code empty;
    return FromPath(WithoutTrailingSlash(fs::absolute(ToPath(path), empty)));
}

}  // namespace zarnms
