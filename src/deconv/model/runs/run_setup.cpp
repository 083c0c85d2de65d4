#include "deconv/model/runs/run_setup.h"

#include <algorithm>

#include "base/files.h"
#include "common/engine_client/companion_programs.h"
#include "common/libraries/library_list.h"
#include "deconv/model/runs/background_run.h"
#include "platform/messages.h"

namespace zarnms {

QStringList RunLibraries(const CLibraryList& libraries, DravoResultKind kind) {
    return libraries.SearchOrderNames(kind == DravoResultKind::Ei       ? SearchKind::EiRun
                                      : kind == DravoResultKind::Tandem ? SearchKind::MsMsRun
                                                                        : SearchKind::PeptideRun);
}

bool CanStartRun(const CompanionPrograms& companions, const CLibraryList& libraries, DravoResultKind kind,
                 bool programPresent, const BackgroundRun& slot) {
    if (!programPresent || companions.identificationsFolder.isEmpty() || slot.IsBusy())
        return false;
    const bool hasLibraries = !RunLibraries(libraries, kind).isEmpty();
    if (!hasLibraries)
        ShowMessage("No libraries selected");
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
