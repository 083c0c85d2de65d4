#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "formats/import_options.h"
#include "formats/spectrum_record.h"

namespace zarnms::formats {

struct SpectrumFormat;

struct SkippedEntry {
    std::size_t index = 0;
    std::size_t line = 0;  ///< The line at fault, from 1, or else the one on which the entry starts.
    std::string reason;
};

/// The fault of an entry at one of its lines, which `SpectrumFile::Read` names.
class FileLineError : public Error {
public:
    FileLineError(std::size_t line, std::string reason)
        : Error("line {}: {}", line, reason), line(line), reason(std::move(reason)) {}

    std::size_t line;  ///< From 1.
    std::string reason;
};

/// A file of spectra in any import format. Opening finds where the entries lie, so they can be read in any order.
/// All members may be called from several threads at once.
class SpectrumFile {
public:
    /// Throws `Error` when the file cannot be read, or is an instrument run or a binary file that no reader takes. A
    /// text of no known format has no entries.
    explicit SpectrumFile(const std::filesystem::path& path);
    /// Reads a text that is already in memory. `path` gives only the format and the names of unnamed entries.
    SpectrumFile(const std::filesystem::path& path, std::string text);
    SpectrumFile(SpectrumFile&&) noexcept;
    SpectrumFile& operator=(SpectrumFile&&) noexcept;
    ~SpectrumFile();

    const SpectrumFormat& Format() const;

    /// The number of entries, malformed ones included.
    std::size_t Count() const;

    /// The line on which an entry starts, from 1.
    std::size_t LineOf(std::size_t index) const;

    /// The entry with that index, from 0. It always has a name. Throws `Error` for a malformed entry, `FileLineError`
    /// where one of its lines is at fault.
    Spectrum Read(std::size_t index, const ImportOptions& options = {}) const;

    /// Parses every entry, using all cores and little memory. Both callbacks run on the caller's thread, in file
    /// order; an exception from either ends the pass.
    void ReadEach(const ImportOptions& options, const std::function<void(std::size_t index, Spectrum&&)>& onSpectrum,
                  const std::function<void(const SkippedEntry&)>& onSkipped = {}) const;

private:
    struct Contents;
    std::unique_ptr<Contents> contents;
};

/// Every readable spectrum of a file, in order.
std::vector<Spectrum> ReadSpectra(const std::filesystem::path& path, const ImportOptions& options = {});

}  // namespace zarnms::formats
