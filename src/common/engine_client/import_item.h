#pragma once

#include <QString>

#include "common/spectrum/spectrum_locator.h"

namespace zarnms {

/// An entry of a spectrum file, a structure file or a structure store.
struct ImportItem {
    /// The locator of a structure. Of a spectrum only the record number is set: its number in the file.
    SpectrumLocator id;
    QString name;
    /// Of a structure; of a spectrum, what it was read without, such as a retention time that is no number.
    QString comment;
    /// A spectrum's index in the list; a structure's position in its source.
    int position = 0;
};

}  // namespace zarnms
