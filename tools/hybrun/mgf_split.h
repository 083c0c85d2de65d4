#pragma once

#include <filesystem>
#include <vector>

namespace zarnms::hybrun {

/// The input of one search process.
struct Piece {
    std::filesystem::path path;
    int firstSpectrum = 1;
};

/// Copies the spectra of an MGF file into `threads` files in `folder`, named after it, or into one when they are few.
/// Throws `Error`, leaving no piece, when the file has no spectra or a piece cannot be written.
std::vector<Piece> SplitMgf(const std::filesystem::path& path, int threads, const std::filesystem::path& folder);

}  // namespace zarnms::hybrun
