// The documents, and the routes by which they reach one another.

#include "app/application.h"
#include "app/main_frame.h"
#include "deconv/ui/results_document.h"
#include "display/compare/compare_document.h"
#include "display/structure/structure_dialogs.h"
#include "librarian/exchange/export.h"
#include "librarian/exchange/import.h"
#include "librarian/window/spec_list_document.h"
#include "search/library/library_search_document.h"
#include "search/msms/msms_document.h"
#include "search/names/names_document.h"
#include "search/other/other_search_document.h"
#include "shell/wait_cursor.h"
#include "shell/web.h"
#include "shell/workbench.h"

namespace zarnms {

// The frame must exist already, for each registered document gets its sheet in it. The MS/MS
// document is added only when there is a tandem tree, so code that looks up its window must be
// ready to find none.
void CZarnmsApp::CreateDocuments() {
    Windows().Add<CSeekerUU_Doc>();
    Windows().Add<CSeekerETC_Doc>();
    Windows().Add<CSeekerINCR_Doc>();
    Windows().Add<CCompareDoc>();
    Windows().Add<CSpecListDoc>();
    Windows().Add<CDravoDoc>();
    if (Engine().Libraries().HasTandemTree())
        Windows().Add<CMSMSDoc>();
    for (const auto& document : Windows().Documents())
        frame->AddSheet(*document);
}

QWidget* CZarnmsApp::MainWindow() {
    // The application keeps ownership; callers must not delete the window.
    return frame.get();
}

CZarnmsDocument* CZarnmsApp::FindDocument(WindowId window) const {
    return Windows().FindDocument(window);
}

void CZarnmsApp::Activate(WindowId window) {
    // A window whose document was not created is passed over silently, and the active one stays.
    if (CZarnmsDocument* document = FindDocument(window))
        frame->Activate(*document);
}

CZarnmsDocument* CZarnmsApp::ActiveDocument() const {
    return frame->ActiveDocument();
}

// The spectra enter the Spec List before the search, in both branches. An automated run then
// searches directly and leaves the focus alone, while for a user the search goes through
// `SearchSpectra` and the focus moves to the hit list.
void CZarnmsApp::SearchSpectra(const Locators& spectra, SearchKind kind) {
    if (spectra.empty())
        return;
    Activate(WindowId::LibrarySearch);
    SpecList().AddToSpecList(spectra, false);
    auto& window = Document<CSeekerUU_Doc>();
    if (IsAutomated()) {
        window.RunSearch(spectra, kind);
        return;
    }
    window.SearchSpectra(kind, spectra);
    window.FocusHitList();
}

// Unlike `SearchSpectra`, this does not touch the Spec List: its spectra come from an import and
// are expected to be there. It also runs the search directly for a user, without moving the focus
// to the hits.
void CZarnmsApp::SearchImported(const Locators& spectra, SearchKind kind) {
    if (spectra.empty())
        return;
    Activate(WindowId::LibrarySearch);
    Document<CSeekerUU_Doc>().RunSearch(spectra, kind);
}

void CZarnmsApp::SearchByNumber(std::uint32_t number) {
    Document<CSeekerETC_Doc>().SearchByNumber(number);
}

void CZarnmsApp::FindNameInTypeAhead(const QString& name) {
    Activate(WindowId::Names);
    Document<CSeekerINCR_Doc>().FindName(name);
}

// Needs a finished search with a query, since the query's locator is read without a check.
void CZarnmsApp::SendHitListToCompare() {
    const CSeekerUU_Doc& searchWindow = Document<CSeekerUU_Doc>();
    const CHitsCB& list = searchWindow.Hits();
    const SearchDescription& search = list.Search();
    Locators hits;
    for (int row = 0; row < list.RowCount(); ++row) {
        // Only the first row of a group is sent, so a group of three rows adds one spectrum to the
        // comparison.
        if (const HitRow& hit = list.Groups().Row(row); hit.IsFirstOfGroup())
            hits.push_back(hit.locator);
    }
    // Stays empty for other searches. Hybrid and neutral loss searches match peaks by their
    // distance from the precursor, so the comparison needs the precursor mass that the search
    // used.
    std::optional<LossAnchor> anchor;
    if (search.IsSpectrumSearch(SearchType::Hybrid) || search.IsSpectrumSearch(SearchType::NeutralLoss))
        anchor = LossAnchor{search.options.precursorMassInSpectrum, search.options.precursorMass};
    Document<CCompareDoc>().SendHitListToCompare(search.query->locator, hits, anchor,
                                                 searchWindow.GetComparisonOptions());
}

// Sends just the hits given, without reducing groups to their first row, and passes no loss
// anchor. The query comes from the last search in the library search window, so there must be one.
void CZarnmsApp::SendHitsToCompare(const Locators& hits) {
    const WaitCursor wait;
    const CSeekerUU_Doc& searchWindow = Document<CSeekerUU_Doc>();
    const CSpectrum& query = searchWindow.Hits().Search().query;
    Document<CCompareDoc>().SendHitsToCompare(query->locator, hits, searchWindow.GetComparisonOptions());
}

void CZarnmsApp::SendToCompare(const Locators& spectra, const CZarnmsDocument* sender) {
    Document<CCompareDoc>().SendCopyListToCompare(spectra, sender);
}

void CZarnmsApp::ShowCompareIdList(const std::vector<int>& numbers) {
    // The range constructor converts each number to the unsigned type that the document takes; an
    // empty list is passed on as empty.
    Document<CCompareDoc>().ShowCompareIdList(std::vector<std::uint32_t>(numbers.begin(), numbers.end()));
}

void CZarnmsApp::ExportSpectra(const Locators& spectra) {
    // The qualifier is needed: inside the class the plain name finds this member, which hides the
    // free function. The same holds for the two wrappers below.
    zarnms::ExportSpectra(*this, spectra);
}

bool CZarnmsApp::AttachClipboardStructure(CSpectrum& spectrum) {
    return zarnms::AttachClipboardStructure(*this, spectrum);
}

void CZarnmsApp::WebSearch(const QString& text, bool whole) {
    zarnms::WebSearch(*this, text, whole);
}

void CZarnmsApp::UpdateStructureWindow() {
    // Both may be missing: the structure window when it has not been created, and the active
    // document when the frame shows none.
    if (structureWindow && ActiveDocument())
        structureWindow->Update(ActiveDocument()->GetActiveSpectrum());
}

}  // namespace zarnms
