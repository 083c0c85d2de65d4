/*
 * Tests a tandem spectrum against the chosen instruments, precursor types and polarity, and keeps
 * those choices in the profile section that the caller names. The preferred collision energy is
 * stored with them but takes no part in the test.
 */
#include "common/options/msms_hit_filter.h"

#include "engine/constraints/tandem_types.h"
#include "platform/setting.h"

namespace zarnms {

bool CMsMsHitFilter::Accepts(int instrumentType, std::uint32_t precursorBits, bool positive) const {
    const std::uint32_t instrument = engine::InstrumentBit(static_cast<engine::InstrumentType>(instrumentType));
    const FilterPolarity own = positive ? FilterPolarity::Positive : FilterPolarity::Negative;
    // All three conditions must hold, and an empty bit set places no restriction. With instrument
    // types 0x3E, an instrument bit of 0x40 shares no bit and is rejected.
    return (instrumentTypes == 0 || (instrumentTypes & instrument) != 0) &&
           (precursorTypes == 0 || engine::PrecursorTypeMatches(precursorBits, precursorTypes)) &&
           (polarity == FilterPolarity::Any || polarity == own);
}

void CMsMsHitFilter::VisitSettings(const SettingVisitor& visit) {
    using enum FilterPolarity;
    // Taking the defaults from a fresh object keeps the member initialisers as their one source.
    const CMsMsHitFilter defaults;
    visit(Setting{"Instrument Type", instrumentTypes}.Default(defaults.instrumentTypes));
    visit(Setting{"Precursor Type", precursorTypes}.Default(defaults.precursorTypes));
    visit(Setting{"NCE", collisionEnergy}.Default(defaults.collisionEnergy).Within(0, 1000));
    visit(Setting{"Polarity", polarity}.Default(Any).Within(Positive, Any));
    visit(Setting{"Active", active});
}

void CMsMsHitFilter::LoadFromProfile(const Profile& profile, const QString& section, ProgramMode mode) {
    LoadSettings(profile, section, *this);
    // This follows the load, which would otherwise set the flag again from the profile.
    active = active && OffersTandem(mode);
}

void CMsMsHitFilter::SaveToProfile(Profile& profile, const QString& section) const {
    SaveSettings(profile, section, *this);
}

}  // namespace zarnms
