#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

#include "common/spectrum/plot_range.h"
#include "common/spectrum/spectrum_locator.h"
#include "common/view/column_state.h"
#include "shell/commands/command_set.h"
#include "shell/commands/menu.h"
#include "shell/windows/window_id.h"

class QPainter;

namespace zarnms {

class CSearchEngine;
class CSpectrum;
class CZarnWorkSheet;
class Profile;
class SharedState;
struct CaptionedMolecule;
struct CSearchOptions;

enum class UpdateHint { Redraw, Zoom, PlotTextOrientation, CommentFields, ProgramMode, PeakColors };

/// What a document tells its views.
struct ViewUpdate {
    UpdateHint hint = UpdateHint::Redraw;
    /// The view that caused it, which is not told.
    const QWidget* sender = nullptr;
    /// With `Zoom`, the sender's new range.
    PlotRange range;
};

/// The two spectra of a window that compares: the unknown above, the reference below.
enum class Pane { Query, Reference };

struct PaneRanges {
    PlotRange upper;
    PlotRange lower;
    /// The label threshold of the comparison.
    int plotOption = PlotRange::noPlotOption;
};

/// The scores that an earlier search gave a pair of spectra.
struct RecordedScores {
    int match = 0;
    /// The dot product of tandem spectra, else the reverse match factor.
    int secondFactor = 0;
    bool tandem = false;
};

/// The state behind one window. It owns its frame, lives for the whole run, and is what views, the main frame and the
/// other windows know of that window. Every operation here has a harmless default.
class CZarnmsDocument : public QObject, public CommandTarget {
    Q_OBJECT

public:
    WindowId Id() const { return id; }
    SharedState& Bench() const { return workbench; }
    CSearchEngine& Engine() const;

    virtual CZarnWorkSheet& Frame() = 0;

    /// The view that gets commands first: the one that last had the focus or a click. Null when that is not shown.
    QWidget* ActiveView() const;
    void SetActiveView(QWidget* view) { activeView = view; }

    void UpdateAllViews(const ViewUpdate& update) { emit ViewsUpdated(update); }

    // What views ask and report.

    /// The current row of a list or grid has changed; -1 for none.
    virtual void OnSelectItem(QWidget& /*view*/, int /*row*/) {}
    virtual void OnHitListActivate() {}
    virtual void ToggleReplicates(int /*row*/) {}

    /// `byUser` when a plot was zoomed out, rather than its spectrum changed.
    virtual void ResetZoom(bool /*byUser*/) {}
    virtual void SetZoom(const PlotRange& /*upper*/, const PlotRange& /*lower*/) {}
    virtual PaneRanges GetZoom() const { return {}; }
    virtual bool IsIndependentZoom() const { return false; }

    virtual const CSpectrum* GetSpectrum(Pane) const { return nullptr; }
    /// The spectrum whose structure the structure window shows.
    virtual const CSpectrum* GetActiveSpectrum() const { return nullptr; }
    /// For a window whose two spectra are not to be scored anew.
    virtual std::optional<RecordedScores> GetRecordedScores() const { return std::nullopt; }
    /// The options with which the two spectra are scored anew, where the program's, which the next search takes, would
    /// say otherwise than the window: those of the hit list that it shows, say. Null for the program's.
    virtual const CSearchOptions* GetComparisonOptions() const { return nullptr; }
    virtual void DrawSpectrumPane(Pane, QPainter&, const QRect&) {}

    /// Puts a row of the Spec List in front in the window's own Spec List pane, before another window searches it.
    virtual void ShowSpecListRow(int /*row*/) {}
    /// Puts the Spec List's selected spectrum in front in the window's own Spec List pane, as after the user opened a
    /// file, keeping the rows that are selected.
    virtual void ShowSpecListSelection() {}

    /// Takes a pasted or dropped spectrum as the document's own, and tells whether it did.
    virtual bool PasteSpectrum(const SpectrumLocator&) { return false; }

    /// Adds the user's own structure editors to Send To.
    virtual void OnPrepareContextMenu(QWidget& view, Menu& menu);

    /// The molecule from which a shown derivative was made, when the user has asked to see that instead.
    virtual const CaptionedMolecule* GetDerivativeInfo(const CSpectrum&) const { return nullptr; }
    virtual std::uint32_t GetDerivativeMask() const { return 0; }

    /// The row, from 0, in which the window's hit list shows the spectrum.
    virtual std::optional<int> FindHitRow(const SpectrumLocator&) const { return std::nullopt; }
    /// The codes of the columns that the user has chosen.
    virtual std::vector<int> GetListColumns(ColumnSet) const { return {}; }

    // What the application tells every window.

    /// Takes the layout and the view properties anew from the profile, after a configuration was restored.
    virtual void ReloadSettings() {}
    virtual void SaveSettings(Profile&) {}

    /// Each counts the references that it dropped.
    virtual int OnSpectrumRemoved(const SpectrumLocator&) { return 0; }
    virtual int OnLibraryRemoved(int /*libraryIndex*/, const QString& /*name*/) { return 0; }
    /// An edit stored the spectrum at `old` anew, at `now`: under its own number in a library, under a new one when
    /// the program holds it. A window that shows it shows it as it is now. Returns 1 when the window's hit list holds
    /// it with scores, which are those of the spectrum as it was searched.
    virtual int OnSpectrumChanged(const SpectrumLocator& /*old*/, const SpectrumLocator& /*now*/) { return 0; }

    virtual void OnLibraryAdded(const QString& /*name*/) {}
    virtual void OnLibraryContentChanged(const SpectrumLocator&) {}

    /// The spectra that this window refers to. Program-held ones that no window names are dropped while idle.
    virtual std::vector<SpectrumLocator> SpectraInUse() const { return {}; }

    /// The texts of the status bar's panes after the first, while this window is active.
    virtual QStringList StatusPanes() const { return {}; }

signals:
    void ViewsUpdated(const zarnms::ViewUpdate& update);

protected:
    CZarnmsDocument(SharedState& workbench, WindowId id) : workbench(workbench), id(id) {}

    SharedState& workbench;

private:
    WindowId id;
    QPointer<QWidget> activeView;
};

}  // namespace zarnms
