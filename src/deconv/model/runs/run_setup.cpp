#include "deconv/model/runs/run_setup.h"

#include "base/files.h"
#include "common/engine_client/search_engine.h"
#include "deconv/model/runs/background_run.h"
#include "platform/messages.h"

namespace zarnms {

QStringList RunLibraries(const CSearchEngine& engine, DravoResultKind kind) {
    return engine.Libraries().SearchOrderNames(kind == DravoResultKind::Ei       ? SearchKind::EiRun
                                               : kind == DravoResultKind::Tandem ? SearchKind::MsMsRun
                                                                                 : SearchKind::PeptideRun);
}

bool CanStartRun(const CSearchEngine& engine, DravoResultKind kind, bool programPresent, const BackgroundRun& slot) {
    if (!programPresent || engine.Companions().identificationsFolder.isEmpty() || slot.IsBusy())
        return false;
    const bool hasLibraries = !RunLibraries(engine, kind).isEmpty();
    if (!hasLibraries)
        ShowMessage("No libraries selected");
    return hasLibraries;
}

QString LibraryPath(const CSearchEngine& engine, const QString& name) {
    // The list has the names in lower case, whatever their folders are called.
    const auto folder = FindIgnoringCase(ToPath(engine.LibraryFolder()), ToPath(name).native());
    return FullPath(folder ? FromPath(*folder) : engine.LibraryFolder() + name);
}

QStringList LibraryArguments(const CSearchEngine& engine, DravoResultKind kind) {
    QStringList arguments;
    for (const QString& name : RunLibraries(engine, kind))
        arguments += "/l:" + LibraryPath(engine, name);
    return arguments;
}

QString SearchProgramArgument(const CSearchEngine& engine) {
    return "/s:" + engine.Companions().peptideSearchFolder + "Pelvorn64";
}

QString FullPath(const QString& path) {
    std::error_code empty;
    return FromPath(WithoutTrailingSlash(fs::absolute(ToPath(path), empty)));
}

}  // namespace zarnms
