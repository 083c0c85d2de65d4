#pragma once

#include <QString>

#include <cstdint>

namespace zarnms {

class BinaryReader;
class BinaryWriter;
class Profile;
class SettingVisitor;

enum class MassValueKind : std::int32_t { Mass, Mz, Formula };
enum class UncertaintyUnits : std::int32_t { Ppm, Mmu };
enum class GainOrLoss : std::int32_t { Gain, Loss };

/// The engine's answer to a mass text: bounds in its integer units (see `EngineMassToDouble`), or its error code and,
/// where it gave one, why it refused the text.
struct EngineMassWindow {
    std::int32_t low = 0;
    std::int32_t high = -1;
    std::int32_t error = 0;
    QString reason;

    explicit operator bool() const { return error == 0; }
};

/// The input of the exact-mass search, and the exact-mass constraint.
struct CExactMassOptions {
    static constexpr const char* searchSection = "Exact Mass Search Options";

    MassValueKind valueKind = MassValueKind::Mass;
    QString value;
    UncertaintyUnits units = UncertaintyUnits::Ppm;
    QString uncertainty;
    GainOrLoss gainOrLoss = GainOrLoss::Gain;
    QString gainOrLossFormula;
    std::int32_t charge = 1;
    bool noElectronCorrection = true;
    bool amongIsotopes = false;     ///< otherwise the value is the monoisotopic mass
    std::int32_t isotopeIndex = 1;  ///< one less than the number of most abundant isotopes

    /// How many of the most abundant isotopes the value may stand for; 0 for the monoisotopic mass.
    int IsotopeCount() const { return amongIsotopes ? isotopeIndex + 1 : 0; }
    QString ToEngineText() const;
    QString Describe() const;
    EngineMassWindow GetMassWindow() const;

    void VisitSettings(const SettingVisitor& visit);
    void LoadFromProfile(const Profile& profile, const QString& section = searchSection);
    void SaveToProfile(Profile& profile, const QString& section = searchSection) const;
    void Write(BinaryWriter& stream) const;
    void Read(BinaryReader& stream);

    bool operator==(const CExactMassOptions&) const = default;
};

/// The input of the precursor m/z search.
struct CPrecursorSearchOptions {
    MassValueKind valueKind = MassValueKind::Mass;
    QString value;
    UncertaintyUnits units = UncertaintyUnits::Ppm;
    QString uncertainty;
    std::int32_t charge = 1;
    bool negative = false;  ///< the polarity of an m/z value
    bool matchPolarity = true;
    bool protonation = false;  ///< a formula gets its charge by gaining or losing protons
    bool useIsotope = false;
    std::int32_t isotopeIndex = 0;

    QString ToEngineText() const;

    void VisitSettings(const SettingVisitor& visit);
    void LoadFromProfile(const Profile& profile);
    void SaveToProfile(Profile& profile) const;

    bool operator==(const CPrecursorSearchOptions&) const = default;
};

}  // namespace zarnms
