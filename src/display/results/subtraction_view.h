#pragma once

#include "common/spectrum/subtraction.h"
#include "display/results/result_view.h"

namespace zarnms {

/// What is left of the upper spectrum without the lower one. The remainder can be copied, sent, dragged and searched
/// like any spectrum, but not from a neutral-loss axis.
class CCompareResultSubtraction final : public CCompareResultView {
public:
    explicit CCompareResultSubtraction(CZarnmsDocument& document);

private:
    QString Title() const override;
    QRect DrawResult(QPainter& painter, const QRect& rect, const PlotStyle& style, const SpectrumComparison& comparison,
                     PeakHotSpotList& spots) const override;
    void OnCaptionPress() override;

    Difference<CSpectrum> Subtract() const;
    bool IsUsable() const;
    /// The remainder as a spectrum that the program holds.
    CSpectrum Hold() const;
};

}  // namespace zarnms
