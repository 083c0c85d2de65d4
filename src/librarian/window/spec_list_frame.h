/*
 * Narrows the general list window to one whose list pane is known to show the Spec List.
 */
#pragma once

#include "librarian/window/list_window_frame.h"

namespace zarnms {

class CSpecListTabsWnd;

/// The Librarian's frame.
class CSpecListFrame final : public CListWindowFrame {
public:
    CSpecListFrame(CZarnmsDocument& document, ListWindowLayout& layout);

    CSpecListTabsWnd& ListPane() const;
};

}  // namespace zarnms
