#pragma once

#include <QString>

namespace zarnms {

/// Makes the folder named for the work where it is missing. Says what keeps it from being one, where more than its
/// being read-only is the cause: a file in its place, or what stopped its making. Empty when it is a folder.
QString MakeWorkFolder(const QString& folder);

}  // namespace zarnms
