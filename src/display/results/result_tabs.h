#pragma once

#include <vector>

#include "shell/windows/tabbed_window.h"

namespace zarnms {

class CCompareResultView;
class CCompareResultViewProp;
class CZarnmsDocument;

/// The two spectra of a document compared in four ways: head to tail, side by side, difference and subtraction.
/// The views keep neither spectra nor ranges: they use the document's `GetSpectrum`, `GetZoom`, `SetZoom`, `ResetZoom`,
/// `IsIndependentZoom` and, to print, `DrawSpectrumPane`.
class CCompareResultTabsWnd : public CTabbedWnd {
    Q_OBJECT

public:
    explicit CCompareResultTabsWnd(CZarnmsDocument& document);

    void SetProperties(const CCompareResultViewProp& settings);
    void SetRightMargin(int pixels);
    void SetEmptyHint(const QString& hint);

    /// Call when a spectrum or a range has changed.
    void Refresh();

signals:
    /// An arrow key or the wheel asks for the next reference (1) or the one before (-1).
    void StepRequested(int step);

private:
    std::vector<CCompareResultView*> views;
};

}  // namespace zarnms
