#pragma once

#include <map>
#include <memory>
#include <vector>

#include "common/engine_client/import_item.h"

namespace zarnms::formats {
class SpectrumFile;
class StructureFile;
}  // namespace zarnms::formats

// The dialog in which the user chooses among the entries of a file. Each function keeps only the chosen items, in
// their order, and gives false when the user cancels.
namespace zarnms {

class OpenedStructureFile;
class SharedState;
struct FileReadOptions;

/// Whether the entry has peaks that the intensity thresholds of `options` all take away. Asked of an entry that was
/// read without a peak.
bool ThresholdTakesEveryPeak(const QString& path, int number, const FileReadOptions& options);

/// Why a structure of a file cannot be taken, as the import and its preview tell it. A record holds at most 127 bonds,
/// so a structure that the file gives whole may be too large to keep.
inline constexpr const char* unreadableStructure =
    "its structure cannot be read, or has more than the 127 bonds that a "
    "record holds";

/// Why records of a structure file cannot be taken, in the words of its reader, such as of a table cut short: the
/// user is to find the fault in the file. The file is read again only once a record has failed, and only once.
class StructureFailures {
public:
    explicit StructureFailures(QString path);
    StructureFailures(StructureFailures&&) noexcept;
    ~StructureFailures();

    /// `number` counts the file's records from 1.
    QString WhyNot(int number);
    /// Why the peaks that a record of an SD file carries cannot be read; empty when it carries none, or they can.
    QString WhyPeaksNot(int number);
    /// What the spectrum that a record carries is read without, a line for each value, as the list of a spectrum file
    /// tells it; empty when nothing is lost. Each record is read once.
    QString LossOf(int number);

private:
    QString path;
    std::unique_ptr<formats::StructureFile> file;
    std::unique_ptr<formats::SpectrumFile> spectra;
    std::map<int, QString> losses;
};

bool SelectSpectraToImport(SharedState& workbench, const QString& path, std::vector<ImportItem>& items);
/// `path` names an SD file whose records may carry spectra, which the preview then shows as the import options read
/// them, or is empty.
bool SelectStructuresToImport(SharedState& workbench, const OpenedStructureFile& file, const QString& path,
                              StructureFailures& failures, std::vector<ImportItem>& items);

}  // namespace zarnms
