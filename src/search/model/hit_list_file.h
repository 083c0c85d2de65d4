#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/libraries/replaced_libraries.h"
#include "search/model/hit_group.h"
#include "search/model/search_description.h"

// A hit-list file keeps a search with the locators and scores of its hits, for as long as a history names it.
namespace zarnms {

struct HitListFile {
    /// Without `queryRi`.
    SearchDescription search;
    /// Here, as everywhere in memory, locators refer to the engine's library list.
    std::vector<HitRecord> hits;
    /// The hits left out because their library is now another one.
    ReplacedLibraries replaced;
    /// The hits left out because their library has gone.
    int ofLibrariesGone = 0;
};

/// The hits are located in `libraries`; a query structure that the run alone holds passes through the work folder.
std::string EncodeHitListFile(const CLibraryList& libraries, const QString& workFolder, const HitListFile& file);

/// Nothing for bytes that are no whole hit-list file. Hits of libraries that have gone, or that have been deleted and
/// made anew since, are left out. A query of a library that is still the same stays that library's spectrum; the
/// program holds any other, as a spectrum of the history. `heldQuery`, what the program still holds from an earlier
/// read of the same file, stands for such a query instead of a new one under a new ID number.
[[nodiscard]] std::optional<HitListFile> DecodeHitListFile(CSearchEngine& engine, std::string_view bytes,
                                                           const std::optional<CSpectrum>& heldQuery = std::nullopt);

/// What a hit-list file tells of its search before its hits.
struct HitListSummary {
    SearchKind kind = SearchKind::None;
    /// The name of the unknown of a library search; empty for other kinds.
    QString queryName;
};

/// Reads no further than the unknown and touches nothing the engine holds, so that a file can be named without being
/// opened. Nothing for bytes that do not start as a hit-list file.
[[nodiscard]] std::optional<HitListSummary> PeekHitListFile(std::string_view bytes);

/// The names of the hit-list files of the folder.
QStringList HitListFileNames(const QString& folder);

/// A name that no file of the folder has yet.
QString MakeHitListFileName(const QString& folder);

/// Deletes the hit-list files of the folder, but for those named.
void DeleteHitListFiles(const QString& folder, const QStringList& keptNames);

}  // namespace zarnms
