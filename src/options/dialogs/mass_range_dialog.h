#pragma once

class QWidget;

namespace zarnms {

struct AnyPeakEntry;

/// Shows the window that the engine searches for an accurate peak, as the m/z of an ion of either charge or as a mass.
void ShowMassRange(QWidget* parent, const AnyPeakEntry& entry);

}  // namespace zarnms
