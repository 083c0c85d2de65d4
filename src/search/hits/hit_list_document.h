#pragma once

#include "search/model/recorded_hit_list.h"
#include "shell/windows/document.h"

class QComboBox;

namespace zarnms {

class CHitsViewProp;
class CSeekerListsTabsWnd;
class CSpectPlotViewProp;
class CSpectTextViewProp;

/// What the library-search and the other-search window share: a hit list with its filter and its replicates, the
/// history of searches, and the spectrum of the chosen hit.
class HitListDocument : public CZarnmsDocument {
    Q_OBJECT

public:
    /// The width of a frame's drop-down list of earlier searches.
    static constexpr int historyCharacters = 40;
    static constexpr const char* noHitHint = "The hit that you choose in the hit list is shown here.";

    CHitsCB& Hits() { return list.Hits(); }
    const CHitsCB& Hits() const { return list.Hits(); }
    const CSearchHistory& History() const { return list.History(); }

    /// For the end of the run. With the option "Clear History" the history is saved empty. Throws `Error`.
    void SaveHistory();
    /// Writes the history as it stands, unless it is to be cleared on exit and is not empty yet, such as one that the
    /// start has recovered from a damaged file. Throws `Error`; the file is then as it was.
    void WriteHistoryNow();

    /// Brings back the hit list of a line of the history. A line whose hit list has been deleted from the work folder
    /// since leaves the history, with any other such line, and the list shown stays; then it returns false.
    virtual bool OnHistory(int line);

    virtual void SendHitsToCompare(const std::vector<SpectrumLocator>& hits);

    /// What the printed and exported hit list was searched for, above its rows: the search's title and how it was made.
    virtual QStringList HitListHeading() const = 0;

    /// Drops a spectrum that has left its library, and counts the references dropped.
    virtual int RemoveSpectrumFromHits(const SpectrumLocator& locator);

    void ToggleReplicates(int row) override;
    const CSpectrum* GetActiveSpectrum() const override { return &hitSpectrum; }
    int OnSpectrumRemoved(const SpectrumLocator& locator) final { return RemoveSpectrumFromHits(locator); }
    int OnSpectrumChanged(const SpectrumLocator& old, const SpectrumLocator& now) final;
    int OnLibraryRemoved(int libraryIndex, const QString& name) override;
    std::vector<SpectrumLocator> SpectraInUse() const override { return {hitSpectrum->locator}; }

protected:
    /// The part of a window's layout that concerns its hit list.
    struct HitSettings {
        bool& replicates;
        CMsMsHitFilter& filter;
        bool bestMatchingOnly;
        const CHitsViewProp& list;
        const CSpectPlotViewProp& plot;
        const CSpectTextViewProp& text;
    };

    /// `emptyHint` says how to get a first hit list.
    HitListDocument(SharedState& workbench, WindowId id, const QString& historyFile, QString emptyHint);

    virtual HitSettings Settings() = 0;

    /// Brings the window's title, and whatever else sums up the hit list, up to date.
    virtual void UpdateTitle() = 0;

    /// The list is that of another search now, and is to be shown.
    virtual void ShowNewHitList();

    /// For the derived constructor, as soon as the frame with these two is there.
    void Attach(CSeekerListsTabsWnd& hitListPane, QComboBox& history);

    /// Once the settings are read: takes back the searches that a killed run left beyond the history, unless it is
    /// cleared on exit, and shows the newest.
    void OpenNewestSearch();

    /// Groups the hits as the settings say, without touching the views. Returns the row to which `row` has gone.
    int Regroup(int row = -1);

    /// Regroups the hits and shows them.
    void ApplyHitFilter(bool keepSelection);

    /// After the settings were replaced: opens or closes every group as they say, and filters anew.
    void ShowAsSet();

    /// Has the views read every row anew, and selects the first.
    void ReloadHits();
    /// What the list says while it has no row: why the search shows none.
    void ShowEmptyHint();

    /// The row to select when the window opens again: where the selected hit will be once the newest search has come
    /// back from its file. 0 when another search is shown, which will not come back.
    int RowToReselect();

    /// Writes the history as it stands, so that a program that is killed or loses its power keeps the searches made,
    /// whose hit-list files would otherwise be removed at the next start as named by no history. A history that is to
    /// be cleared on exit is left to the exit, unless it is empty already. The exit also tells of a failure.
    void KeepHistory();

    void WarnIfAllFilteredOut() const;
    bool HasRows() const { return Hits().RowCount() > 0; }

    RecordedHitList list;

    /// Empty while no row is chosen.
    CSpectrum hitSpectrum;

private:
    void BindCommands();
    void Reopen(int line);
    void ForgetGoneSearches(int line);
    void ShowHistory();
    void OnClearHistory();
    void OnHitListFilter();
    void ShowSearchOptions();
    void ShowReplicates(bool shown);
    bool AreAllFilteredOut() const;

    QString emptyHint;
    CSeekerListsTabsWnd* pane = nullptr;
    QComboBox* historyBox = nullptr;
};

}  // namespace zarnms
