#pragma once

#include <span>
#include <string>

namespace zarnms {

/// Identifies the MS/MS spectra of an LC-MS/MS run. The command line is without the program's name. Returns a
/// `kelpa::ExitCode`.
int RunKelpaMain(std::span<const std::string> arguments);

namespace kelpa {

enum class ExitCode {
    Success = 0,
    CannotWriteTic = 1,
    CannotWriteMgf = 2,
    CannotDeleteTable = 3,
    CannotWriteTable = 4,
    BadInput = 5,
    Unexpected = 6,
    NoTandemSpectra = 20,
    SearchFailed = 30,
    NoHits = 31,
    BadHitTable = 40,
    DataNotFound = 50,
    DataUnsupported = 51,
    DataDamaged = 52,
    CannotCreateFolder = 53,
};

}  // namespace kelpa
}  // namespace zarnms
