#pragma once

#include <QStringList>

#include <cstdint>

// The indexes of libraries: which there are, and building them.
namespace zarnms {

class CLibraryList;
class Progress;
struct SearchSettings;

/// Whether the library can be searched by name as the name is typed.
bool HasNameIndex(const CLibraryList& libraries, const QString& libraryName);
bool HasAccurateMassIndex(const CLibraryList& libraries, const QString& libraryName);

/// The precursor tree of the tandem library; empty when that library is not installed.
QString GetTandemTreePath(const CLibraryList& libraries);

/// The libraries that the engine can build indexes for.
QStringList GetIndexableLibraries(const CLibraryList& libraries);

enum class LibraryIndex { Names, ExactMass, RetentionIndex, AccurateMz, Hybrid, InchiKey, Derivatives };

struct IndexBuild {
    /// The engine's result code.
    std::int32_t result = 0;
    /// Why a build failed, such as a full disk, where the engine could tell.
    QString reason;
};

/// `progress` may be null. The library's flags follow at the next `OpenLibraries`. A retention index that states no
/// column type is taken to be of the settings' type.
[[nodiscard]] IndexBuild BuildLibraryIndex(const CLibraryList& libraries, const SearchSettings& settings,
                                           int libraryIndex, LibraryIndex index, Progress* progress);

/// Brings the structure vectors of all user libraries up to date, with a progress window when there is work to do.
void UpdateStructureIndexes(const CLibraryList& libraries);

}  // namespace zarnms
