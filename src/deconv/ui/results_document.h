#pragma once

#include <memory>

#include "deconv/model/chromatogram_zoom.h"
#include "deconv/model/results_settings.h"
#include "deconv/ui/results_frame.h"
#include "shell/windows/document.h"

namespace zarnms {

class RunLauncher;
enum class LoadMessages;
struct SpectrumSelection;

/// The Chromatogram window: the results of one run, the part of them on show, and the spectra of the focused row.
class CDravoDoc final : public CZarnmsDocument {
    Q_OBJECT

public:
    static constexpr WindowId window = WindowId::Chromatogram;

    explicit CDravoDoc(SharedState& workbench);
    ~CDravoDoc() override;

    CDravoFrame& Frame() override { return *frame; }
    const DravoResultsSettings& Settings() const { return settings; }
    const DeconvResultTable& Table() const { return table; }
    const ChromatogramRanges& Ranges() const { return zoom.Ranges(); }
    const std::optional<RunRecord>& LoadedRun() const { return loadedRun; }
    bool GroupView() const { return settings.GroupView(table.Kind()); }
    /// What the printed chromatogram and list are of: the run's file and the window's title. Empty without a run.
    QStringList RunHeading() const;

    /// False, after a message and with the window as it was, when the results cannot be read.
    [[nodiscard]] bool OpenRunResults(const RunRecord& run);

    /// Among the visible rows; -1 for none.
    int GetFocusedRow() const;
    /// Selects the row alone, and gives the list the keyboard.
    void FocusRow(int row);

    /// Both narrow the list to what the chromatogram then shows.
    void ZoomTo(const ChromatogramRanges& window);
    void ShowFullRanges();

    /// See `DeconvResultTable::SortByColumn`.
    std::optional<int> SortByColumn(ResultColumn column, int row);

    /// What the list and the chromatogram offer on their rows; `selection.current` is filled in here.
    void BindRowCommands(CommandSet& viewCommands, SpectrumSelection selection);
    static MenuItem SendRowsMenu();

    void OnSelectItem(QWidget& view, int row) override;
    void ResetZoom(bool byUser) override;
    void SetZoom(const PlotRange& upper, const PlotRange& lower) override;
    PaneRanges GetZoom() const override;
    bool IsIndependentZoom() const override { return settings.views.compare.independentZoom; }
    const CSpectrum* GetSpectrum(Pane pane) const override { return pane == Pane::Query ? &component : &hit; }
    const CSpectrum* GetActiveSpectrum() const override { return &hit; }
    [[nodiscard]] std::optional<RecordedScores> GetRecordedScores() const override;
    void DrawSpectrumPane(Pane pane, QPainter& painter, const QRect& rect) override;
    void OnPrepareContextMenu(QWidget& view, Menu& menu) override;
    void SaveSettings(Profile& profile) override;
    int OnSpectrumRemoved(const SpectrumLocator& locator) override;
    int OnLibraryRemoved(int libraryIndex, const QString& name) override;
    std::vector<SpectrumLocator> SpectraInUse() const override { return table.SpectraInUse(); }

private:
    [[nodiscard]] bool Load(const RunRecord& run, LoadMessages messages);
    void ShowNewTable();
    void MatchResultKindToMode();
    void Refilter(int row);
    void Regroup();
    void ShowRows(int focusedRow);
    /// A row that the user has `chosen` names its hit when that hit's record is damaged.
    void ShowFocusedRow(bool chosen = false);
    void UpdateTitle();

    // In results_commands.cpp.
    void BindViewCommands();
    void BindRunCommands();
    std::vector<RunRecord> ListRuns(DravoResultKind kind);
    void OnProperties();
    void OnSendToSorbix();
    void OnSendToVantrel();

    DravoResultsSettings settings;
    DeconvResultTable table;
    ChromatogramZoom zoom;
    std::optional<RunRecord> loadedRun;
    CSpectrum component;
    CSpectrum hit;
    PlotRange upperRange;
    PlotRange lowerRange;
    std::unique_ptr<RunLauncher> launcher;
    std::unique_ptr<CDravoFrame> frame;
};

}  // namespace zarnms
