#pragma once

#include <QString>

#include <cstdint>

#include "common/options/program_mode.h"
#include "engine/search/search_options.h"

namespace zarnms {

class BinaryReader;
class BinaryWriter;
class Profile;
class SettingVisitor;

// The choices that reach the engine are the engine's own.
using engine::GlycanScore;
using engine::PresearchMode;
using engine::Ranking;
using engine::SearchType;
using engine::TmsMode;
using engine::ToleranceUnits;

/// "EI Normal", "MS/MS Hybrid" and so on.
QString SearchTypeName(SearchType type);

enum class MinMassKind : std::int32_t { Off, EqualTo, NeverGreaterThan };
enum class StructureSortMode : std::int32_t { DotProduct, Distance };

/// The options of the library spectrum search and of the structure-similarity search.
struct CSearchOptions {
    CSearchOptions() = default;
    /// Starts with a search type that the mode offers.
    explicit CSearchOptions(ProgramMode mode);

    SearchType type = SearchType::Normal;
    bool precursorMassInSpectrum = true;  ///< EI types: take the nominal mass from the spectrum
    std::int32_t precursorMass = 1;
    Ranking scoring = Ranking::Full;
    bool ubiquityCorrection = false;
    bool uncertainPeaks = false;
    PresearchMode presearch = PresearchMode::Default;
    std::int32_t presearchMass = 1;

    bool applyLimits = false;
    MinMassKind minMassKind = MinMassKind::Off;
    std::int32_t minMass = 1;
    bool maxMassOn = false;
    std::int32_t maxMass = 2000;
    std::int32_t minAbundanceKind = 0;  ///< 0 off, 1 percent
    float minAbundance = 1;             ///< percent of the base peak
    std::int32_t minAbundancePercent = 100;

    bool automaticSearch = false;
    bool automaticReport = false;
    bool returnFocus = false;  ///< to the calling program, after an automatic search
    std::int32_t hitsToPrint = 2;
    bool printSpectra = true;
    bool printStructure = true;
    bool applyMaxLength = false;
    std::int32_t maxLength = 2000;

    StructureSortMode sortMode = StructureSortMode::DotProduct;
    bool matchClusters = false;
    bool matchRings = false;
    bool showHomologues = false;
    std::int32_t weighting = 0;  ///< 0 default, 1 custom weights

    bool precursorInSpectrum = false;  ///< tandem types: take the precursor m/z from the spectrum
    double precursorMz = 0;
    double precursorTolerance = 1.6;
    double ionTolerance = 0.8;
    bool ignorePrecursor = false;
    bool peptideSearch = true;
    ToleranceUnits precursorToleranceUnits = ToleranceUnits::Mz;
    ToleranceUnits ionToleranceUnits = ToleranceUnits::Mz;
    double ignorePrecursorTolerance = 1.6;
    ToleranceUnits ignorePrecursorToleranceUnits = ToleranceUnits::Mz;
    bool glycopeptideSearch = false;
    GlycanScore glycoMainScore = GlycanScore::Sequence;

    QString structureKey;  ///< for the presearch by key; empty for the search spectrum's own
    bool ionMode = false;
    TmsMode tmsMode = TmsMode::Off;
    std::int32_t massForm = 0;  ///< not kept in hit-list files

    /// The one line that a hit list's title shows. The arguments come from the search spectrum.
    QString Describe(int spectrumPrecursorMass, double spectrumPrecursorMz, int queryRi) const;

    /// Sets the structure search's choices that only the extended options show to what they are without them: the
    /// sort by dot product, the ring systems matched as the rings are, and no weighting.
    void KeepHiddenStructureChoices();

    void VisitSettings(const SettingVisitor& visit);
    void LoadFromProfile(const Profile& profile);
    void SaveToProfile(Profile& profile) const;
    void Write(BinaryWriter& stream) const;
    void Read(BinaryReader& stream);

    bool operator==(const CSearchOptions&) const = default;
};

}  // namespace zarnms
