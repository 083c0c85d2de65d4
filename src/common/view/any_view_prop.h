#pragma once

#include <QString>

#include <vector>

#include "common/view/view_color.h"
#include "common/view/view_font.h"

namespace zarnms {

class Profile;
class SettingVisitor;

/// What every view draws with: a font and named colours. Each kind of view derives a record that adds its options.
class CAnyViewProp {
public:
    virtual ~CAnyViewProp() = default;

    virtual void Read(const Profile& profile, const QString& section);
    virtual void Write(Profile& profile, const QString& section) const;
    /// The options of the derived record.
    virtual void VisitSettings(const SettingVisitor&) {}

    /// The positions in `colors` that the property page offers, ascending.
    virtual std::vector<int> GetColorIndices() const;

    void SetDefaultColors() { colors = *defaultColors; }
    ViewColor Color(ColorId id) const { return FindColor(colors, id); }

    /// Makes the colours that are still at their defaults follow the desktop: backgrounds and plain text take its
    /// colours, the others become legible on the background. Meant for a copy that is drawn with and not stored.
    void ApplyTheme(const ViewTheme& theme);

    bool operator==(const CAnyViewProp&) const = default;

    ViewFont font = ViewFont::Default();
    ViewColorList colors;

protected:
    /// The list must live as long as the program.
    explicit CAnyViewProp(const ViewColorList& defaults) : colors(defaults), defaultColors(&defaults) {}
    CAnyViewProp(const CAnyViewProp&) = default;
    CAnyViewProp& operator=(const CAnyViewProp&) = default;

    static std::vector<int> FirstIndices(std::size_t count);

private:
    const ViewColorList* defaultColors;
};

}  // namespace zarnms
