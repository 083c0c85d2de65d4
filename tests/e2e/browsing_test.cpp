/*
 * Drives the running program through its commands and dialogs, then checks what the search,
 * compare, names and tandem windows show. Where a command opens a dialog, the test first queues a
 * script for it, then triggers the command, and reads the result from the documents or from a
 * picture of the frame. Several tests restart the program to see what is kept; documents are
 * looked up again after that, because the old references belong to the run that ended.
 */
#include <QComboBox>

#include <algorithm>

#include "common/engine_client/library_search.h"
#include "display/compare/compare_document.h"
#include "display/model/comparison.h"
#include "e2e/running_app.h"
#include "search/msms/msms_document.h"
#include "search/other/other_search_document.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/commands/search_command_ids.h"
#include "shell/dialogs/color_list_box.h"
#include "shell/dialogs/property_sheet.h"

namespace zarnms::test {
namespace {

struct Browsing : RunningApp {
    const CHitsCB& OtherHits() const { return app->Document<CSeekerETC_Doc>().Hits(); }

    void SearchIds(const QString& ids) {
        user.Expect([ids](QDialog& dialog) {
            dialog.findChild<QComboBox*>()->setEditText(ids);
            Click(dialog, "Search");
        });
        Trigger(cmd::searchId);
    }

