#pragma once

#include "common/engine_client/search_settings.h"

namespace zarnms {

/// How spectra are read from the files of other programs.
struct FileReadOptions {
    /// Accuracies are numbers of decimals.
    static constexpr int fullAccuracy = 4;

    bool synonyms = true;
    /// 0 to 2: which spectra without a precursor keep their accurate m/z.
    int accurateMs1Mode = 0;
    /// Each m/z is multiplied by the factor and has the offset added before it is rounded.
    double mzFactor = 1;
    double mzOffset = 0;
    int precursorAccuracy = fullAccuracy;
    int peakAccuracy = fullAccuracy;
    int inSourceAccuracy = fullAccuracy;
    /// 0 is off.
    double thresholdPercent = 0;
    double thresholdAbsolute = 0;
    UnspecifiedRi riType = UnspecifiedRi::Unspecified;
};

}  // namespace zarnms
