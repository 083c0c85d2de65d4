/*
 * Turns the chosen derivatives into a bit mask and keeps the derivative and structure key choices
 * in a profile. One table ties each derivative group's profile key to its member and to the bits
 * of its kinds. GetMask and VisitSettings both walk that table, so a kind's saved number and its
 * bit cannot drift apart. Loading and saving share VisitSettings, so a setting is named once for
 * both directions.
 */
#include "common/options/display_filters.h"

#include <array>
#include <span>

#include "platform/setting.h"

namespace zarnms {
namespace {

constexpr const char* derivativeSection = "Show Derivative";
constexpr const char* structureKeySection = "ICHI";

// A kind is an index into its group's array, and profiles store that index. Reordering an array
// would therefore give saved choices another meaning: silylation kind 1 stands for 0x10000 here.
constexpr std::uint32_t silylationBits[]{0x40000, 0x10000};
constexpr std::uint32_t acylationBits[]{0x20000, 0x2000, 0x200, 0x100000, 0x200000, 0x1000};
constexpr std::uint32_t oximationBits[]{0x800, 0x100, 0x4};
constexpr std::uint32_t monodentateBits[]{0x10, 0x8000, 0x4000};
constexpr std::uint32_t bidentateBits[]{0x400, 0x80, 0x8, 0x40, 0x1, 0x2};

struct DerivativeGroup {
    const char* key;
    CShowDerivativeOptions::Group CShowDerivativeOptions::*choice;
    std::span<const std::uint32_t> bitOfKind;
};

// The key strings are the names in the profile, so a changed spelling would leave a saved choice
// unread.
constexpr auto derivativeGroups = std::to_array<DerivativeGroup>({
    {"Silylation", &CShowDerivativeOptions::silylation, silylationBits},
    {"Acylation", &CShowDerivativeOptions::acylation, acylationBits},
    {"Oximation", &CShowDerivativeOptions::oximation, oximationBits},
    {"Mondendate", &CShowDerivativeOptions::monodentate, monodentateBits},
    {"Bidentate", &CShowDerivativeOptions::bidentate, bidentateBits},
});

}  // namespace

std::uint32_t CShowDerivativeOptions::GetMask(ProgramMode mode) const {
    std::uint32_t mask = 0;
    for (const DerivativeGroup& group : derivativeGroups) {
        const Group& choice = this->*group.choice;
        const auto kind = static_cast<std::size_t>(choice.kind);
        // The cast to an unsigned type lets one comparison reject both ends: a kind of -1 becomes
        // a huge index, and oximation kind 3 lies past its three bits.
        if (choice.shown && kind < group.bitOfKind.size())
            mask |= group.bitOfKind[kind];
    }
    return OffersEi(mode) ? mask : 0;
}

void CShowDerivativeOptions::VisitSettings(const SettingVisitor& visit) {
    for (const DerivativeGroup& group : derivativeGroups) {
        Group& choice = this->*group.choice;
        const int lastKind = static_cast<int>(group.bitOfKind.size()) - 1;
        visit(Setting{group.key, choice.shown});
        visit(Setting{group.key + QString(" Selected"), choice.kind}.Within(0, lastKind));
    }
}

void CShowDerivativeOptions::LoadFromProfile(const Profile& profile) {
    LoadSettings(profile, derivativeSection, *this);
}

void CShowDerivativeOptions::SaveToProfile(Profile& profile) const {
    SaveSettings(profile, derivativeSection, *this);
}

void StructureKeyOptions::VisitSettings(const SettingVisitor& visit) {
    visit(Setting{"On", on}.Default(true));
    visit(Setting{"Isotope", isotope}.Default(true));
    visit(Setting{"Stereo", stereo});
    visit(Setting{"Derivative", derivative});
}

void StructureKeyOptions::LoadFromProfile(const Profile& profile) {
    LoadSettings(profile, structureKeySection, *this);
}

void StructureKeyOptions::SaveToProfile(Profile& profile) const {
    SaveSettings(profile, structureKeySection, *this);
}

}  // namespace zarnms
