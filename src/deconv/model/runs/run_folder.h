#pragma once

#include <QString>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "deconv/model/runs/run_record.h"

// What the records of runs and the settling of their results both read and write in the folder of results.
namespace zarnms {

struct CompanionPrograms;

namespace runs {

/// The entries of the folder; none when it cannot be read.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder);

/// The files of that run in deleting order, less the run's own input and `input`, should they lie among them.
std::vector<std::filesystem::path> FilesOfRun(const CompanionPrograms& companions, const QString& resultName,
                                              const QString& input);

/// The text of a run's record, as its run file holds it.
std::string RecordText(const RunRecord& run);

/// Reads the data file, the kind and the flags of the record's first line into `run`; false when the line is none.
bool ParseFirstLine(std::string_view line, RunRecord& run);

}  // namespace runs
}  // namespace zarnms
