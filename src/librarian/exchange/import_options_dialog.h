#pragma once

class QWidget;

namespace zarnms {

struct CImpExpSpect;

/// The dialog "Spectrum Import Options". False, with the options unchanged, when it is cancelled.
bool EditImportOptions(QWidget* parent, CImpExpSpect& options);

}  // namespace zarnms
