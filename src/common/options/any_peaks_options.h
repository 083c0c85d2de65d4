#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "common/options/accurate_mass_options.h"

namespace zarnms {

enum class PeakType : char16_t {
    Normal = 'N',
    Loss = 'L',
    Rank = 'R',
    Maxmass = 'M',
    ExactMass = 'E',
    AccurateMz = 'A',
    AccurateLoss = 'D',
};

constexpr bool IsNominal(PeakType type) {
    return type == PeakType::Normal || type == PeakType::Loss || type == PeakType::Rank || type == PeakType::Maxmass;
}

constexpr bool IsAccurate(PeakType type) {
    return type == PeakType::ExactMass || type == PeakType::AccurateMz || type == PeakType::AccurateLoss;
}

/// The accurate m/z and loss of an ion can ask for spectra of one polarity.
constexpr bool HasPolarity(PeakType type) {
    return type == PeakType::AccurateMz || type == PeakType::AccurateLoss;
}

/// A nominal peak that a spectrum must have, with the range of its abundance (or rank).
struct PeakConstraint {
    std::int32_t mz = 0;
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
    PeakType type = PeakType::Normal;

    /// The profile's form, "77 10 100 N".
    QString ToProfileText() const;
    /// Reads the start of a text in that form; the type may be any letter.
    static std::optional<PeakConstraint> Parse(const QString& text);

    bool operator==(const PeakConstraint&) const = default;
};

enum class PeakPolarity : std::int32_t { Any, Positive, Negative };

/// One peak of the any-peaks search. The accurate types use `value` in place of `mz`.
struct AnyPeakEntry : PeakConstraint {
    /// `ExactMass`: mass, m/z, formula. `AccurateMz`: m/z (+), m/z (-), mass, formula. `AccurateLoss`: mass, formula.
    std::int32_t valueKind = 0;
    QString value;
    UncertaintyUnits units = UncertaintyUnits::Ppm;
    QString uncertainty;
    PeakPolarity polarity = PeakPolarity::Any;  ///< of the spectra, for the types that `HasPolarity`

    bool IsFormula() const;
    /// Empty for the nominal types.
    QString ToEngineText() const;
    /// What the "m/z" column shows, for every type.
    QString Describe() const;
    /// An error for the nominal types.
    EngineMassWindow GetMassWindow() const;

    QString ToProfileText() const;
    static std::optional<AnyPeakEntry> Parse(const QString& text);

    bool operator==(const AnyPeakEntry&) const = default;
};

struct CAnyPeaksOptions {
    static constexpr int maxEntries = 11;

    std::int32_t peaksRequired = 0;
    std::int32_t hitListSize = 100;  ///< not kept in hit-list files
    std::vector<AnyPeakEntry> entries;

    void VisitSettings(const SettingVisitor& visit);
    void LoadFromProfile(const Profile& profile);
    void SaveToProfile(Profile& profile) const;
    void Write(BinaryWriter& stream) const;
    void Read(BinaryReader& stream);

    bool operator==(const CAnyPeaksOptions&) const = default;
};

}  // namespace zarnms
