#pragma once

#include <QStringList>

#include <vector>

#include "drawing/text/info_text_writer.h"

// The inputs of `CInfoTextWriter::AddCompoundInfo`.

namespace zarnms {

/// Which blocks the compound text has, and how they are set.
struct CompoundTextOptions {
    bool compound = true;
    bool tenPeaks = true;
    bool intensityList = false;
    bool synonyms = true;
    bool otherDatabases = true;
    /// The spectrum's own measured retention indices.
    bool retentionIndices = true;

    /// Pairs of m/z and intensity in a line.
    int columns = 5;
    /// Peaks run along the lines; otherwise down the columns.
    bool byRows = true;
    /// On the scale of 999: the intensity list leaves out peaks below it.
    int noiseThreshold = 0;
    /// The synonyms run on in one paragraph.
    bool wrapSynonyms = false;

    static CompoundTextOptions From(const CSpectTextViewProp& settings, int columns);
};

/// What the libraries and the engine know of a spectrum beyond its record. An empty item leaves its block out.
struct CompoundFacts {
    struct DatabaseEntry {
        QString name;
        QString value;
    };

    /// The library, or the program's own list, that the spectrum is of.
    QString sourceName;
    /// Each a text of comment keys, separated by blanks, whose values are shown on a line of their own.
    QStringList commentKeyGroups;
    QStringList statusLog;
    /// Records of TAB-separated fields.
    QStringList references;
    std::vector<DatabaseEntry> otherDatabases;
    QString estimatedRetentionIndex;
    QString predictedRetentionIndex;
    /// The numbered records of the retention-index database, with the tags of `AddMarkup`.
    QString retentionRecords;
};

}  // namespace zarnms
