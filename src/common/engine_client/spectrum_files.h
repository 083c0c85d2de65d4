#pragma once

#include <optional>
#include <vector>

#include "common/engine_client/file_read_options.h"
#include "common/engine_client/import_item.h"
#include "common/engine_client/search_settings.h"
#include "common/spectrum/spectrum.h"

// Spectra from and to the files of other programs.
namespace zarnms {

class CLibraryList;
class CUserSpectrumCache;
class OpenedStructureFile;

/// The spectra of a file, in its order. Empty, after a message, when it holds none; with `whyNot`, which then takes the
/// reason, without one. Their names come from the engine in memory, so that a full disk does not stop an import. The
/// comment of each item tells, a line for each, of the values that its entry is read without.
std::vector<ImportItem> ScanSpectrumFile(const QString& path, QString* whyNot = nullptr);

/// The engine keeps the file last listed or read open, with its index of entries, so that reading them one by one
/// finds each at once. An import lets go of it when it has read what it needs, since a large file would otherwise be
/// held until the next one is opened.
void CloseSpectrumFile();

/// The spectrum that `ScanSpectrumFile` listed under that number, not held by the program: for a preview.
[[nodiscard]] std::optional<CSpectrum> ReadFileSpectrum(const QString& path, int number,
                                                        const FileReadOptions& options = {});

/// The same, held by the program. The user is told of parts that are too long to be read, and of values that could not
/// be read and are kept in the comment, such as a retention time that is no number. `whyNot`, when given, takes
/// why the entry cannot be read, as the file's reader says it.
[[nodiscard]] std::optional<CSpectrum> ImportFileSpectrum(CUserSpectrumCache& heldSpectra, const QString& path,
                                                          int number, const FileReadOptions& options = {},
                                                          QString* whyNot = nullptr);

/// A held spectrum without peaks for a structure of an open file, with its name, comment, formula and nominal mass.
/// Empty when the structure cannot be stored or the engine refuses the spectrum. A structure of the same number in the
/// main library stands in for one that the file lacks.
[[nodiscard]] std::optional<CSpectrum> AddImportedSpectrum(CUserSpectrumCache& heldSpectra,
                                                           const CLibraryList& libraries, const ImportItem& item,
                                                           const OpenedStructureFile& file);

/// The same for a record of an SD file at `path`, which may carry a spectrum in its data items: then the spectrum is
/// read as from a spectrum file, with all that it holds, and takes the record's structure.
[[nodiscard]] std::optional<CSpectrum> AddImportedSpectrum(CUserSpectrumCache& heldSpectra,
                                                           const CLibraryList& libraries, const ImportItem& item,
                                                           const OpenedStructureFile& file, const QString& path,
                                                           const FileReadOptions& options);

enum class ExportType { Text = 1, Jcamp = 2, Mol = 3, Sdf = 4 };

/// The texts of a reference library's spectrum that may be exported: its tagged fields first, then its synonyms.
inline constexpr int maxReferenceTexts = 10;

/// Adds the spectrum, or its structure, to the file. The user is told of a failure and of parts that were left out;
/// a spectrum that has no structure to write gives false without a message.
[[nodiscard]] bool ExportSpectrum(const CLibraryList& libraries, const CSpectrum& spectrum, bool withTexts,
                                  const QString& path, ExportType type);

}  // namespace zarnms
