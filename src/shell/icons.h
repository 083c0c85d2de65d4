#pragma once

#include <QIcon>
#include <QString>

namespace zarnms {

/// The picture resources/icons/NAME.svg, sharp at any scale, with its "currentColor" in the palette's text colour.
QIcon Icon(const QString& name);

}  // namespace zarnms
