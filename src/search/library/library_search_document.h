#pragma once

#include <memory>
#include <span>

#include "common/options/display_filters.h"
#include "common/view/window_layouts.h"
#include "drawing/structure/structure_drawing.h"
#include "search/hits/hit_list_document.h"
#include "search/library/library_search_frame.h"

namespace zarnms {

enum class LibrarySearchPage;

/// The library-search window, through which every search by spectrum or by structure runs. It opens with the newest
/// search of its history.
class CSeekerUU_Doc final : public HitListDocument {
    Q_OBJECT

public:
    static constexpr WindowId window = WindowId::LibrarySearch;

    using Locators = std::span<const SpectrumLocator>;

    explicit CSeekerUU_Doc(SharedState& workbench);
    ~CSeekerUU_Doc() override;

    CSeekerUU_Frame& Frame() override { return *frame; }
    const CLibrarySearchLayout& Layout() const { return layout; }

    /// A search that the user has asked for: `RunSearch`, with the questions and warnings that go with it.
    void SearchSpectra(SearchKind kind, Locators spectra);
    /// The view shown in the hit-list pane takes the keyboard focus, as after a search by spectrum.
    void FocusHitList();

    /// Searches the spectra in turn, by `SearchKind::Spectrum` or `Structure`. Each result enters the history and the
    /// logs, and the last one stays on show.
    void RunSearch(Locators spectra, SearchKind kind, bool defaultWeights = true);

    bool OnHistory(int line) override;
    QStringList HitListHeading() const override;
    void SendHitsToCompare(const std::vector<SpectrumLocator>& hits) override;
    int RemoveSpectrumFromHits(const SpectrumLocator& locator) override;

    void OnSelectItem(QWidget& view, int row) override;
    void ShowSpecListRow(int row) override;
    void ShowSpecListSelection() override;
    void OnHitListActivate() override;
    void ResetZoom(bool byUser) override;
    void SetZoom(const PlotRange& upper, const PlotRange& lower) override;
    PaneRanges GetZoom() const override;
    bool IsIndependentZoom() const override { return layout.compare.independentZoom; }
    const CSpectrum* GetSpectrum(Pane pane) const override;
    const CSearchOptions* GetComparisonOptions() const override;
    void DrawSpectrumPane(Pane pane, QPainter& painter, const QRect& rect) override;
    const CaptionedMolecule* GetDerivativeInfo(const CSpectrum& spectrum) const override;
    [[nodiscard]] std::optional<int> FindHitRow(const SpectrumLocator& locator) const override;
    std::uint32_t GetDerivativeMask() const override;
    std::vector<int> GetListColumns(ColumnSet set) const override;

    void ReloadSettings() override;
    void SaveSettings(Profile& profile) override;
    int OnLibraryRemoved(int libraryIndex, const QString& name) override;
    void OnLibraryAdded(const QString& name) override;
    std::vector<SpectrumLocator> SpectraInUse() const override;
    QStringList StatusPanes() const override;

private:
    HitSettings Settings() override;
    void UpdateTitle() override;
    void ShowNewHitList() override;

    void ReadSettings();
    void ShowHit(int row);
    /// The score summary of the hit shown, for the comparison's caption, while it compares the search spectrum.
    QString ComparedScores() const;
    void ShowSpecListSpectrum(bool chosenByUser);
    void SetSearchSpectrum(const CSpectrum& spectrum);

    // In library_search_commands.cpp.
    void BindSearchCommands();
    void BindViewCommands();
    void BindToolCommands();
    void OnBestMatchingOnly();
    void OnComparePane();
    void OnDefaultLayout();
    void OnProperties();
    LibrarySearchPage PageOfActiveView() const;
    void OnDerivativePrecursor();
    [[nodiscard]] bool PrintAutoReport() const;
    void OnEstimateMw() const;
    void OnLinkCompoundId();
    const CSpectrum* SpectrumOfActiveView() const;

    CLibrarySearchLayout layout;
    CShowDerivativeOptions derivativeOptions;
    CSpectrum searchSpectrum;
    CSpectrum specListSpectrum;

    /// The compound of which the hit is a derivative, when the user has asked to see that kind.
    std::optional<CaptionedMolecule> hitPrecursor;
    /// The hit's scores against the search spectrum, as its row gives them.
    QString hitScores;

    std::unique_ptr<CSeekerUU_Frame> frame;
};

}  // namespace zarnms
