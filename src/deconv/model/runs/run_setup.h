#pragma once

#include <QString>
#include <QStringList>

#include "common/view/list_view_props.h"

// What the command lines of all runs are made of.
namespace zarnms {

class BackgroundRun;
class CSearchEngine;

/// The names of the libraries that such a run searches, in order.
QStringList RunLibraries(const CSearchEngine& engine, DravoResultKind kind);

/// Whether a run can start now. The user is told when only the choice of libraries is lacking.
bool CanStartRun(const CSearchEngine& engine, DravoResultKind kind, bool programPresent, const BackgroundRun& slot);

/// The folder of a library, and an "/l:" argument for each that such a run searches.
QString LibraryPath(const CSearchEngine& engine, const QString& name);
QStringList LibraryArguments(const CSearchEngine& engine, DravoResultKind kind);

/// The "/s:" argument.
QString SearchProgramArgument(const CSearchEngine& engine);

/// A path as a companion program needs it, whose working folder is its own: absolute, and without a closing separator.
QString FullPath(const QString& path);

}  // namespace zarnms
