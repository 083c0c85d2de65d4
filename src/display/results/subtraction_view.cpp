/*
 * Shows what is left of the document's upper spectrum once the lower one is subtracted, and lets
 * that remainder be used like any other spectrum. No result is cached: the title, the plot, the
 * test for enabled commands and the commands themselves each call Subtract() again, so they follow
 * the document's present spectra and ranges. Commands and dragging go through Hold(), which
 * registers the remainder with the engine before its locator is passed on.
 */
#include "display/results/subtraction_view.h"

#include "common/engine_client/search_engine.h"
#include "common/spectrum/spectrum.h"
#include "display/model/comparison.h"
#include "platform/strings.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/outside_programs.h"
#include "shell/shared_state.h"
#include "shell/views/spectrum_commands.h"
#include "shell/window_routes.h"

namespace zarnms {

CCompareResultSubtraction::CCompareResultSubtraction(CZarnmsDocument& document)
    : CCompareResultView(document, Shape::Upright) {
    // The remainder is computed and held when the command runs, not when it is bound, so every use
    // adds a held spectrum. `act` is captured by value because the binding outlives this
    // constructor.
    const auto bind = [this](Command command, auto act) -> CommandBinding& {
        return commands.Bind(command, [this, act] { act(Locators{Hold()->locator}); }).EnabledWhen([this] {
            return IsUsable();
        });
    };
    bind(cmd::copy, [this](const Locators& held) { Bench().CopyList() = held; });
    bind(cmd::sendToSpecList, [this](const Locators& held) { Bench().SpecList().AddToSpecList(held, true); });
    bind(cmd::sendToCompare, [this](const Locators& held) { Bench().Routes().SendToCompare(held, &Document()); });
    bind(cmd::searchSelected, [this](const Locators& held) {
        Bench().Routes().SearchSpectra(held, SearchKind::Spectrum);
    }).EnabledWhen([this] {
        // The libraries are tested first, so without a suitable one no subtraction is computed.
        return HasLibrariesForSearch(Bench().Engine().Libraries(), SearchKind::Spectrum) && IsUsable();
    });
    commands
        .Bind(cmd::sendToInterpreter,
              [this] {
                  // A named local, since its address is passed to the call below.
                  const CSpectrum remainder = Hold();
                  const CSearchEngine& engine = Bench().Engine();
                  // It tells the user of a failure.
                  static_cast<void>(SendToInterpreter(engine.WorkFolder(), engine.Libraries(), &remainder));
              })
        .EnabledWhen([this] { return IsUsable(); });

    SetContextMenu({cmd::zoomOut, cmd::neutralLossDisplay, cmd::setAnchors, Separator(), cmd::searchSelected,
                    Submenu("Send To", {cmd::sendToSpecList, cmd::sendToCompare, cmd::sendToInterpreter}), Separator(),
                    cmd::copy, CopyPlotMenu(), Separator(), cmd::print, cmd::printPreview, Separator(),
                    cmd::properties});
}

Difference<CSpectrum> CCompareResultSubtraction::Subtract() const {
    // On a neutral-loss axis equal losses cancel, so the lower spectrum moves until the two anchors coincide.
    const SpectrumPair pair = Pair();
    // With reference masses of 300 above and 280 below the shift is 20: a lower peak at 262 lands
    // on an upper one at 282, both being losses of 18. Without anchors both masses are 0 and
    // nothing moves.
    return SubtractForCompare(ComparisonOptions(Document()), pair.upper, pair.lower,
                              pair.upperRange.referenceMass - pair.lowerRange.referenceMass);
}

bool CCompareResultSubtraction::IsUsable() const {
    // A component of a run without a hit has its result drawn, but nothing was subtracted from it.
    const PaneRanges ranges = Document().GetZoom();
    const CSpectrum* reference = Document().GetSpectrum(Pane::Reference);
    // The order matters: the pointer is tested before it is followed, and the subtraction, the
    // costliest test, comes last. It refuses a remainder in which no peak is left.
    return HasContent() && reference && (*reference)->HasPeaks() && ranges.upper.referenceMass == 0 &&
           ranges.lower.referenceMass == 0 && Subtract().value->HasPeaks();
}

CSpectrum CCompareResultSubtraction::Hold() const {
    CSpectrum remainder = Subtract().value;
    Bench().Engine().HeldSpectra().Add(remainder, HeldSource::Edited);
    return remainder;
}

QString CCompareResultSubtraction::Title() const {
    return Sprintf("Subtraction  x%.1f", Subtract().factor);
}

QRect CCompareResultSubtraction::DrawResult(QPainter& painter, const QRect& rect, const PlotStyle& style,
                                            const SpectrumComparison&, PeakHotSpotList&) const {
    // The upper range fits because the subtraction has already moved the lower spectrum to the
    // upper one's anchor. No hot spots are added here.
    return DrawSpectrumPlain(painter, rect, Subtract().value, Pair().upperRange, style);
}

void CCompareResultSubtraction::OnCaptionPress() {
    if (IsUsable())
        DragSpectra({Hold()->locator});
}

}  // namespace zarnms
