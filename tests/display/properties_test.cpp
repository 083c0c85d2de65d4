/*
 * These tests open the property sheets through EditProperties and act on them as a user would.
 * Each test first hands a handler to the driver, then makes the call that opens the sheet. The
 * handler turns pages, clicks and types, and must end by closing the sheet. After the call
 * returns, the test looks at the layout or properties object that was passed in, or at the text it
 * writes to a profile. Results inside the sheet that vanish with it are checked within the
 * handler.
 */
#include <QAbstractButton>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidget>
#include <gmock/gmock.h>

#include "display/properties/edit_properties.h"
#include "drawing/view_style.h"
#include "platform/profile.h"
#include "shell/dialogs/elided_label.h"
#include "shell/dialogs/property_sheet.h"
#include "support/qt/recorders.h"
#include "support/qt/tuned_profile.h"
#include "support/widgets/user.h"

namespace zarnms {
namespace {

using testing::ElementsAre;

// GoogleTest builds a new fixture for each test, so the layout starts from its defaults every time
// and no ticks, fonts or messages carry over.
class ViewProperties : public testing::Test {
protected:
    // The search looks at visibility because findChildren also returns trees on pages that are not
    // in front. A page with a column list must be showing, as the found iterator is dereferenced
    // at once.
    static QTreeWidget& ShownColumnList(QDialog& dialog) {
        const auto lists = dialog.findChildren<QTreeWidget*>();
        return **std::ranges::find_if(lists, &QWidget::isVisible);
    }

    // The match is on the whole title and on top-level rows. A title without a row gives an empty
    // list, which callers use to show that a column is not offered; those that call front() need
    // the row to exist.
    static QList<QTreeWidgetItem*> ColumnRows(QDialog& dialog, const QString& title) {
        return ShownColumnList(dialog).findItems(title, Qt::MatchExactly);
    }

    // Page indexes run from 0 to count - 1 and are appended to the name, so ten pages give
    // pictures ending in 0 to 9. A count above the number of pages shows up as a failed
    // SetActivePage.
    static void ShowEveryPage(QDialog& dialog, int count, const QString& name) {
        for (int page = 0; page < count; ++page) {
            EXPECT_TRUE(dynamic_cast<PropertySheet&>(dialog).SetActivePage(page));
            test::Screenshot(dialog, name + QString::number(page));
        }
    }

    // Opens the sheet on the given page with a fixed set of seven column numbers, and returns true
    // when it was closed with OK.
    bool Edit(LibrarySearchPage page) {
        return EditProperties(layout, {.page = static_cast<int>(page), .hasRetentionIndexDatabase = true},
                              {1, 2, 3, 4, 5, 10, 72}, ColumnSet::Ei);
    }

