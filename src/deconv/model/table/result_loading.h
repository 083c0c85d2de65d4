#pragma once

#include <QString>

#include <filesystem>
#include <vector>

#include "common/engine_client/spectrum_files.h"
#include "deconv/model/table/result_table.h"

namespace zarnms {

class CSearchEngine;

/// `DamageOnly` says no more than which files of the run have been cut short or damaged, or why they cannot be read.
enum class LoadMessages { Shown, DamageOnly, None };

/// Replaces the table by the results of a run, with EI rows merged by `mergeWindow` (in minutes) and no filter applied
/// yet. `importOptions` are the user's; the run decides whether EI spectra keep their accurate m/z. Rows whose hit is
/// in no open library are left out. False, with the table as it was, when the results cannot be read.
/// The engine must outlast the table.
[[nodiscard]] bool LoadRunResults(DeconvResultTable& table, CSearchEngine& engine, const RunRecord& run,
                                  const FileReadOptions& importOptions, double mergeWindow,
                                  LoadMessages messages = LoadMessages::Shown);

struct TicFile {
    std::vector<DravoTic> points;
    bool exists = false;
    /// Its last line has not been ended, and is left out.
    bool cutShort = false;
};

/// Empty when there is no such file. Lines without their three numbers are passed over.
TicFile ReadTicFile(const std::filesystem::path& path);

}  // namespace zarnms
