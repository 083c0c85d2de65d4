#include "display/compare/compare_document.h"

#include <algorithm>

#include "base/binary_stream.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/search_messages.h"
#include "common/engine_client/spectrum_access.h"
#include "common/engine_client/structure_access.h"
#include "common/engine_client/unread_records.h"
#include "display/compare/compare_frame.h"
#include "display/compare/compare_list_view.h"
#include "display/dialogs/range_dialogs.h"
#include "display/model/zoom.h"
#include "display/properties/edit_properties.h"
#include "display/results/result_tabs.h"
#include "display/views/plot_view.h"
#include "engine/library/read_batch.h"
#include "platform/messages.h"
#include "platform/progress.h"
#include "platform/strings.h"
#include "shell/commands/layout_command_ids.h"
#include "shell/commands/options_command_ids.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/commands/view_command_ids.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"
#include "shell/shared_state.h"
#include "shell/wait_cursor.h"
#include "shell/window_routes.h"
#include "shell/workbench.h"

namespace zarnms {
namespace {

/// In quotes, which tell where the comment begins and ends after the name. A comment that is quoted already at an
/// end, as those of many collections are ("SMILES=..." "accession=..."), keeps its own quote there rather than having
/// it doubled.
QString QuotedComment(const QString& comment) {
    const QString text = comment.trimmed();
    // A lone quote is all the comment says, and is quoted as a text of its own.
    const bool opens = text.size() > 1 && text.startsWith('"');
    const bool closes = text.size() > 1 && text.endsWith('"');
    return (opens ? "" : "\"") + text + (closes ? "" : "\"");
}

/// Room for the count of the longest hit list and a digit to spare; any count may be typed, and a list sends what it
/// has.
constexpr int hitCountDigits = 5;

class CDialogCompareMode : public Dialog {
public:
    CDialogCompareMode(QWidget* parent, CCompareListProp& settings) : Dialog(parent, "Compare Mode", "compare-mode") {
        const auto modes = fields.RadioButtons(
            settings.insertHitList, {{false, "&Selected Spectra"}, {true, "Hit &List (Query/Compare/Hits)"}});
        QLineEdit* hits = fields.Integer(settings.hits);
        SetWidthInDigits(hits, hitCountDigits);
        EnableWith(modes[1], {hits});
        SetContent(Column({modes[0], modes[1], Form({{"&Number of hits:", hits}})}));
    }
};

/// The unknown of a search that the session brought back is held anew by each window that shows it, under numbers of
/// its own.
bool IsSameUnknown(const CSpectrum& a, const CSpectrum& b) {
    if (a->locator.IsSameSpectrum(b->locator))
        return true;
    return a->locator.IsHeld() && b->locator.IsHeld() && a->name == b->name && a->peaks == b->peaks &&
           a->annotatedPeaks == b->annotatedPeaks;
}

}  // namespace

CCompareDoc::CCompareDoc(SharedState& workbench)
    : CZarnmsDocument(workbench, WindowId::Compare), frame(std::make_unique<CCompareFrame>(*this, top)) {
    BindCommands();
    CCompareDoc::ReloadSettings();
    UpdateTitle();
}

CCompareDoc::~CCompareDoc() = default;

CZarnWorkSheet& CCompareDoc::Frame() {
    return *frame;
}

void CCompareDoc::BindCommands() {
    BindRangeCommands(commands, *this, layout.display, [this] {
        return RangeContext{.searchWindow = false,
                            .searchAnchorEditable = layout.result.show,
                            .upperMass = AnchorMassOf(&top),
                            .lowerMass = AnchorMassOf(GetActiveSpectrum()),
                            .shown = list.Count() == 0 ? std::nullopt : std::optional(GetZoom().upper)};
    });
    const auto sendToTop = [this] {
        top = *list.Focused();
        ResetZoom(false);
    };
    commands.Bind(cmd::sendToTop, sendToTop).EnabledWhen([this] {
        return list.Count() > 0 && layout.list.fromHitList;
    });
    commands.Bind(cmd::comparePane, [this] { ShowComparePane(!layout.result.show); }).CheckedWhen([this] {
        return layout.result.show;
    });
    commands.Bind(cmd::defaultLayout, [this] {
        ShowComparePane(true);
        frame->SetDefaultFractions();
    });
    commands.Bind(cmd::compareMode, [this] { EditCompareMode(); });
    commands.Bind(cmd::properties, [this] { EditProperties(); });
}

void CCompareDoc::EditProperties() {
    const ComparePage page = ActiveView() == &frame->List()                ? ComparePage::List
                             : frame->Results().isAncestorOf(ActiveView()) ? ComparePage::Result
                                                                           : ComparePage::Plot;
    if (!zarnms::EditProperties(layout, {frame.get(), static_cast<int>(page), Engine().HasRetentionIndexDatabase()}))
        return;
    list.SetSpectraOnPage(layout.list.spectraOnPage);
    frame->ApplyProperties(layout);
    ResetZoom(false);
}

void CCompareDoc::EditCompareMode() {
    CCompareListProp edited = layout.list;
    if (!CDialogCompareMode(frame.get(), edited).Run())
        return;
    layout.list.hits = edited.hits;
    if (std::exchange(layout.list.insertHitList, edited.insertHitList) == edited.insertHitList)
        return;
    layout.list.fromHitList = false;
    top = {};
    RemoveAll();
    ShowComparePane(edited.insertHitList);
}

void CCompareDoc::ShowComparePane(bool show) {
    layout.result.show = show;
    if (!show && layout.display.scaleMode == ScaleMode::Upper)
        layout.display.scaleMode = ScaleMode::Both;
    frame->ShowComparePane(show);
    ResetZoom(false);
}

void CCompareDoc::SendCopyListToCompare(Locators sent, const CZarnmsDocument* sender) {
    const int inserted = AddFromTransferList(sent, 0, false);
    const bool senderStays = sender && (sender->Id() == WindowId::Names || sender->Id() == WindowId::Librarian);
    if (inserted > 1 && !senderStays)
        workbench.Routes().Activate(WindowId::Compare);
}

void CCompareDoc::SendHitListToCompare(const SpectrumLocator& query, Locators hits, std::optional<LossAnchor> anchor,
                                       const CSearchOptions* searchedWith) {
    if (!layout.list.insertHitList)
        return;
    if (anchor) {
        layout.display.searchAnchor = *anchor;
        layout.display.hitAnchor.useDefault = true;
    }
    ShowHitList(query, hits.first(std::min<std::size_t>(hits.size(), std::max(layout.list.hits, 0))), searchedWith);
}

void CCompareDoc::SendHitsToCompare(const SpectrumLocator& query, Locators hits, const CSearchOptions* searchedWith) {
    // Only a window that follows hit lists gives up its list for them; otherwise the hits join the spectra that the
    // user collected, as spectra sent from any other list do. The library-search window does not keep this one back.
    if (!layout.list.insertHitList) {
        SendCopyListToCompare(hits, nullptr);
        return;
    }
    ShowHitList(query, hits, searchedWith);
    workbench.Routes().Activate(WindowId::Compare);
}

void CCompareDoc::ShowHitList(const SpectrumLocator& query, Locators hits, const CSearchOptions* searchedWith) {
    std::vector<SpectrumLocator> sent{query};
    sent.insert(sent.end(), hits.begin(), hits.end());
    // Scored by the options of the next search, the hits would get other match factors than their rows, after the
    // user changed the search type or a tolerance, or chose an older search from the history.
    if (InsertSent(sent, 0, true))
        hitListOptions = searchedWith ? std::optional(*searchedWith) : std::nullopt;
}

void CCompareDoc::ShowCompareIdList(std::span<const std::uint32_t> registryNumbers) {
    std::vector<SpectrumLocator> found;
    for (const std::uint32_t number : registryNumbers) {
        if (const auto locator = FindByRegistryNumber(Engine().Libraries(), number))
            found.push_back(*locator);
    }
    // The user's comparison gives way only to spectra that take its place: a request that names none that is found,
    // or one whose reading the user cancelled, leaves it as it was.
    if (found.empty()) {
        ShowMessage(noHitsText);
        return;
    }
    if (!InsertSent(found, 0, false, true))
        return;
    // A spectrum that cannot be read has been named to the user as damaged; the list still shows the others.
    static_cast<void>(PasteSpectrum(found.front()));
    workbench.Routes().Activate(WindowId::Compare);
}

int CCompareDoc::AddFromTransferList(Locators sent, int position, bool hitList) {
    return InsertSent(sent, position, hitList).value_or(0);
}

std::optional<int> CCompareDoc::InsertSent(Locators sent, int position, bool hitList, bool replacing) {
    if (sent.empty())
        return std::nullopt;
    const WaitCursor wait;
    UnreadRecords unread;
    std::optional<std::vector<std::optional<CSpectrum>>> read = ReadSent(sent, unread);
    unread.Tell(UnreadRecords::spectra);
    // A cancelled reading leaves the list and the top spectrum as they were.
    if (!read)
        return std::nullopt;
    if (replacing) {
        if (std::ranges::none_of(*read, [](const std::optional<CSpectrum>& spectrum) { return spectrum.has_value(); }))
            return std::nullopt;
        list.Remove(0, list.Count());
    }
    if (std::exchange(layout.list.fromHitList, hitList) || hitList) {
        list.Remove(0, list.Count());
        top = hitList ? read->front().value_or(CSpectrum()) : CSpectrum();
    }

    std::vector<CSpectrum> added;
    for (std::optional<CSpectrum>& spectrum : std::span(*read).subspan(hitList ? 1 : 0)) {
        if (spectrum)
            added.push_back(std::move(*spectrum));
    }
    const int inserted = static_cast<int>(added.size());
    list.Insert(position, std::move(added));
    OnListChanged();
    if (hitList)
        ResetZoom(true);
    ShowComparePane(hitList);
    return inserted;
}

std::optional<std::vector<std::optional<CSpectrum>>> CCompareDoc::ReadSent(Locators sent, UnreadRecords& unread) const {
    // Thousands of hits may be sent at once; each read on its own would lock and check its library again.
    const engine::ReadBatch batch;
    const auto count = static_cast<int>(sent.size());
    const std::unique_ptr<Progress> progress = count > 1 ? OpenProgress("Reading spectra", 0, count) : nullptr;
    std::vector<std::optional<CSpectrum>> read;
    read.reserve(sent.size());
    for (const SpectrumLocator& locator : sent) {
        read.push_back(ReadSpectrum(Engine(), locator, {.unread = &unread}));
        if (progress) {
            progress->StepIt();
            if (progress->IsCanceled())
                return std::nullopt;
        }
    }
    return read;
}

void CCompareDoc::RemoveSpectra(int first, int count) {
    list.Remove(first, count);
    OnListChanged();
}

int CCompareDoc::DropSpectra(const std::function<bool(CSpectrum&)>& isGone) {
    const int dropped = list.RemoveIf(isGone);
    OnListChanged();
    return dropped;
}

void CCompareDoc::MoveSpectrum(int from, int to) {
    list.Move(from, to);
    OnListChanged();
}

void CCompareDoc::FocusRow(int row) {
    if (list.Focus(row))
        OnListChanged();
}

void CCompareDoc::TurnPage(int direction) {
    if (list.TurnPage(direction))
        OnListChanged();
}

void CCompareDoc::OnListChanged() {
    emit ListChanged();
    ResetZoom(false);
    UpdateTitle();
}

void CCompareDoc::UpdateTitle() {
    frame->setWindowTitle(Count() == 0   ? "Compare Tool - empty"
                          : Count() == 1 ? "Compare Tool - just 1 spectrum"
                                         : Sprintf("Compare Tool - %d spectra to compare", Count()));
}

QString CCompareDoc::GetItemCaption(int row) const {
    if (row < 0 || row >= Count())
        return {};
    const CSpectrum& spectrum = Spectra()[row];
    QString caption;
    if (spectrum->registryNumber != 0)
        caption += Sprintf("ZARNNO=%d ", spectrum->registryNumber);
    const CZarnmsDocument* search = workbench.Windows().FindDocument(WindowId::LibrarySearch);
    if (const auto hitRow = search ? search->FindHitRow(spectrum->locator) : std::nullopt)
        caption += Sprintf("Hit %d. ", *hitRow + 1);
    caption +=
        CaptionTextOf(Engine().Libraries(), Engine().Settings(), spectrum, layout.list.caption, layout.list.names);
    return caption + ' ' + QuotedComment(spectrum->comment.isEmpty() ? spectrum->contributor : spectrum->comment);
}

const CSpectrum* CCompareDoc::GetSpectrum(Pane pane) const {
    if (pane == Pane::Query)
        return &top;
    return list.Focused();
}

bool CCompareDoc::PasteSpectrum(const SpectrumLocator& locator) {
    const auto pasted = ReadSpectrum(Engine(), locator, {.tellDamage = true});
    if (!pasted)
        return false;
    top = *pasted;
    // Else the first spectrum sent to the list would sweep this one away, as the query of a hit list.
    if (list.Count() == 0)
        layout.list.fromHitList = false;
    ResetZoom(false);
    return true;
}

const CSearchOptions* CCompareDoc::GetComparisonOptions() const {
    if (!layout.list.fromHitList)
        return nullptr;
    if (hitListOptions)
        return &*hitListOptions;
    // A hit list brought back from the session keeps no options; the Lib. Search window, which shows its search again,
    // keeps them, and scores the pair by them beside its rows.
    const CZarnmsDocument* search = workbench.Windows().FindDocument(WindowId::LibrarySearch);
    const CSpectrum* query = search ? search->GetSpectrum(Pane::Query) : nullptr;
    const CSpectrum* compared = list.Focused();
    if (!query || !compared || (*query)->IsEmpty() || !IsSameUnknown(*query, top) ||
        !search->FindHitRow((*compared)->locator))
        return nullptr;
    return search->GetComparisonOptions();
}

void CCompareDoc::DrawSpectrumPane(Pane pane, QPainter& painter, const QRect& rect) {
    CZarnmsView& view = pane == Pane::Query ? static_cast<CZarnmsView&>(frame->Plot()) : frame->List();
    view.DrawContent(painter, rect, ColorMode::BlackAndWhite);
}

void CCompareDoc::ResetZoom(bool byUser) {
    const PlotRange shown = frame->List().Range();
    const bool axisTurned = std::exchange(plotsShowLosses, layout.display.neutralLoss) != layout.display.neutralLoss;
    PlotRange upper;
    PlotRange lower;
    layout.display.GetPlotRanges(upper, lower, top, list.Focused() ? *list.Focused() : CSpectrum(),
                                 layout.plot.peaks.LabelThreshold(), layout.list.peaks.LabelThreshold());
    if (!byUser && shown.zoomed)
        FollowZoom(upper, KeptZoom(shown, upper.referenceMass, axisTurned), false);
    else if (layout.display.scaleMode == ScaleMode::Both)
        WidenToAllSpectra(upper);
    FollowZoom(lower, upper, false);
    SetZoom(upper, lower);
    workbench.Routes().UpdateStructureWindow();
}

PlotRange CCompareDoc::KeptZoom(PlotRange zoom, int upperReferenceMass, bool axisTurned) const {
    // A zoom made on an axis of m/z and now shown on one of losses, or the other way round, keeps the peaks of the top
    // spectrum that it showed: the numbers of its ends mean nothing on the other kind of axis.
    if (axisTurned) {
        const int shift = (frame->Plot().Range().referenceMass - upperReferenceMass) * zoom.xScale;
        zoom.xMin += shift;
        zoom.xMax += shift;
    }
    return zoom;
}

void CCompareDoc::WidenToAllSpectra(PlotRange& range) const {
    const CPlotDisplaySettings& display = layout.display;
    const auto anchor = display.hitAnchor.useDefault ? std::nullopt : std::optional(display.hitAnchor.mass);
    bool started = top->HasPeaks();
    for (const CSpectrum& spectrum : Spectra()) {
        if (!spectrum->HasPeaks())
            continue;
        const PlotRange own =
            display.neutralLoss ? GetLossPlotRange(spectrum, PlotRange::noPlotOption, anchor) : GetPlotRange(spectrum);
        if (std::exchange(started, true))
            WidenToHold(range, own);
        else
            FollowZoom(range, own, false);
    }
}

void CCompareDoc::SetZoom(const PlotRange& upper, const PlotRange& lower) {
    frame->Plot().SetPlotRange(upper);
    frame->List().SetPlotRange(lower);
    frame->Results().Refresh();
}

PaneRanges CCompareDoc::GetZoom() const {
    return MakePaneRanges(frame->Plot().Range(), frame->List().Range(), layout.result);
}

void CCompareDoc::ReloadSettings() {
    // What the list holds is a fact about this session, which a restored configuration does not change.
    const bool holdsHitList = layout.list.fromHitList;
    layout.Read(workbench.UserProfile());
    if (list.Count() > 0)
        layout.list.fromHitList = holdsHitList;
    list.SetSpectraOnPage(layout.list.spectraOnPage);
    frame->ApplyProperties(layout);
    frame->ApplyLayout(layout);
    ResetZoom(true);
}

void CCompareDoc::SaveSettings(Profile& profile) {
    frame->StoreLayout(layout);
    layout.Write(profile);
}

int CCompareDoc::OnSpectrumRemoved(const SpectrumLocator& locator) {
    const auto isGone = [&](const CSpectrum& spectrum) {
        return !spectrum->IsEmpty() && spectrum->locator.IsSameSpectrum(locator);
    };
    const bool topGone = isGone(top);
    if (topGone)
        top = {};
    return topGone + DropSpectra(isGone);
}

int CCompareDoc::OnSpectrumChanged(const SpectrumLocator& old, const SpectrumLocator& now) {
    const auto isIt = [&](const CSpectrum& spectrum) {
        return !spectrum->IsEmpty() && spectrum->locator.IsSameSpectrum(old);
    };
    // What cannot be read any longer has gone, as a deleted spectrum goes.
    const auto readAgain = [&](CSpectrum& spectrum) {
        if (!isIt(spectrum))
            return false;
        const auto read = ReadSpectrum(Engine(), now, {.tellDamage = true});
        spectrum = read.value_or(CSpectrum());
        return !read;
    };
    const bool topShown = isIt(top);
    static_cast<void>(readAgain(top));
    const bool listHolds = std::ranges::any_of(Spectra(), isIt);
    if (listHolds)
        static_cast<void>(DropSpectra(readAgain));
    else if (topShown)
        ResetZoom(false);
    return 0;
}

int CCompareDoc::OnLibraryRemoved(int libraryIndex, const QString&) {
    const auto isGone = [&](CSpectrum& spectrum) {
        return !spectrum->IsEmpty() && !spectrum.OnLibraryRemoved(libraryIndex);
    };
    const bool topGone = isGone(top);
    return topGone + DropSpectra(isGone);
}

std::vector<SpectrumLocator> CCompareDoc::SpectraInUse() const {
    std::vector<SpectrumLocator> locators{top->locator};
    for (const CSpectrum& spectrum : Spectra())
        locators.push_back(spectrum->locator);
    return locators;
}

void CCompareDoc::WriteSession(BinaryWriter& stream) const {
    top->Write(stream);
    stream.WriteList(Spectra(), [](BinaryWriter& writer, const CSpectrum& spectrum) { spectrum->Write(writer); });
}

void CCompareDoc::ReadSession(BinaryReader& stream, const OpenedStructureFile* structures,
                              const CLibraryList& savedWith, ReplacedLibraries* replaced) {
    const auto readRecord = [&] {
        CSpectrum spectrum(CSpectrumData::Read(stream));
        if (!stream.Ok() || spectrum->IsEmpty())
            return CSpectrum();
        RegisterSpectrum(Engine(), spectrum, structures, savedWith, HeldSource::History, replaced);
        ReloadMolecule(Engine().Libraries(), spectrum);
        return spectrum;
    };
    // A list that thousands of hits were sent to would otherwise lock and check its libraries for each of them.
    const engine::ReadBatch batch;
    top = readRecord();
    std::vector<CSpectrum> read;
    for (int left = stream.ReadInt(); left > 0 && stream.Ok(); --left) {
        if (CSpectrum spectrum = readRecord(); !spectrum->IsEmpty())
            read.push_back(std::move(spectrum));
    }
    list.Remove(0, list.Count());
    list.Insert(0, std::move(read));
    OnListChanged();
}

}  // namespace zarnms
