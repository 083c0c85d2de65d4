#pragma once

#include <QStringList>

#include <optional>

#include "drawing/text/compound_text.h"

namespace zarnms {

class CSearchEngine;
class CSpectrum;

namespace engine {
struct RiRecords;
}

/// The retention-index records of one compound, as text.
struct CRIRecordList {
    /// How many the database holds, which may be more than were asked for.
    int total = 0;
    /// Each has a labelled line for every field that is filled.
    QStringList entries;

    /// The entries, numbered from 1.
    QString GetText() const;
};

CRIRecordList FormatRIRecords(const engine::RiRecords& found);

inline constexpr int allRetentionRecords = -1;

/// Asks the libraries and the engine for what the compound text shows beside the spectrum's own record.
/// `retentionRecords` limits the records of the retention-index database; without it all that concerns retention is
/// left out, as it is for a tandem spectrum.
CompoundFacts GatherCompoundFacts(const CSearchEngine& engine, const CSpectrum& spectrum,
                                  std::optional<int> retentionRecords);

}  // namespace zarnms
