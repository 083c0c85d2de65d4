#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

namespace zarnms {

class Profile;

/// Where a window stood, and whether it was minimised or maximised.
struct WindowPlacement {
    enum class Show { Normal = 1, Minimized = 2, Maximized = 3 };

    /// Without it the window stays where the desktop puts it.
    bool valid = false;
    int flags = 0;
    Show show = Show::Normal;
    QPoint minimizedPosition;
    QPoint maximizedPosition;
    QRect normalRect;

    bool operator==(const WindowPlacement&) const = default;
};

/// Not valid when a key is missing. A title bar above the screen and edges in the wrong order are put right.
WindowPlacement ReadWindowPlacement(const Profile& profile, const QString& section);

/// Writes nothing for a placement that is not valid, so that it is not valid at the next start either.
void WriteWindowPlacement(Profile& profile, const QString& section, const WindowPlacement& placement);

}  // namespace zarnms
