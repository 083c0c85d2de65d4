// Follows the search options that act outside the engine from their page to what they do, across a restart.
#include <QListWidget>
#include <QPrinterInfo>
#include <gmock/gmock.h>

#include <array>

#include "common/engine_client/spectrum_access.h"
#include "e2e/running_app.h"
#include "search/reports/hit_list_reports.h"
#include "shell/commands/options_command_ids.h"
#include "support/widgets/printed_pages.h"

namespace zarnms::test {
namespace {

using testing::HasSubstr;
using testing::Not;

class AutomationOptions : public RunningApp {
protected:
    // The script is handed over before the command is triggered, because the sheet is worked while
    // it is open. It picks the page by its exact name, lets `work` change the fields and accepts
    // the sheet. A name that matches no page leaves at(0) without an item.
    void Choose(const QString& page, const DialogDriver::Script& work) {
        user.Expect([=](QDialog& sheet) {
            // The sheet's own page list is its direct child; a list inside a page lies deeper and
            // is not taken by mistake.
            auto& pages = *sheet.findChild<QListWidget*>({}, Qt::FindDirectChildrenOnly);
            pages.setCurrentItem(pages.findItems(page, Qt::MatchExactly).at(0));
            QCoreApplication::processEvents();
            work(sheet);
            sheet.accept();
        });
        Trigger(cmd::searchOptions);
    }

    // A click flips the box, so the result depends on the state that earlier steps left.
    void Toggle(const QString& page, const QString& box) {
        Choose(page, [box](QDialog& sheet) { Click(sheet, box); });
    }

    void SearchFor(int id, SearchKind kind) {
        LibrarySearch().SearchSpectra(kind,
                                      std::array{FindSpectrumById(app->Engine().Libraries(), "mainlib", id).value()});
    }

    /// The text of the automatic report on phenol, in a new run of the program.
    std::string Report() {
        // The restart comes first, so the report rests on the options that were kept and not on
        // those still in memory.
        Restart();
        SearchFor(phenolId, SearchKind::Spectrum);
        CPrintAutoReport report(LibrarySearch().Hits(), app->Engine().Settings().search);
        return fmt::format("{}", fmt::join(PrintedPages(report), ""));
    }
};

TEST_F(AutomationOptions, OpenedSpectraAreSearchedAndReportedOnlyWhenAsked) {
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "would print on paper";
    OpenFile(unknownToluene);
    EXPECT_EQ(LibrarySearch().Hits().RowCount(), 0);

    Toggle("Automation", "Automatic Search On");
    Restart();
    OpenFile(unknownToluene);
    ASSERT_GT(LibrarySearch().Hits().RowCount(), 0);
    EXPECT_EQ(ShownName(Pane::Reference), "Toluene");
    EXPECT_EQ(messages.texts, QStringList());

    Toggle("Search", "Auto Report");
    Restart();
    OpenFile(unknownToluene);
    // With no default printer, the error is the sign that a report was attempted.
    EXPECT_EQ(messages.texts, QStringList{"Error: there is no default printer."});
}

TEST_F(AutomationOptions, ShapeTheReport) {
    const auto structure = HasSubstr("OH");
    // A line ending in a number from 1000 to 1290 in steps of ten, such as the 1200 entered below
    // as the maximum length.
    const auto longAxis = testing::ContainsRegex(" 1[0-2][0-9]0\n");
    Toggle("Search", "Off");
    EXPECT_THAT(Report(), testing::AllOf(HasSubstr("Hit 2 : "), structure, Not(longAxis)));

    Choose("Automation", [](QDialog& sheet) {
        Enter(sheet, "Number of Hits to Print", "1");
        Click(sheet, "Draw Structure in Plots");
        Click(sheet, "Apply Maximum Spectrum Length");
        Enter(sheet, "Maximum spectrum length", "1200");
    });
    EXPECT_THAT(Report(), testing::AllOf(Not(HasSubstr("Hit 2 : ")), Not(structure), longAxis));

    Toggle("Automation", "Include Spectrum Plot in Report");
    // The length of 1200 is still set from the step before, so the missing axis shows that the
    // plot itself is gone, while the text of the hit stays.
    EXPECT_THAT(Report(), testing::AllOf(HasSubstr("Hit 1 : "), Not(longAxis)));
}

TEST_F(AutomationOptions, CustomWeightingAsksForTheWeightsOfEachStructureSearch) {
    const auto scores = [this] {
        SearchFor(tolueneId, SearchKind::Structure);
        const CHitsCB& hits = LibrarySearch().Hits();
        std::vector<int> matches;
        for (int row = 0; row < hits.RowCount(); ++row)
            matches.push_back(hits.Groups().Row(row).group->Scores().match);
        return matches;
    };
    Start({.flags = requestFlag::extendedOptions});
    const auto usual = scores();

    Toggle("Search", "Custom");
    // Queued after the options sheet is done and before scores() runs, since the search itself
    // opens this dialog. Return enters the weight before the dialog is accepted.
    user.Expect([](QDialog& dialog) {
        Enter(dialog, "New weight", "10000");
        QTest::keyClick(&ControlLabelled(dialog, "New weight"), Qt::Key_Return);
        dialog.accept();
    });
    EXPECT_NE(scores(), usual);

    Restart();
    EXPECT_EQ(scores(), usual) << "every run starts with the default weighting";
}

}  // namespace
}  // namespace zarnms::test
