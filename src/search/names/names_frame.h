#pragma once

#include <QTimer>

#include "display/views/spectrum_window_frame.h"
#include "search/names/name_edit.h"
#include "search/names/name_tabs.h"

namespace zarnms {

/// The Names window: the name box and the choice of a library, above the names and the spectrum of the selected one.
/// The focus stays in the name box, which passes the keys that move through a list on to the active one.
class CSeekerINCR_Frame final : public CSpectrumWindowFrame {
public:
    /// The layout is the document's, and outlives the frame.
    CSeekerINCR_Frame(CSeekerINCR_Doc& document, CIncrementalSearchLayout& layout);

    CIncrEdit& Edit() const { return *edit; }
    CIncrListsTabsWnd& Lists() const { return *lists; }
    CTailView& Replicates() const { return *replicates; }

    /// Offers the libraries that are installed now, with the named one chosen, or else the first.
    void FillLibraries(const QString& chosen);
    /// Empty when there is none to choose.
    QString ChosenLibrary() const;
    /// Lays out a library that was listed anew, with the arrows on its names.
    void ShowReplicateList(bool shown);

    void ApplyLayout();
    void StoreLayout();
    void ApplyProperties();

    void OnActivate(bool active) override;

private:
    void CreateTools();
    void OnDefaultLayout() override;
    /// Takes the names' share beside the replicate list into the layout while that list is shown.
    void KeepReplicateShare();

    bool RouteFromEdit(QEvent& event);
    bool RouteKey(QKeyEvent& event);
    bool AreReplicatesActive() const;
    void OnLookupTimer();
    void UpdateStatusHint();

    CSeekerINCR_Doc& document;
    CIncrementalSearchLayout& windowLayout;
    CIncrEdit* edit;
    CIncrListsTabsWnd* lists;
    CTailView* replicates;
    CResizedSplitter* listSplitter;
    QAction* alphaToggle = nullptr;
    QComboBox* libraryBox = nullptr;

    /// Runs while this is the active window of the active program.
    QTimer lookupTimer;
    QString statusHint;
};

}  // namespace zarnms
