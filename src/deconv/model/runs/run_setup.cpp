#include "deconv/model/runs/run_setup.h"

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
