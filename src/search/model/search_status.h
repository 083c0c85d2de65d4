#pragma once

#include <QStringList>

namespace zarnms {

struct SearchDescription;
struct SearchSettings;

/// For the status bar: the type of the next search; then, of the search shown, its type, its scoring variant, the mass
/// that it was held to, and whether it penalised rare compounds. What does not apply is empty.
QStringList DescribeSearchStatus(const SearchSettings& next, const SearchDescription& shown);

}  // namespace zarnms
