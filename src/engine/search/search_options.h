#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

// How a spectrum search compares spectra. docs/scoring.md has the formulas.
// The program's option records hold these enumerations too: their numbers are those that the profile and the hit-list
// files store, and their sizes those of the hit-list files' fields.
namespace zarnms::engine {

enum class SearchType : std::int32_t {
    Quick,
    Normal,
    Simple,
    Hybrid,
    NeutralLoss,
    TandemInEi,
    Tandem,
    HighResolution,
    TandemHybrid
};

/// The types that match accurate m/z values within a tolerance; the others match whole masses.
constexpr bool IsAccurate(SearchType type) {
    return type >= SearchType::Tandem && type <= SearchType::TandemHybrid;
}

/// The types that match the unknown's peaks also shifted by its difference in mass from the reference.
constexpr bool ShiftsPeaks(SearchType type) {
    return type > SearchType::Simple && !IsAccurate(type);
}

/// The types that compare with the reference's nominal molecular weight.
constexpr bool UsesNominalPrecursor(SearchType type) {
    return type >= SearchType::Hybrid && type <= SearchType::TandemInEi;
}

constexpr bool IsHybrid(SearchType type) {
    return type == SearchType::Hybrid || type == SearchType::TandemHybrid;
}

/// The library spectra that a search type compares: EI spectra, which state no precursor, MS/MS spectra, which do, or
/// both. "MS/MS in EI", which looks for an MS/MS unknown by whole masses, and HiRes NoPrecursor, which leaves the
/// precursor out, compare every spectrum.
enum class ReferenceKind : std::int8_t { Ei, Tandem, Any };

constexpr ReferenceKind ReferenceKindOf(SearchType type) {
    if (type == SearchType::TandemInEi || type == SearchType::HighResolution) {
        return ReferenceKind::Any;
    }
    return IsAccurate(type) ? ReferenceKind::Tandem : ReferenceKind::Ei;
}

/// How the spectra worth scoring are chosen.
enum class PresearchMode : std::int32_t { Default, Fast, Off, ByMass, ByInchiKey };

/// The score that orders the hits.
enum class Ranking : std::int8_t {
    Full,
    Reverse,  ///< Peaks that only the unknown has are taken for impurities.
    Partial,  ///< Peaks that only the reference has are taken to have been missed.
};

enum class TmsMode : std::int32_t { Off, TmsOnly, NonTmsOnly };

/// Which annotated ions of a glycopeptide make its score.
enum class GlycanScore : std::int32_t { Sequence, Glycan, SequenceAndGlycan };

enum class ToleranceUnits : std::int32_t { Mz, Ppm };

struct Tolerance {
    double value = 0;
    ToleranceUnits units = ToleranceUnits::Mz;

    /// The half-width of the window around an m/z.
    constexpr double At(double mz) const { return units == ToleranceUnits::Ppm ? mz * value * 1e-6 : value; }
    /// Whether `other` lies in the window around `mz`.
    bool Admits(double mz, double other) const { return std::abs(other - mz) <= At(mz); }
};

/// The peaks that take part, in both spectra.
struct PeakLimits {
    /// On the scale of 0 to 999.
    int minimumAbundance = 0;
    /// The comparison starts here. With 0 or 1 it starts where both spectra have begun.
    int minimumMz = 0;
    /// The comparison starts where both spectra have begun, but no later than `minimumMz`.
    bool minimumIsCeiling = false;
    /// 0 for none.
    int maximumMz = 0;
};

/// Whether the limits leave out peaks of either spectrum, rather than only choosing where the comparison starts.
constexpr bool HasLimits(const PeakLimits& limits) {
    return limits.minimumAbundance > 1 || limits.maximumMz > 0 || (limits.minimumMz > 1 && !limits.minimumIsCeiling);
}

enum class RetentionColumn : std::int32_t { StandardNonPolar, SemiStandardNonPolar, Polar, Any };

struct RetentionOptions {
    static constexpr int infinitePenalty = -1;

    /// Whether a differing index lowers the scores. The hits' indexes are reported either way.
    bool penalize = false;
    RetentionColumn column = RetentionColumn::SemiStandardNonPolar;
    bool useOtherNonPolar = true;
    bool useUnspecified = true;
    /// The difference that costs nothing.
    int window = 0;
    /// Points for each further window's width of difference.
    int penalty = 10;
};

/// The widest windows that the searches are made for: a wider one takes in all of a spectrum's peaks, or its whole
/// range of m/z, and its arithmetic can leave the range of the indexes.
inline constexpr double widestMzTolerance = 500;
inline constexpr double widestPpmTolerance = 100000;

constexpr double WidestTolerance(ToleranceUnits units) {
    return units == ToleranceUnits::Ppm ? widestPpmTolerance : widestMzTolerance;
}

/// Not a number is none.
constexpr bool IsSearchable(Tolerance tolerance) {
    return tolerance.value >= 0 && tolerance.value <= WidestTolerance(tolerance.units);
}

/// Peaks this close to their spectrum's precursor take no part, unless the options say otherwise.
inline constexpr Tolerance usualIgnoredAroundPrecursor{1.6, ToleranceUnits::Mz};

struct SearchOptions {
    SearchType type = SearchType::Normal;
    PresearchMode presearch = PresearchMode::Default;
    /// For `PresearchMode::ByMass`.
    int presearchMass = 0;
    /// For `PresearchMode::ByInchiKey`; empty for the unknown's own.
    std::string inchiKey{};
    Ranking ranking = Ranking::Full;
    int hitLimit = 100;
    PeakLimits limits{};

    // The searches of whole masses.
    /// For the hybrid, neutral-loss and MS/MS in EI searches; 0 for the unknown's own, or else its highest m/z.
    int molecularWeight = 0;
    /// Quick and normal search: little-known compounds lose a few points.
    bool ubiquityCorrection = false;
    TmsMode tmsMode = TmsMode::Off;
    RetentionOptions retention{};

    // The searches of accurate masses.
    /// 0 for the unknown's own.
    double precursorMz = 0;
    Tolerance precursorTolerance{20, ToleranceUnits::Ppm};
    Tolerance ionTolerance{40, ToleranceUnits::Ppm};
    /// Peaks this close to their spectrum's precursor take no part.
    std::optional<Tolerance> ignoreAroundPrecursor = usualIgnoredAroundPrecursor;
    bool matchIonMode = false;
    /// In references with annotated sequence ions, the other peaks count less.
    bool peptideScoring = false;
    std::optional<GlycanScore> glycanScore{};
    /// The most `Hit::modifications` of a hybrid search.
    int modificationLimit = 1;
};

/// Whether the presearch's candidates are all worth listing, however unlike the unknown they are: whoever asks for a
/// compound by its key wants to see its spectra.
constexpr bool ListsEveryCandidate(const SearchOptions& options) {
    return options.presearch == PresearchMode::ByInchiKey;
}

}  // namespace zarnms::engine
