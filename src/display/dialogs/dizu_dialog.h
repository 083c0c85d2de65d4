#pragma once

class QWidget;

namespace zarnms {

struct DizuOptions;

/// Lets the user choose the colours of marked peaks. False, with the options unchanged, when the dialog is cancelled.
bool EditDizuOptions(QWidget* parent, DizuOptions& options);

}  // namespace zarnms
