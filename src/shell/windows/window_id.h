#pragma once

namespace zarnms {

/// The windows of the program. Each run has all of them but `Msms`, which needs a tree of tandem libraries.
enum class WindowId { LibrarySearch, OtherSearch, Names, Compare, Librarian, Chromatogram, Msms };

}  // namespace zarnms
