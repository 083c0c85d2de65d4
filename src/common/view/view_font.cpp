#include "common/view/view_font.h"

#include <cstdlib>

#include "platform/setting.h"

namespace zarnms {
namespace {

constexpr int missingPoints = 9;

/// A size of a hand-edited or foreign profile that leaves no text to read, such as -9000, which drew every row of a
/// list in letters taller than the list, or 0, which an empty value reads as, takes the size of a missing key.
int UsablePoints(int points) {
    const long long size = std::llabs(points);
    return size >= ViewFont::smallestPoints && size <= ViewFont::largestPoints ? points : missingPoints;
}

/// The font with its small fields packed as the profile holds them.
struct StoredFont {
    ViewFont font;
    /// Italic, underline, strike-out and character set, from the lowest byte up.
    std::uint32_t style = 0;

    void VisitSettings(const SettingVisitor& visit) {
        visit(Setting{"Font Pts", font.points}.Default(missingPoints));
        visit(Setting{"Font Width", font.width});
        visit(Setting{"Font Esc", font.escapement});
        visit(Setting{"Font Orientation", font.orientation});
        visit(Setting{"Font Weight", font.weight}.Default(ViewFont::normalWeight).Within(0, ViewFont::heaviestWeight));
        visit(Setting{"Font IUSC", style});
        visit(Setting{"Font PCQP", font.rendering});
    }
};

}  // namespace

ViewFont ViewFont::Default() {
    constexpr std::uint32_t strokeDraftVariableSwiss = 0x22010003;
    return {
        .faceName = "Microsoft Sans Serif", .points = -10, .weight = boldWeight, .rendering = strokeDraftVariableSwiss};
}

void ViewFont::Read(const Profile& profile, const QString& section) {
    const QString name = profile.GetString(section, "Font Name");
    if (name.isEmpty()) {
        *this = Default();
        return;
    }
    StoredFont stored;
    LoadSettings(profile, section, stored);
    *this = stored.font;
    points = UsablePoints(points);
    faceName = name.left(maxFaceNameLength);
    italic = (stored.style & 0xFF) != 0;
    underline = (stored.style & 0xFF00) != 0;
    strikeOut = (stored.style & 0xFF0000) != 0;
    characterSet = stored.style >> 24;
}

void ViewFont::Write(Profile& profile, const QString& section) const {
    profile.SetString(section, "Font Name", faceName);
    if (!faceName.isEmpty()) {
        const std::uint32_t style = italic | underline << 8 | strikeOut << 16 | std::uint32_t{characterSet} << 24;
        SaveSettings(profile, section, StoredFont{*this, style});
    }
}

}  // namespace zarnms
