#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "common/spectrum/spectrum.h"

// Pages of the names of the context's type-ahead library. Names here have their Greek letters.
namespace zarnms {

class CLibraryList;
class CSearchEngine;
struct TypeAheadSettings;

struct TypeAheadReplicate {
    QString name;
    /// A row identifier.
    std::int32_t number = 0;
};

struct TypeAheadRow {
    QString name;
    /// What `ReadTypeAheadSpectrum` takes.
    std::int32_t number = 0;
    /// In the name index, from 0.
    std::int32_t position = 0;
    std::int32_t defaultReplicate = 0;
    /// Filled by `ReadNameList`.
    std::vector<TypeAheadReplicate> replicates;
};

struct TypeAheadPage {
    /// The library keeps a list of spectra under each name. Set by the caller.
    bool withReplicates = false;
    /// Of the last name of the index.
    std::int32_t lastPosition = 0;
    std::vector<TypeAheadRow> rows;
};

/// The page from a position on.
[[nodiscard]] bool GetNamesFrom(const CLibraryList& libraries, const TypeAheadSettings& typeAhead, int position,
                                TypeAheadPage& page);

/// The page that starts one name before the first with that prefix.
[[nodiscard]] bool SearchNamePrefix(const CLibraryList& libraries, const TypeAheadSettings& typeAhead,
                                    const QString& prefix, TypeAheadPage& page);

/// The key by which the index sorts a name: what has to be typed to reach it.
[[nodiscard]] std::optional<QString> LookupNamePrefix(const QString& name, bool alphanumeric, bool withReplicates);

/// Fills the replicates of every row. False for a page without replicates.
bool ReadNameList(const CLibraryList& libraries, const TypeAheadSettings& typeAhead, TypeAheadPage& page);

/// Of a row that the user has chosen: a damaged record is named in an error message.
[[nodiscard]] std::optional<CSpectrum> ReadTypeAheadSpectrum(const CSearchEngine& engine, std::int32_t rowNumber);

struct TypeAheadMolecule {
    CMolecule molecule;
    /// To show in place of an empty molecule.
    QString formula;
};
[[nodiscard]] std::optional<TypeAheadMolecule> ReadTypeAheadMolecule(const CSearchEngine& engine,
                                                                     std::int32_t rowNumber);

}  // namespace zarnms
