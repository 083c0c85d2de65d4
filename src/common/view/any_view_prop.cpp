/*
 * Loads, stores and themes the font and colours of a view. Read and Write handle these themselves
 * and then pass a loading or saving visitor to the same VisitSettings, so that a derived record
 * lists its options once.
 */
#include "common/view/any_view_prop.h"

#include <numeric>

#include "platform/setting.h"

namespace zarnms {
namespace {

bool IsBackground(ColorId id) {
    return id == ColorId::Background || id == ColorId::ListBackground;
}

}  // namespace

void CAnyViewProp::Read(const Profile& profile, const QString& section) {
    font.Read(profile, section);
    ParseColors(profile.GetString(section, "Color"), colors);
    VisitSettings(SettingVisitor::Loading(profile, section));
}

void CAnyViewProp::Write(Profile& profile, const QString& section) const {
    font.Write(profile, section);
    profile.SetString(section, "Color", FormatColors(colors));
    // A saving visitor only reads the fields.
    const_cast<CAnyViewProp*>(this)->VisitSettings(SettingVisitor::Saving(profile, section));
}

std::vector<int> CAnyViewProp::GetColorIndices() const {
    return FirstIndices(colors.size());
}

std::vector<int> CAnyViewProp::FirstIndices(std::size_t count) {
    std::vector<int> indices(count);
    std::iota(indices.begin(), indices.end(), 0);
    return indices;
}

void CAnyViewProp::ApplyTheme(const ViewTheme& theme) {
    const auto isDefault = [this](const ViewColorEntry& entry) {
        // A colour that was chosen but happens to equal the default counts as a default too.
        return entry.color == FindColor(*defaultColors, entry.id);
    };
    // Backgrounds go first, because the second loop looks up the ground of each text and must find
    // the themed one.
    for (ViewColorEntry& entry : colors) {
        if (IsBackground(entry.id) && isDefault(entry)) {
            entry.color = theme.window;
        }
    }
    for (ViewColorEntry& entry : colors) {
        if (!IsBackground(entry.id) && isDefault(entry)) {
            const ViewColor ground =
                Color(entry.id == ColorId::ListText ? ColorId::ListBackground : ColorId::Background);
            // Black text takes the theme's text colour only on the theme's own background; on
            // another ground it is made legible like the rest.
            const bool plainText = entry.color == blackColor && ground == theme.window;
            entry.color = plainText ? theme.windowText : LegibleOn(ground, entry.color);
        }
    }
}

}  // namespace zarnms
