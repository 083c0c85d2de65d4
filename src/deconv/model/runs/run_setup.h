#pragma once

#include <QString>
#include <QStringList>

#include "common/libraries/search_kind.h"
#include "common/view/list_view_props.h"

// What the command lines of all runs are made of.
namespace zarnms {

class BackgroundRun;
class CLibraryList;
struct CompanionPrograms;

/// Whose search order gives the libraries of such a run.
SearchKind RunSearchKind(DravoResultKind kind);

/// "EI", "MS/MS" or "peptide", as a text names such a run.
const char* RunKindName(DravoResultKind kind);
/// The same after its article: "an EI", "an MS/MS" or "a peptide".
QString RunKindWithArticle(DravoResultKind kind);

/// The names of the libraries that such a run searches, in order: those of its search order that hold spectra of its
/// kind, with their parts.
QStringList RunLibraries(const CLibraryList& libraries, DravoResultKind kind);

/// "No libraries selected", and why, when the search order of such a run holds only libraries that it cannot search.
QString NoRunLibrariesMessage(const CLibraryList& libraries, DravoResultKind kind);

/// Whether a run can start now. The user is told when only the choice of libraries is lacking.
bool CanStartRun(const CompanionPrograms& companions, const CLibraryList& libraries, DravoResultKind kind,
                 bool programPresent, const BackgroundRun& slot);

/// Whether the files that describe a run, which are read line by line, can hold these paths. Tells the user of the
/// first one that has a line break.
[[nodiscard]] bool FitRunFiles(const QStringList& paths);

/// The folder of a library in the library folder, and an "/l:" argument for each that such a run searches.
QString LibraryPath(const CLibraryList& libraries, const QString& libraryFolder, const QString& name);
QStringList LibraryArguments(const CLibraryList& libraries, const QString& libraryFolder, DravoResultKind kind);

/// The "/s:" argument.
QString SearchProgramArgument(const CompanionPrograms& companions);

/// A path as a companion program needs it, whose working folder is its own: absolute, and without a closing separator.
QString FullPath(const QString& path);

}  // namespace zarnms
