#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "common/spectrum/spectrum.h"

// Pages of the names of the context's type-ahead library. Names here have their Greek letters.
namespace zarnms {

class CSearchEngine;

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

/// The page from a position on, moved back near the end of the index so that it has `rowsWanted` rows.
bool GetNamesFrom(const CSearchEngine& engine, int position, int rowsWanted, TypeAheadPage& page);

/// The page that starts `offset` rows from the start of the engine's last one; a negative offset moves back.
bool GetNamesBefore(const CSearchEngine& engine, int offset, TypeAheadPage& page);

/// Moves the page back, keeping `rowsShown` rows and one of it. Returns the row before the one that was first, or -1.
int ScrollNames(const CSearchEngine& engine, int rowsShown, TypeAheadPage& page);

/// The field in which a name is being typed.
class TypedText {
public:
    virtual ~TypedText() = default;

    /// Takes in the keys that are waiting, and tells whether the text has changed since `Take`.
    virtual bool IsModified() = 0;
    virtual QString Take() = 0;
};

/// The page that starts one name before the first with that prefix. Typing on in `field`, which may be null, gives up
/// the search and starts it again with the new text.
bool SearchNamePrefix(const CSearchEngine& engine, QString prefix, TypedText* field, TypeAheadPage& page);

/// The key by which the index sorts a name: what has to be typed to reach it.
std::optional<QString> LookupNamePrefix(const QString& name, bool alphanumeric, bool withReplicates);

/// Fills the replicates of every row. False for a page without replicates.
bool ReadNameList(const CSearchEngine& engine, TypeAheadPage& page);

std::optional<CSpectrum> ReadTypeAheadSpectrum(const CSearchEngine& engine, std::int32_t rowNumber);

struct TypeAheadMolecule {
    CMolecule molecule;
    /// To show in place of an empty molecule.
    QString formula;
};
std::optional<TypeAheadMolecule> ReadTypeAheadMolecule(const CSearchEngine& engine, std::int32_t rowNumber);

}  // namespace zarnms
