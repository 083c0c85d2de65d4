#pragma once

#include <QString>

#include <algorithm>

#include "common/spectrum/spectrum_locator.h"

namespace zarnms {

/// What the rows of all kinds of results have: a spectrum of the run and its best library hit.
struct ResultRow {
    /// The position of the spectrum in the run's file of spectra, from 0.
    int spectrumIndex = -1;
    int scan = 0;
    /// In minutes.
    double retentionTime = 0;
    /// Both in percent.
    double purity = 0;
    double background = 0;
    /// The largest abundance of the spectrum over the median, and the sum over the largest.
    double max2Med = 0;
    double sumAb = 0;
    int peakCount = 0;
    /// How many rows are merged with this one, or share its XIC group; itself included.
    int nSpec = 1;

    int score = 0;
    int reverseMatch = 0;
    int dotProduct = 0;
    /// Whole percent.
    int probability = 0;
    int numMP = 0;
    /// In stored form: show it through `DecodeGreekLetters`.
    QString name;
    QString formula;
    QString dbs;
    /// In lower case; empty for a row without a hit.
    QString library;
    int hitId = -1;

    /// Zero for a row without a hit.
    SpectrumLocator hit;
    bool hidden = false;

    bool HasHit() const { return hit.recordNumber != 0; }
};

/// A component that deconvolution has found.
struct EiResultRow : ResultRow {
    /// The component's number, which breaks the ties of a sort.
    int cnValue = -1;
    /// In percent of the run's largest component; the second is the largest among the rows merged with this one.
    double relAbundance = 0;
    double groupAbundance = 0;
    int ri = 0;
    int estimatedRi = 0;
    int libraryRi = 0;
    int scoreNoRi = 0;
    int widthScans = 0;
    int integerPeakCount = 0;
    /// The share of the peaks that are uncertain, by count and by abundance.
    double pkUncertPct = 0;
    double abUncertPct = 0;
    QString inchiKey;
    /// Stands for the rows that are merged with it.
    bool groupHead = false;
};

/// An MS/MS spectrum, of a small molecule or a peptide.
struct MsmsResultRow : ResultRow {
    /// Begins the name of a small molecule without a hit.
    static constexpr QStringView noIdPrefix = u"NoID_";

    /// The spectra of one peak of an extracted-ion chromatogram share a number above 0. 0 is a spectrum on its own;
    /// -1 means that the table does not say.
    int xicPrimary = -1;
    double xicRt = 0;
    /// Both in percent of the run's largest.
    double xicAbundance = 0;
    double ms2Abundance = 0;
    double isoProfile = 0;
    double widthSeconds = 0;
    double signalToNoise = 0;
    double precursorMz = 0;
    double precursorShift = 0;
    double deltaPpm = 0;
    double mobility = 0;
    int charge = 1;
    /// Of the first hit, even where that was dropped for its precursor or spectrum type.
    int unfilteredScore = 0;
    QString precursorType;
    QString instrumentType;

    int hybridScore = 0;
    double hybridPctRelForm = 0;
    double hybridDeltaMass = 0;
    QString hybridFormula;
    QString hybridPrecursorType;
    QString hybridInstrumentType;
    QString hybridName;
    QString hybridDeltaFormula;

    /// The best of its XIC group, or of its peptide ion.
    bool bestHit = false;
};

inline constexpr double hundredPercent = 100;

/// The top of the scale of relative abundances.
inline constexpr double fullAbundance = hundredPercent;

/// Where a row is listed and plotted. With `groupView` it stands for its merged rows or its XIC group.
inline double ShownTime(const EiResultRow& row, bool /*groupView*/) {
    return row.retentionTime;
}
inline double ShownTime(const MsmsResultRow& row, bool groupView) {
    return groupView && row.xicPrimary > 0 ? row.xicRt : row.retentionTime;
}
inline double ShownAbundance(const EiResultRow& row, bool groupView) {
    return std::min(groupView ? row.groupAbundance : row.relAbundance, fullAbundance);
}
inline double ShownAbundance(const MsmsResultRow& row, bool groupView) {
    return std::min(groupView && row.xicPrimary > 0 ? row.xicAbundance : row.ms2Abundance, fullAbundance);
}

}  // namespace zarnms
