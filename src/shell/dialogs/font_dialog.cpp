#include "shell/dialogs/font_dialog.h"

#include <QFontDialog>
#include <QFontInfo>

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
    }
    return accepted;
}

}  // namespace zarnms
