#pragma once

#include "display/grid/list_tabs_window.h"

namespace zarnms {

class CHitsNamesView;
class HitListDocument;

/// A pane that shows a document's hit list as names and as structures, and binds the commands on its rows.
class CSeekerListsTabsWnd final : public CListTabsWnd {
    Q_OBJECT

public:
    explicit CSeekerListsTabsWnd(HitListDocument& document);

private:
    CSeekerListsTabsWnd(HitListDocument& document, CHitsNamesView* names);

    CSpectrum CurrentSpectrum() const;

    HitListDocument& document;
};

}  // namespace zarnms
