#pragma once

#include <QColor>
#include <QFont>

#include "common/view/view_color.h"
#include "common/view/view_font.h"

// From the stored fonts and colours of the view-property records to what a painter takes.

namespace zarnms {

/// Printouts and one of the two copies of a plot are black on white.
enum class ColorMode { Color, BlackAndWhite };

QColor ToQColor(ViewColor color);
ViewColor ToViewColor(const QColor& color);

/// The default font of the records is drawn in `SansFont`, whatever fonts the desktop has.
QFont ToQFont(const ViewFont& font);
ViewFont ToViewFont(const QFont& font);

/// The program's own sans-serif face, whose narrow digits leave room for many peak labels.
QFont SansFont(double points);

/// `color`, as it shows over `ground`, made legible there by the rule that the default colours follow. For the colours
/// that a view takes from the desktop, which a dark theme may leave dark.
QColor LegibleOn(const QColor& ground, const QColor& color);

/// The colours of the application's palette.
ViewTheme CurrentTheme();

/// A copy of a view-property record to draw with on the screen; see `CAnyViewProp::ApplyTheme`.
template <typename Prop>
Prop Themed(Prop prop, const ViewTheme& theme = CurrentTheme()) {
    prop.ApplyTheme(theme);
    return prop;
}

}  // namespace zarnms
