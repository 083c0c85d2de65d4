#pragma once

#include <functional>
#include <optional>

#include "common/spectrum/plot_range.h"
#include "common/view/plot_display_settings.h"

class QWidget;

// "m/z range", "Set anchors" and "Neutral Loss Display" of a window that shows one spectrum above another.

namespace zarnms {

class CZarnmsDocument;
class CommandSet;

/// What the window shows at the moment.
struct RangeContext {
    /// The comparison window has its own words for the spectra, and no Spec List spectrum.
    bool searchWindow = true;
    bool searchAnchorEditable = true;
    /// The masses that serve as default anchors; see `AnchorMassOf`.
    int upperMass = 0;
    int lowerMass = 0;
    int specListMass = 0;
    /// Proposed as the fixed range; without it the stored one is.
    std::optional<PlotRange> shown = {};
};

/// The nominal mass; 0 for an empty spectrum or none.
int AnchorMassOf(const CSpectrum* spectrum);

enum class RangeDialog { MzRange, Anchors };

/// Runs one of the two dialogs. False, with nothing changed, when it is cancelled.
bool EditRange(QWidget* parent, RangeDialog dialog, const RangeContext& context, CPlotDisplaySettings& settings,
               LossAnchor& specListAnchor);

/// Binds the three commands; each change ends in `document.ResetZoom(false)`. In a search window the anchor of the
/// Spec List spectrum is the precursor mass of the engine's search options. The settings must outlive the commands.
void BindRangeCommands(CommandSet& commands, CZarnmsDocument& document, CPlotDisplaySettings& settings,
                       const std::function<RangeContext()>& context);

}  // namespace zarnms