    // Counts the pixels of exactly this color in a picture of the whole frame. More than 1000 must
    // match, so a few stray pixels do not pass for a painted view.
    bool Shows(WindowId window, const QColor& color) {
        app->Activate(window);
        Settle();
        // In this format a pixel takes four bytes and a row has no padding, so the picture can be
        // read as one flat array. Its top byte is 0xff, as is the alpha of an opaque color from
        // rgb(), so whole values can be compared.
        const QImage picture = app->Frame().grab().toImage().convertToFormat(QImage::Format_RGB32);
        const auto* pixels = reinterpret_cast<const QRgb*>(picture.constBits());
        return std::count(pixels, pixels + picture.width() * picture.height(), color.rgb()) > 1000;
    }
};

TEST_F(Browsing, AFirstPrecursorSearchNeedsOnlyTheNumber) {
    user.Expect([](QDialog& sheet) {
        // The keys go to the widget that has the focus, so this also checks that the number field
        // has it as the sheet opens.
        QTest::keyClicks(sheet.focusWidget(), "195.0877");
        Click(sheet, "OK");
    });
    Trigger(cmd::searchPrecursor);
    ASSERT_EQ(OtherHits().RowCount(), 2);
    EXPECT_EQ(OtherHits().GetCellText(0, HitColumn::Name), "Caffeine");
}

TEST_F(Browsing, ASpectrumPutOnTopOfTheEmptyCompareListStays) {
    SearchIds("1-2");
    EXPECT_EQ(OtherHits().GetCellText(0, HitColumn::Library), "mainlib");
    auto& compare = app->Document<CCompareDoc>();
    compare.PasteSpectrum(OtherHits().Groups().Row(1).locator);
    Trigger(cmd::sendToCompare);
    EXPECT_EQ((*compare.GetSpectrum(Pane::Query))->name, "Toluene");
    EXPECT_EQ(compare.Count(), 1);
}

// The legend of a compared spectrum counts it among the hits of the Lib. Search window only when it is one of them, by
// library and number, wherever it was sent from; an unknown of the Spec List is not.
TEST_F(Browsing, TheCompareListCallsAHitOnlyWhatTheLibrarySearchFound) {
    OpenFile(unknownToluene);
    Trigger(cmd::librarySearch);
    // Rows count from 0, so row 1 is the "Hit 2" of the caption.
    const SpectrumLocator secondHit = LibrarySearch().Hits().Groups().Row(1).locator;
    app->SpecList().AddToSpecList(std::vector{secondHit}, false);
    std::vector<SpectrumLocator> listed;
    for (int row = 0; row < app->SpecList()->GetCount(); ++row)
        listed.push_back(app->SpecList()->GetAt(row).locator);
    auto& compare = app->Document<CCompareDoc>();
    compare.SendCopyListToCompare(listed, nullptr);
    ASSERT_EQ(compare.Count(), 2);
    EXPECT_THAT(compare.GetItemCaption(0).toStdString(), testing::HasSubstr("Hit 2. ("));
    EXPECT_THAT(compare.GetItemCaption(1).toStdString(), testing::StartsWith("(Text File) "));
}

// Scored by the options of the next search, the hits in the Compare window would get other match factors than their
// rows in the hit list once the user turned to another search type.
TEST_F(Browsing, TheCompareWindowScoresTheHitsOfASearchAsTheSearchDid) {
    auto& compare = app->Document<CCompareDoc>();
    CCompareLayout layout = compare.Layout();
    layout.list.insertHitList = true;
    // The layout reaches the document through the profile: it must be written before
    // ReloadSettings is called, and both must precede the search whose hits are to be inserted.
    layout.Write(app->UserProfile());
    compare.ReloadSettings();
    OpenFile(unknownToluene);
    Trigger(cmd::librarySearch);
    ASSERT_GT(compare.Count(), 1);
    compare.FocusRow(1);
    const CHitsCB& hits = LibrarySearch().Hits();
    const QString listed = hits.GetCellText(hits.Groups().FindRow(compare.Spectra()[1]->locator), HitColumn::Match);

    app->Engine().Settings().search.type = SearchType::Simple;
    const CSpectrum& query = *compare.GetSpectrum(Pane::Query);
    // Makes sure that the simple type would give another number; if both agreed, the next check
    // would prove nothing.
    ASSERT_NE(QString::number(CompareSpectra(app->Engine().Settings(), query, compare.Spectra()[1]).match), listed);
    EXPECT_EQ(QString::number(GetMatchFactors(compare).value().match), listed);

    // The session keeps no options, but the Lib. Search window shows the same hit list again after a restart.
    Restart();
    ASSERT_EQ(app->Engine().Settings().search.type, SearchType::Simple);
    auto& restored = app->Document<CCompareDoc>();
    ASSERT_GT(restored.Count(), 1);
    restored.FocusRow(1);
    EXPECT_EQ(QString::number(GetMatchFactors(restored).value().match), listed);
}

TEST_F(Browsing, EveryPropertyPageRepaintsItsViewAndIsBackAfterARestart) {
    SearchIds("1");
    std::vector<std::pair<WindowId, QColor>> painted;
    for (const auto& [window, pages] :
         {std::pair{WindowId::OtherSearch, 3}, {WindowId::Names, 3}, {WindowId::Compare, 3}, {WindowId::Msms, 2}}) {
        app->Activate(window);
        for (int page = 0; page < pages; ++page) {
            // Each page gets its own blue value: the 3 + 3 + 3 + 2 pages run from 100 to 110, and
            // the failure message after the restart prints that value to tell which page was lost.
            const QColor color(200, 230, 100 + static_cast<int>(painted.size()));
            user.Expect([page, color](QDialog& sheet) {
                dynamic_cast<PropertySheet&>(sheet).SetActivePage(page);
                for (auto* list : sheet.findChildren<CColorListBoxEx*>()) {
                    // Lists on the pages not in front are hidden and keep their colors, so one
                    // page does not overwrite what another painted.
                    for (int row = 0; list->isVisible() && row < list->count(); ++row)
                        list->SetColor(row, color);
                }
                Click(sheet, "OK");
            });
            Trigger(cmd::properties);
            EXPECT_TRUE(Shows(window, color)) << "page " << painted.size();
            painted.emplace_back(window, color);
        }
    }
    Restart();
    for (const auto& [window, color] : painted)
        EXPECT_TRUE(Shows(window, color)) << color.blue();
}

TEST_F(Browsing, OpeningACompoundOpensTheBranchesThatLeaveNoChoice) {
    CMSMSDoc* window = app->FindDocument<CMSMSDoc>();
    ASSERT_NE(window, nullptr) << "the sample libraries have a tree of tandem spectra";
    CMSMSView& view = window->Frame().Tree();
    app->Activate(WindowId::Msms);
    Settle();
    const QModelIndex theophylline = static_cast<const PrecursorTree*>(view.model())->FindSpectrum(3);
    // Only the last top-level row is expanded by hand; the levels between it and the spectrum must
    // open by themselves.
    view.expand(view.model()->index(view.model()->rowCount() - 1, 0));
    EXPECT_TRUE(view.isExpanded(theophylline.parent()));
}

TEST_F(Browsing, FindNameLeadsFromAHitToTheNamesWindow) {
    OpenFile(unknownToluene);
    Trigger(cmd::librarySearch);
    Trigger(cmd::findName);
    Restart();
    EXPECT_EQ(app->ActiveDocument()->Id(), WindowId::Names);
    EXPECT_EQ((*app->ActiveDocument()->GetActiveSpectrum())->name, "Toluene");
}

TEST_F(Browsing, TheTreeIsOfferedOnlyWithItsFile) {
    EXPECT_NE(app->FindDocument(WindowId::Msms), nullptr);
    // The window is made active first, so the run ends with it in front and the next one has to
    // start without it.
    app->Activate(WindowId::Msms);
    std::filesystem::remove(folder / "zarn_msms/tree.txt");
    Restart();
    EXPECT_EQ(app->FindDocument(WindowId::Msms), nullptr);
}

}  // namespace
}  // namespace zarnms::test
