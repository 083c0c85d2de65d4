#pragma once

#include <QString>

#include <cstdint>

namespace zarnms {

class Profile;

/// The font of a view as the profile stores it. drawing/view_style.h turns it into a `QFont` and back.
struct ViewFont {
    static constexpr int maxFaceNameLength = 31;
    static constexpr int normalWeight = 400;
    static constexpr int boldWeight = 700;
    /// The sizes, in points, at which a list or a text can still be read in its pane; the font dialog offers these.
    static constexpr int smallestPoints = 6;
    static constexpr int largestPoints = 72;
    static constexpr int heaviestWeight = 1000;

    QString faceName;
    /// Negative for the height of the characters, positive for the height of a line.
    int points = 0;
    int weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    // Kept for the profile's sake; they do not change how text is drawn.
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    std::uint8_t characterSet = 0;
    /// Output precision, clip precision, quality and pitch, from the lowest byte up.
    std::uint32_t rendering = 0;

    /// The font of a view whose user has not chosen one.
    static ViewFont Default();

    void Read(const Profile& profile, const QString& section);
    void Write(Profile& profile, const QString& section) const;

    bool operator==(const ViewFont&) const = default;
};

}  // namespace zarnms
