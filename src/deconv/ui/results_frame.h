#pragma once

#include <array>

#include "shell/windows/work_sheet.h"

namespace zarnms {

class CCompareResultTabsWnd;
class CDravoDoc;
class CDravoNamesView;
class CDravoView;
class CResizedSplitter;
class CSpectTextView;
class CSpectrum;
class CStructView;
class FilterBar;
enum class ChromatogramPage;
struct DravoResultsSettings;

/// The filter bar and the panes of the Chromatogram window.
class CDravoFrame final : public CZarnWorkSheet {
    Q_OBJECT

public:
    /// The settings and both spectra are the document's.
    CDravoFrame(CDravoDoc& document, DravoResultsSettings& settings, CSpectrum& component, CSpectrum& hit);

    FilterBar& Bar() const { return *bar; }
    CDravoView& Chromatogram() const { return *chromatogram; }
    CDravoNamesView& List() const { return *list; }
    CCompareResultTabsWnd& ComparePane() const { return *comparison; }

    void StoreLayout();

    /// Fits the panes, the bar and the help to the settings and to the kind of the results.
    void ApplyViewSettings();

    /// After the focused row has changed.
    void RedrawAllPanes();

    ChromatogramPage PageOf(const QWidget* view) const;

private:
    void ApplyLayout();
    void SetDefaultPaneFractions();
    /// Each splitter with the setting that holds its first pane's share.
    std::array<std::pair<CResizedSplitter*, double*>, 5> Splitters() const;

    CDravoDoc& document;
    DravoResultsSettings& settings;
    FilterBar* bar;
    CDravoView* chromatogram;
    CCompareResultTabsWnd* comparison;
    CSpectTextView* componentText;
    CSpectTextView* hitText;
    CDravoNamesView* list;
    CStructView* structure;
    CResizedSplitter* texts;
    CResizedSplitter* right;
    CResizedSplitter* top;
    CResizedSplitter* bottom;
    CResizedSplitter* outer;
};

}  // namespace zarnms
