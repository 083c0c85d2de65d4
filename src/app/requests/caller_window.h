#pragma once

#include <cstdint>

// Another program's top-level window, by its X11 id. On other displays there is no such window.
namespace zarnms {

bool IsForeignWindow(std::uint32_t id);

/// Asks the window manager to restore the window and give it the focus.
void ActivateForeignWindow(std::uint32_t id);

}  // namespace zarnms
