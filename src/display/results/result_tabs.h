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
    /// The scores of the pair, shown beside the tabs while the views show the pair.
    void SetScores(const QString& text);

    /// Call when a spectrum or a range has changed.
    void Refresh();

signals:
    /// An arrow key or the wheel asks for the next reference (1) or the one before (-1).
    void StepRequested(int step);

private:
    /// An empty comparison shows no scores, which would be those of a pair no longer compared.
    void ShowScores();

    std::vector<CCompareResultView*> views;
    QString scores;
};

}  // namespace zarnms
