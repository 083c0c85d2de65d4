/*
 * Keeps the retention index settings in their own section of the profile and turns the chosen
 * slope into the engine's penalty rate. VisitSettings gives each key together with its field, and
 * loading and saving both hand the object over for that same list of settings.
 */
#include "common/options/ri_search_settings.h"

#include <algorithm>

#include "engine/search/retention.h"
#include "platform/setting.h"

namespace zarnms {
namespace {

constexpr const char* section = "RI Search Options";
constexpr int averageSlope = 2;
constexpr int steepestSlope = engine::retentionPenaltyRates.size() - 1;

}  // namespace

std::int16_t RiSearchSettings::PenaltyRate() const {
    // The slope is a plain field that code can set without the bounds of VisitSettings, so the
    // index is clamped: with six rates, 9 reads entry 5 and -1 reads entry 0.
    return engine::retentionPenaltyRates[static_cast<std::size_t>(std::clamp(slope, 0, steepestSlope))];
}

void RiSearchSettings::VisitSettings(const SettingVisitor& visit) {
    visit(Setting{"Use RI in Search", useInSearch});
    visit(Setting{"Column Type", columnType}.Default(RetentionColumn::SemiStandardNonPolar));
    visit(Setting{"Override Selected Column", overrideSelectedColumn});
    visit(Setting{"Use Other NonPolar", useOtherNonPolar}.Default(true));
    // The key is matched as spelled, so respelling it would lose the value in existing profiles.
    visit(Setting{"Library Uncpecified", libraryUnspecified}.Default(true));
    visit(Setting{"Window", window}.Default(20));
    visit(Setting{"Slope", slope}.Within(0, steepestSlope).Otherwise(averageSlope));
}

void RiSearchSettings::LoadFromProfile(const Profile& profile) {
    LoadSettings(profile, section, *this);
}

void RiSearchSettings::SaveToProfile(Profile& profile) const {
    SaveSettings(profile, section, *this);
}

}  // namespace zarnms
