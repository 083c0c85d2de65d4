#pragma once

#include <filesystem>
#include <optional>

#include "common/engine_client/spectrum_files.h"
#include "formats/spectrum_file.h"

namespace zarnms {

struct Request;

/// Puts the options into a request that reads a file's spectrum.
void SetReadOptions(Request& request, const FileReadOptions& options);

/// The spectra of a file, by their position from 0. It keeps the file's text, so the file itself may go.
class FileSpectra {
public:
    /// Throws `Error` when the file cannot be read.
    FileSpectra(const std::filesystem::path& path, const FileReadOptions& options);

    /// What `ReadFileSpectrum` gives.
    [[nodiscard]] std::optional<CSpectrum> Read(int position) const;

    /// The same before it becomes the program's record, which costs far more. May be called from several threads.
    [[nodiscard]] std::optional<formats::Spectrum> Parse(int position) const;

private:
    formats::SpectrumFile file;
    formats::ImportOptions importOptions;
};

}  // namespace zarnms