    test::MessageRecorder messages;
    test::DialogDriver driver;
    CLibrarySearchLayout layout;
};

TEST_F(ViewProperties, VisitingEveryPageChangesNothing) {
    // Comparing the written text covers whatever Write puts into a profile, so a field added to it
    // later is covered without a change here.
    const auto stored = [this] {
        Profile profile;
        layout.Write(profile);
        return profile.ToText();
    };
    const std::string before = stored();
    // All ten pages are brought to the front before OK, so a page that rounds or fills in a value
    // while showing it would leave a difference in the stored text.
    driver.Expect([](QDialog& dialog) {
        ShowEveryPage(dialog, 10, "library-search-properties");
        dialog.accept();
    });
    EXPECT_TRUE(Edit(LibrarySearchPage::HitList));
    EXPECT_EQ(stored(), before);
}

template <typename Layout>
std::string Stored(const Layout& layout) {
    return test::Stored(layout, &Layout::Write);
}

// Each layout is loaded with values unlike its defaults, then its sheet is opened twice for every
// page: once confirmed untouched, once changed and cancelled. Both times the stored text must
// equal the one taken right after reading.
TEST_F(ViewProperties, TunedPropertiesComeBackFromOkWithoutAChangeAndFromCancel) {
    // What reading keeps of the tuned values must come back from each page of the sheet.
    const auto keeps = [this](auto layout, auto read, int pages, auto edit) {
        const std::string untuned = Stored(layout);
        read(layout, Profile::Parse(test::Tuned(untuned)));
        const std::string before = Stored(layout);
        // Without a difference from the defaults the comparisons below would prove nothing. A
        // failure here returns from the lambda only, so the remaining layouts are still tested.
        ASSERT_NE(before, untuned);
        for (int page = 0; page < pages; ++page) {
            driver.Expect([](QDialog& dialog) { dialog.accept(); });
            EXPECT_TRUE(edit(layout, {.page = page, .hasRetentionIndexDatabase = true}));
            EXPECT_EQ(Stored(layout), before) << typeid(layout).name() << " page " << page;
            // Every choice of the page turned over and then cancelled.
            driver.Expect([](QDialog& dialog) {
                // Hidden buttons belong to other pages, and buttons that are not checkable, such
                // as OK, could close the sheet. The state is asked for just before each click, so
                // a button that an earlier click enabled is included.
                for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
                    if (button->isVisible() && button->isEnabled() && button->isCheckable())
                        button->click();
                }
                test::Click(dialog, "Cancel");
            });
            EXPECT_FALSE(edit(layout, {.page = page, .hasRetentionIndexDatabase = true}));
            EXPECT_EQ(Stored(layout), before) << typeid(layout).name() << " page " << page << " cancelled";
        }
    };
    // The two search layouts read with a program mode and the others without one. These wrappers
    // give both kinds the same call for keeps.
    const auto inMode = [](auto& layout, const Profile& profile) { layout.Read(profile, ProgramMode::Any); };
    const auto plain = [](auto& layout, const Profile& profile) { layout.Read(profile); };
    const auto edit = [](auto& layout, const PropertiesRequest& request) { return EditProperties(layout, request); };
    // The library search sheet needs its columns as well, so it gets an edit function of its own,
    // and it has ten pages where the others are tried with three.
    keeps(CLibrarySearchLayout(), inMode, 10, [](CLibrarySearchLayout& layout, const PropertiesRequest& request) {
        return EditProperties(layout, request, {1, 2, 3, 4, 5, 10, 72}, ColumnSet::Ei);
    });
    keeps(COtherSearchLayout(), inMode, 3, edit);
    keeps(CSpecListLayout(), plain, 3, edit);
    keeps(CIncrementalSearchLayout(), plain, 3, edit);
    keeps(CMsmsLayout(), plain, 3, edit);
    keeps(CCompareLayout(), plain, 3, edit);
}

// The same layout goes through Cancel and then OK, so the check at the top of the second round is
// what proves that Cancel left the columns alone. After OK, unticking Library has removed 2 and
// ticking R.Match has added 5 at the end.
TEST_F(ViewProperties, OnlyOkTakesTheTickedColumns) {
    for (const char* button : {"Cancel", "OK"}) {
        EXPECT_THAT(layout.SelectedColumns(ColumnSet::Ei), ElementsAre(1, 2, 4, 10, 72, 3));
        driver.Expect([button](QDialog& dialog) {
            EXPECT_TRUE(ColumnRows(dialog, "dPPM").isEmpty());
            ColumnRows(dialog, "Library").front()->setCheckState(0, Qt::Unchecked);
            ColumnRows(dialog, "R.Match").front()->setCheckState(0, Qt::Checked);
            // The ticks must survive a page change before the button is pressed, not just a direct
            // OK.
            dynamic_cast<PropertySheet&>(dialog).SetActivePage(1);
            test::Click(dialog, button);
        });
        Edit(LibrarySearchPage::HitList);
    }
    EXPECT_THAT(layout.SelectedColumns(ColumnSet::Ei), ElementsAre(1, 4, 10, 72, 3, 5));
}

TEST_F(ViewProperties, TheHistogramsRangeIsCheckedAndPutInOrder) {
    // A refused OK leaves the sheet open, so one handler can go on typing. 1200 is above the limit
    // and brings the message; 800 to 200 is accepted and stored as 200 to 800.
    driver.Expect([](QDialog& dialog) {
        test::Click(dialog, "Automatic");
        test::Enter(dialog, "From", "1200");
        test::Click(dialog, "OK");
        test::Enter(dialog, "From", "800");
        test::Enter(dialog, "to", "200");
        test::Click(dialog, "OK");
    });
    EXPECT_TRUE(Edit(LibrarySearchPage::Histogram));
    EXPECT_EQ(messages.texts, QStringList{"Enter an integer between 0 and 1000."});
    EXPECT_EQ(std::pair(layout.histogram.minScore, layout.histogram.maxScore), std::pair(200, 800));
}

TEST_F(ViewProperties, AFontGoesToPagesThatWereNeverShown) {
    CCompareLayout compare;
    compare.plot.font.faceName = "Serif";
    messages.answers = {0};
    // The handler activates no other page, so the list's font can take the new face only through
    // the button on the page where the sheet opens.
    driver.Expect([](QDialog& dialog) {
        test::Click(dialog, "Set for all views");
        dialog.accept();
    });
    EditProperties(compare, {});
    EXPECT_EQ(compare.list.font.faceName, "Serif");
}

TEST_F(ViewProperties, TheFontLabelNamesTheFaceThatIsDrawn) {
    CCompareLayout compare;
    compare.list.font.italic = true;
    // Several pages can have a group with this title, so the visible one is taken. FullText is
    // read because the label may show a shortened text.
    const auto label = [](QDialog& dialog) {
        const auto groups = dialog.findChildren<QGroupBox*>();
        const auto font = std::ranges::find_if(
            groups, [](const QGroupBox* group) { return group->isVisible() && group->title() == "Font Settings"; });
        return (*font)->findChild<ElidedLabel*>()->FullText();
    };
    // QFontInfo gives the family that font matching really picked, which can differ from the name
    // asked for.
    const QString drawn = QFontInfo(ToQFont(compare.plot.font)).family();
    QStringList shown;
    driver.Expect([&](QDialog& dialog) {
        auto& sheet = dynamic_cast<PropertySheet&>(dialog);
        for (qsizetype page = 0; page < dialog.findChildren<PropertyPage*>().size(); ++page) {
            EXPECT_TRUE(sheet.SetActivePage(static_cast<int>(page)));
            shown << label(dialog);
        }
        dialog.reject();
    });
    EditProperties(compare, {});
    // The stored default face is missing here and stands for a sans face drawn bold.
    EXPECT_THAT(shown, testing::Contains(drawn + ", bold, 10 pt"));
    EXPECT_THAT(shown, testing::Contains(drawn + ", bold, italic, 10 pt"));
}

// Three steps down from 2 reach 1 and stay there, while a 0 typed into the box is stored. Zero is
// thus a valid value that only the arrows hold back from.
TEST_F(ViewProperties, TheArrowsOfSpectraPerPageStopAtOneButATypedZeroIsTaken) {
    CCompareLayout compare;
    driver.Expect([](QDialog& dialog) {
        auto& box = dynamic_cast<QSpinBox&>(test::ControlLabelled(dialog, "- Spectra per page"));
        box.setValue(2);
        for (int step = 0; step < 3; ++step)
            box.stepDown();
        EXPECT_EQ(box.value(), 1);
        auto* typed = box.findChild<QLineEdit*>();
        // Selecting first makes the 0 replace the 1 instead of standing beside it.
        typed->selectAll();
        typed->insert("0");
        test::Click(dialog, "OK");
    });
    EXPECT_TRUE(EditProperties(compare, {.page = 2}));
    EXPECT_EQ(compare.list.spectraOnPage, 0);
}

TEST_F(ViewProperties, TheChromatogramsStructurePageHasNoHelp) {
    ChromatogramViewProps props;
    driver.Expect([](QDialog& dialog) {
        auto& sheet = dynamic_cast<PropertySheet&>(dialog);
        for (int page = 0; page < 5; ++page) {
            ASSERT_TRUE(sheet.SetActivePage(page));
            const auto buttons = dialog.findChildren<QAbstractButton*>();
            // A Help button that exists but is hidden counts as absent, since the user cannot
            // reach it.
            const bool help = std::ranges::any_of(buttons, [](const QAbstractButton* button) {
                return button->isVisible() && button->text() == "&Help";
            });
            EXPECT_EQ(help, page != 4) << page;
        }
        dialog.reject();
    });
    EditProperties(props, {}, {});
}

// RT is unticked before the advanced rows are added, so the tick state has to be carried over when
// the list grows. Column 28 must then be missing from the selection, also after all five pages
// were visited.
TEST_F(ViewProperties, AdvancedResultsAddRowsAndKeepTheTicks) {
    ChromatogramViewProps props;
    driver.Expect([](QDialog& dialog) {
        EXPECT_TRUE(ColumnRows(dialog, "LibRI").isEmpty());
        ColumnRows(dialog, "RT").front()->setCheckState(0, Qt::Unchecked);
        test::Click(dialog, "Include Advanced Results");
        EXPECT_EQ(ColumnRows(dialog, "LibRI").size(), 1);
        ShowEveryPage(dialog, 5, "chromatogram-properties");
        dialog.accept();
    });
    EditProperties(props, {}, {.columns = {1, 28, 31, 47}, .leaveOut = true});
    EXPECT_TRUE(props.resultList.allColumns);
    EXPECT_THAT(props.resultList.SelectedColumns(DravoResultKind::Ei), testing::Not(testing::Contains(28)));
}

}  // namespace
}  // namespace zarnms
