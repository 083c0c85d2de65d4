#pragma once

#include <QString>

namespace zarnms {

class CHitsCB;

/// What to change when a search by spectrum came to nothing because its type or its libraries do not suit the
/// spectrum. Empty when they suit it, and when there is a fair hit all the same.
QString AdviseOnSearch(const CHitsCB& hits);

}  // namespace zarnms
