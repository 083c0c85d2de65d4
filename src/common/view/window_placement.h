#pragma once

#include <QList>
#include <QMargins>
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

/// Where a window saved at `rect` comes back, given the free areas of the screens there are now and the margins that
/// its frame adds: on the screen that holds most of its frame, or the nearest when none holds any of it, as large as it
/// was where that screen has the room, and moved so that the whole frame, title bar and edges, lies on the screen.
/// A placement saved on a larger screen, or on one that has since gone, would otherwise leave them out of reach.
QRect FitOnScreens(const QRect& rect, const QList<QRect>& screens, const QMargins& frame);

/// Writes nothing for a placement that is not valid, so that it is not valid at the next start either.
void WriteWindowPlacement(Profile& profile, const QString& section, const WindowPlacement& placement);

}  // namespace zarnms
