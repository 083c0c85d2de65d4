#pragma once

#include "common/options/program_options.h"
#include "shell/dialogs/file_dialogs.h"

namespace zarnms {

/// Has the next dialog open in the file's folder, with its file type.
inline void TakeDialogResult(CImpExp& settings, const ChosenFile& file) {
    settings.dir = file.path.left(file.path.lastIndexOf('/') + 1);
    settings.filter = file.filter;
}

}  // namespace zarnms
