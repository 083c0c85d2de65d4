#pragma once

#include "common/view/view_font.h"

class QWidget;

namespace zarnms {

/// Lets the user choose among the scalable fonts. False, with the font unchanged, when the dialog is cancelled.
bool ChooseFontDialog(QWidget* parent, ViewFont& font);

}  // namespace zarnms
