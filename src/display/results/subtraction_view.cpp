#include "display/results/subtraction_view.h"

#include "common/engine_client/search_engine.h"
#include "display/model/comparison.h"
#include "platform/strings.h"
#include "shell/commands/command.h"
#include "shell/outside_programs.h"
#include "shell/views/spectrum_commands.h"
#include "shell/workbench.h"

namespace zarnms {

CCompareResultSubtraction::CCompareResultSubtraction(CZarnmsDocument& document)
    : CCompareResultView(document, Shape::Upright) {
    const auto bind = [this](Command command, auto act) -> CommandBinding& {
        return commands.Bind(command, [this, act] { act(Locators{Hold()->locator}); }).EnabledWhen([this] {
            return IsUsable();
        });
    };
    bind(Command::Copy, [this](const Locators& held) { Bench().CopyList() = held; });
    bind(Command::SendToSpecList, [this](const Locators& held) { Bench().SpecList().AddToSpecList(held, true); });
    bind(Command::SendToCompare, [this](const Locators& held) { Bench().SendToCompare(held, &Document()); });
    bind(Command::SearchSelected, [this](const Locators& held) {
        Bench().SearchSpectra(held, SearchKind::Spectrum);
    }).EnabledWhen([this] {
        return HasLibrariesForSearch(Bench().Engine().Libraries(), SearchKind::Spectrum) && IsUsable();
    });
    commands
        .Bind(Command::SendToInterpreter,
              [this] {
                  const CSpectrum remainder = Hold();
                  const CSearchEngine& engine = Bench().Engine();
                  // It tells the user of a failure.
                  static_cast<void>(SendToInterpreter(engine.WorkFolder(), engine.Libraries(), &remainder));
              })
        .EnabledWhen([this] { return IsUsable(); });

    SetContextMenu({Command::ZoomOut, Command::NeutralLossDisplay, Command::SetAnchors, Separator(),
                    Command::SearchSelected,
                    Submenu("Send To", {Command::SendToSpecList, Command::SendToCompare, Command::SendToInterpreter}),
                    Separator(), Command::Copy, CopyPlotMenu(), Separator(), Command::Print, Command::PrintPreview,
                    Separator(), Command::Properties});
}

Difference<CSpectrum> CCompareResultSubtraction::Subtract() const {
    // On a neutral-loss axis equal losses cancel, so the lower spectrum moves until the two anchors coincide.
    const SpectrumPair pair = Pair();
    return SubtractForCompare(Bench().Engine().Settings().search, pair.upper, pair.lower,
                              pair.upperRange.referenceMass - pair.lowerRange.referenceMass);
}

bool CCompareResultSubtraction::IsUsable() const {
    const PaneRanges ranges = Document().GetZoom();
    return HasContent() && ranges.upper.referenceMass == 0 && ranges.lower.referenceMass == 0 &&
           Subtract().value->HasPeaks();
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
    return DrawSpectrumPlain(painter, rect, Subtract().value, Pair().upperRange, style);
}

void CCompareResultSubtraction::OnCaptionPress() {
    if (IsUsable())
        DragSpectra({Hold()->locator});
}

}  // namespace zarnms
