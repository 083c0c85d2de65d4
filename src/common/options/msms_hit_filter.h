#pragma once

#include <QString>

#include <cstdint>

#include "common/options/program_mode.h"

namespace zarnms {

class Profile;
class SettingVisitor;

enum class FilterPolarity : std::int32_t { Positive, Negative, Any };

/// Which tandem spectra a hit list shows. The bit sets are those of engine/constraints/tandem_types.h.
struct CMsMsHitFilter {
    std::uint32_t instrumentTypes = 0x3E;
    std::uint32_t precursorTypes = 0xF0FF;
    std::int32_t collisionEnergy = 20;  ///< the preferred one among spectra that differ in nothing else
    FilterPolarity polarity = FilterPolarity::Any;
    bool active = false;

    /// Whether a tandem spectrum passes the instrument, precursor and polarity choices, whatever `active` says.
    bool Accepts(int instrumentType, std::uint32_t precursorBits, bool positive) const;

    void VisitSettings(const SettingVisitor& visit);
    /// The filter loads inactive in a mode without tandem spectra.
    void LoadFromProfile(const Profile& profile, const QString& section, ProgramMode mode);
    void SaveToProfile(Profile& profile, const QString& section) const;

    bool operator==(const CMsMsHitFilter&) const = default;
};

}  // namespace zarnms
