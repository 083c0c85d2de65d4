#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "common/engine/spectrum_files.h"

namespace zarnms {

class Request;

/// Puts the options into a request that reads a file's spectrum.
void SetReadOptions(Request& request, const FileReadOptions& options);

/// What `ReadFileSpectrum` gives for each of many positions (from 0), in one pass over the file and on all cores.
/// Throws `Error` when the file cannot be read.
std::vector<std::optional<CSpectrum>> ReadFileSpectra(const std::filesystem::path& path, std::span<const int> positions,
                                                      const FileReadOptions& options);

}  // namespace zarnms
