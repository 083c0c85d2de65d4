#pragma once

#include "common/libraries/search_kind.h"
#include "common/options/program_mode.h"
#include "librarian/window/list_window_frame.h"

namespace zarnms {

class CSeekerListsTabsWnd;
class HitListDocument;

/// The other-search window: the hit list and the spectrum of the chosen hit, below a choice of searches.
class CSeekerETC_Frame final : public CListWindowFrame {
    Q_OBJECT

public:
    CSeekerETC_Frame(HitListDocument& document, ListWindowLayout& layout);

    CSeekerListsTabsWnd& HitListPane() const;
    QComboBox& HistoryBox() const { return *history; }
    QComboBox& SearchModeBox() const { return *modes; }

    /// Offers the searches of a program mode. The chosen one stays chosen if it is among them.
    void FillSearchModes(ProgramMode mode);

    /// A kind that is not offered changes nothing.
    void SelectSearchMode(SearchKind kind);
    SearchKind SelectedSearchMode() const;

private:
    QComboBox* modes = nullptr;
    QComboBox* history = nullptr;
};

}  // namespace zarnms
