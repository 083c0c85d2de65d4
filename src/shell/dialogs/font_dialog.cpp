#include "shell/dialogs/font_dialog.h"

#include <QFontDialog>
#include <QFontInfo>

#include <algorithm>

#include "drawing/view_style.h"

namespace zarnms {

bool ChooseFontDialog(QWidget* parent, ViewFont& font) {
    // The dialog opens on the face that is really drawn, which need not be the one that the record names.
    QFont current = ToQFont(font);
    current.setFamilies({QFontInfo(current).family()});
    bool accepted = false;
    const QFont chosen = QFontDialog::getFont(&accepted, current, parent, "Font", QFontDialog::ScalableFonts);
    if (accepted) {
        font = ToViewFont(chosen);
        // A size typed beyond the offered ones would not come back from the profile, which takes it for damage.
        font.points = -std::clamp(-font.points, ViewFont::smallestPoints, ViewFont::largestPoints);
    }
    return accepted;
}

}  // namespace zarnms
