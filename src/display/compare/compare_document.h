#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "common/options/library_search_options.h"
#include "common/spectrum/spectrum.h"
#include "common/view/window_layouts.h"
#include "display/compare/model/compare_list.h"
#include "shell/windows/document.h"

namespace zarnms {

class BinaryReader;
class BinaryWriter;
class CCompareFrame;
class CLibraryList;
class OpenedStructureFile;
class ReplacedLibraries;
struct UnreadRecords;

/// The comparison window: a list of spectra, one of which is compared with the top spectrum. The list holds either
/// spectra that the user chose, or hits, with their unknown as the top spectrum.
class CCompareDoc : public CZarnmsDocument {
    Q_OBJECT

public:
    static constexpr WindowId window = WindowId::Compare;

    using Locators = std::span<const SpectrumLocator>;

    explicit CCompareDoc(SharedState& workbench);
    ~CCompareDoc() override;

    CZarnWorkSheet& Frame() override;

    // The routes from other windows and programs.

    /// Puts the spectra at the head of the list. Several bring this window forward, unless they come from the Names
    /// window or the Librarian.
    void SendCopyListToCompare(Locators sent, const CZarnmsDocument* sender);
    /// Offered after every library search, with the hits best first; taken in the Hit List mode. `anchor` is the
    /// precursor mass with which an EI hybrid or neutral-loss search ran. `searchedWith` are the options of a search
    /// by spectrum, by which the list is then scored as its hits were; without them the program's options score it.
    void SendHitListToCompare(const SpectrumLocator& query, Locators hits, std::optional<LossAnchor> anchor = {},
                              const CSearchOptions* searchedWith = nullptr);
    /// Chosen hits of the library-search window. In the Hit List mode they replace the list, their unknown becomes the
    /// top spectrum and this window comes forward; otherwise they are sent as any chosen spectra, without the unknown.
    void SendHitsToCompare(const SpectrumLocator& query, Locators hits, const CSearchOptions* searchedWith = nullptr);
    /// Shows the spectra that have these registry numbers, the first of them also as the top spectrum, in place of the
    /// list. Numbers without a spectrum are passed over; when none has one, the list stays and the user is told.
    void ShowCompareIdList(std::span<const std::uint32_t> registryNumbers);

    /// This window's part of the session file, which ends it.
    void WriteSession(BinaryWriter& stream) const;
    /// Keeps what was read before a bad record. For the other arguments see `RegisterSpectrum`.
    void ReadSession(BinaryReader& stream, const OpenedStructureFile* structures, const CLibraryList& savedWith,
                     ReplacedLibraries* replaced = nullptr);

    // The list.

    const CompareList& List() const { return list; }
    const std::vector<CSpectrum>& Spectra() const { return list.Spectra(); }
    int Count() const { return list.Count(); }
    /// The row of the spectrum that is compared; -1 only while the list is empty.
    int FocusedRow() const { return list.FocusedRow(); }
    void FocusRow(int row);
    /// Page Down (1) or Page Up (-1).
    void TurnPage(int direction);
    /// Inserts those that can be read. Chosen spectra replace a hit list; with `hitList` the first is the unknown, and
    /// the others replace any list. A position outside the list appends. Returns how many were inserted.
    /// Many spectra are read under a progress window, whose Cancel leaves the list as it was and inserts none.
    int AddFromTransferList(Locators sent, int position, bool hitList);
    void RemoveSpectra(int first, int count);
    void RemoveAll() { RemoveSpectra(0, Count()); }
    void MoveSpectrum(int from, int to);
    QString GetItemCaption(int row) const;
    const CCompareLayout& Layout() const { return layout; }

    void ResetZoom(bool byUser) override;
    void SetZoom(const PlotRange& upper, const PlotRange& lower) override;
    PaneRanges GetZoom() const override;
    bool IsIndependentZoom() const override { return layout.result.independentZoom; }
    const CSpectrum* GetSpectrum(Pane pane) const override;
    const CSpectrum* GetActiveSpectrum() const override { return GetSpectrum(Pane::Reference); }
    void DrawSpectrumPane(Pane pane, QPainter& painter, const QRect& rect) override;
    [[nodiscard]] bool PasteSpectrum(const SpectrumLocator& locator) override;
    /// While the list holds the hits of a search by spectrum, that search's options.
    const CSearchOptions* GetComparisonOptions() const override;

    void ReloadSettings() override;
    void SaveSettings(Profile& profile) override;
    int OnSpectrumRemoved(const SpectrumLocator& locator) override;
    /// The Compare window scores its pairs as it shows them, so it holds no score of the spectrum as it was.
    int OnSpectrumChanged(const SpectrumLocator& old, const SpectrumLocator& now) override;
    int OnLibraryRemoved(int libraryIndex, const QString& name) override;
    std::vector<SpectrumLocator> SpectraInUse() const override;

signals:
    /// The list, its focused row or its page changed.
    void ListChanged();

private:
    void BindCommands();
    void EditProperties();
    void EditCompareMode();
    void ShowComparePane(bool show);
    void ShowHitList(const SpectrumLocator& query, Locators hits, const CSearchOptions* searchedWith);
    /// As `AddFromTransferList`; nothing when nothing was sent or the user cancelled, and the list stays. `replacing`
    /// empties the list for what was read, and keeps it when nothing could be.
    std::optional<int> InsertSent(Locators sent, int position, bool hitList, bool replacing = false);
    /// Each locator's spectrum, or nothing for one that cannot be read; nothing at all when the user cancels.
    std::optional<std::vector<std::optional<CSpectrum>>> ReadSent(Locators sent, UnreadRecords& unread) const;
    int DropSpectra(const std::function<bool(CSpectrum&)>& isGone);
    void OnListChanged();
    void UpdateTitle();
    void WidenToAllSpectra(PlotRange& range) const;
    /// The zoom that the plots keep when the spectra change or the axis turns to the other kind, for a top spectrum
    /// whose axis now counts from `upperReferenceMass`.
    PlotRange KeptZoom(PlotRange zoom, int upperReferenceMass, bool axisTurned) const;

    CCompareLayout layout;
    CSpectrum top;
    CompareList list;
    /// Those of the search whose hits the list holds; none for a search of another kind, and after a restart, when the
    /// Lib. Search window may still hold them.
    std::optional<CSearchOptions> hitListOptions;
    /// The kind of axis on which the plots were last given their ranges: of losses, or of m/z.
    bool plotsShowLosses = false;
    std::unique_ptr<CCompareFrame> frame;
};

}  // namespace zarnms
