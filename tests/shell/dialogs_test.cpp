/*
 * Drives the dialogs of the shell as a user would and checks what they leave behind in the
 * caller's variables. A modal dialog blocks its caller, so the user's part is set up first, in a
 * DialogDriver or a timer that fires once the dialog's event loop runs, and the results are
 * examined after the call returns. Refusals are gathered by a MessageRecorder, which has to exist
 * before the first of them. The remaining tests call the helpers beside the dialogs directly, with
 * tables of cases.
 */
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>
#include <gmock/gmock.h>

#include "base/files.h"
#include "platform/strings.h"
#include "shell/dialogs/color_list_box.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/file_dialogs.h"
#include "shell/dialogs/font_dialog.h"
#include "shell/dialogs/layout.h"
#include "shell/dialogs/property_sheet.h"
#include "shell/structure_exchange.h"
#include "shell/web.h"
#include "support/qt/printers.h"
#include "support/qt/recorders.h"
#include "support/temp_folder.h"
#include "support/widgets/user.h"

namespace zarnms {
namespace {

using testing::ElementsAre;

TEST(PropertySheet, APageWithARefusedFieldCannotBeLeft) {
    // The fields take these two by reference and write to them, so they are declared before the
    // sheet and outlive it.
    int count = 5;
    QString formula;
    PropertySheet sheet(nullptr, "Sheet");
    auto* page = new PropertyPage("First", {});
    page->SetContent(Form({{"&Count", page->fields.Integer(count, 1, 9)}, {"Formula", page->fields.Formula(formula)}}));
    sheet.AddPage(page);
    sheet.AddPage(new PropertyPage("Second", {}));

    test::MessageRecorder messages;
    test::DialogDriver driver;
    driver.Expect([&](QDialog& dialog) {
        // One text is no number and the other lies above the range of 1 to 9; each gives its own
        // message and keeps the first page active.
        for (const char* refused : {"x", "10"}) {
            test::Enter(dialog, "Count", refused);
            EXPECT_FALSE(sheet.SetActivePage(1));
        }
        test::Enter(dialog, "Count", "9");
        // The formula is refused when OK is clicked, and the dialog stays open, which is why a
        // second formula can be entered and OK clicked again.
        test::Enter(dialog, "Formula", "Qq2");
        test::Click(dialog, "OK");
        // The formula is accepted in any order of its elements and comes back rearranged, carbon
        // first, then hydrogen: OH6C2 becomes C2H6O.
        test::Enter(dialog, "Formula", "OH6C2");
        test::Click(dialog, "OK");
    });
    EXPECT_TRUE(sheet.Run());
    EXPECT_THAT(messages.texts, ElementsAre("Enter an integer.", "Enter an integer between 1 and 9.",
                                            "Error: invalid chemical formula: Qq2."));
    EXPECT_EQ(count, 9);
    EXPECT_EQ(formula, "C2H6O");
}

TEST(PropertySheet, ShowsHelpOnlyForAPageThatHasSome) {
    PropertySheet sheet(nullptr, "Sheet");
    sheet.AddPage(new PropertyPage("Helped", "plot-properties"));
    sheet.AddPage(new PropertyPage("Unhelped", {}));
    sheet.show();
    const QAbstractButton& help = test::ButtonNamed(sheet, "Help");
    // The page without help is visited before and after the other, so the button has to disappear
    // again once it has been shown.
    for (const int page : {1, 0, 1}) {
        ASSERT_TRUE(sheet.SetActivePage(page));
        EXPECT_EQ(help.isVisible(), page == 0) << page;
    }
}

// The pages are turned from the keyboard as in any dialog of pages, round the end of the list, and a page whose
// field is refused keeps the user as a click on the list does.
TEST(PropertySheet, CtrlTabTurnsThePagesAndPutsTheFocusOnTheFirstField) {
    PropertySheet sheet(nullptr, "Sheet");
    // The vector gets its full size at once and must not grow later, because the fields hold
    // references to its elements. The distance of an element from the start also gives the number
    // in the page's title.
    std::vector<int> values(3, 5);
    for (int& value : values) {
        auto* page = new PropertyPage(Sprintf("Page %d", &value - values.data()), {});
        page->SetContent(Form({{"&Value", page->fields.Integer(value, 1, 9)}}));
        sheet.AddPage(page);
    }
    sheet.show();
    sheet.activateWindow();
    // The keys below are sent to the widget with the focus, so the window has to be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    const auto press = [&sheet](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(sheet.focusWidget(), key, modifiers);
        // Events that the key press has queued are handled before the active page is read.
        QCoreApplication::processEvents();
        return sheet.ActivePage();
    };
    // Starting on page 0, the keys lead to 1 and 2, forward round the end to 0, back round the
    // start to 2, and then to 1. Tab with Shift arrives as the separate key Backtab.
    EXPECT_EQ(press(Qt::Key_Tab, Qt::ControlModifier), 1);
    EXPECT_EQ(press(Qt::Key_PageDown, Qt::ControlModifier), 2);
    EXPECT_EQ(press(Qt::Key_Tab, Qt::ControlModifier), 0);
    EXPECT_EQ(press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier), 2);
    EXPECT_EQ(press(Qt::Key_PageUp, Qt::ControlModifier), 1);
    auto* field = qobject_cast<QLineEdit*>(sheet.focusWidget());
    ASSERT_NE(field, nullptr) << "the focus is on the field of the page turned to";
    // Every page has a line edit, so finding one is not enough: it has to lie on the page that is
    // shown.
    EXPECT_TRUE(sheet.findChildren<QStackedWidget*>().front()->currentWidget()->isAncestorOf(field));

    test::MessageRecorder messages;
    // The value 10 is above the limit of 9, so the next key leaves page 1 active and gives one
    // message.
    field->setText("10");
    EXPECT_EQ(press(Qt::Key_Tab, Qt::ControlModifier), 1);
    EXPECT_THAT(messages.texts, ElementsAre("Enter an integer between 1 and 9."));
}

// A window manager cuts a title wider than its window in the middle, where the subject of the dialog is named.
TEST(Dialog, IsWideEnoughForItsTitleAndKeepsTheWidthOfItsContent) {
    Dialog titled(nullptr, "Retention Index Score Corrections (Semi-Standard Non-Polar)");
    titled.SetContent(Form({{"RI", new QLineEdit}}));
    titled.show();
    // A title bar may show its text in bold, so the title is measured in that wider face and not
    // in the dialog's own font.
    QFont bold = titled.font();
    bold.setBold(true);
    EXPECT_GT(titled.width(), QFontMetrics(bold).horizontalAdvance(titled.windowTitle()));

    Dialog wide(nullptr, "RI");
    // The content is far wider than the short title here. The upper bound of twice its width
    // catches a dialog that is widened without need.
    auto* content = new QLabel(QString(200, 'x'));
    wide.SetContent(Column({content}));
    wide.show();
    EXPECT_GE(wide.width(), content->sizeHint().width());
    EXPECT_LT(wide.width(), content->sizeHint().width() * 2);
}

// Sizes are chosen for a large monitor; on a laptop, or at a scale of two, OK and Cancel would be below the screen.
TEST(Dialog, ShrinksToTheScreenAndKeepsItsButtonsOnIt) {
    // The available area leaves out task bars and docks, so the dialog has to keep clear of those
    // as well.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    Dialog tall(nullptr, "Spectrum Information");
    tall.SetContent(Column({new QLabel("Name")}));
    tall.resize(area.width() + 200, area.height() + 200);
    tall.show();
    // The frame's rectangle includes the title bar and borders, which the widget's own size does
    // not.
    EXPECT_TRUE(area.contains(tall.frameGeometry()));
    for (const QWidget* button : tall.findChildren<QDialogButtonBox*>().front()->buttons())
        EXPECT_TRUE(area.contains(QRect(button->mapToGlobal(QPoint()), button->size())));

    Dialog small(nullptr, "RI");
    small.SetContent(Column({new QLabel("RI")}));
    // A size that fits the screen must come through unchanged.
    small.resize(300, 200);
    small.show();
    EXPECT_EQ(small.size(), QSize(300, 200));
}

// A file dialog without a folder of its own would open in the folder that the program was started from, or in the
// folder where the last file dialog of any kind was left, which the first case below makes the temporary one.
TEST(FileDialog, OpensInTheFolderAskedForElseInTheHomeFolder) {
    const test::TempFolder folder;
    const QString existing = FromPath(folder.Path());
    const QString file = FromPath(folder.Write("spectra.msp", ""));
    // A file opens its folder with its name filled in, and an existing folder opens as itself. An
    // empty request and a folder that is gone both fall back to the home folder.
    const struct {
        QString asked;
        QString shown;
        QString chosen;
    } cases[] = {
        {file, existing, "spectra.msp"},
        {existing, existing, {}},
        {{}, QDir::homePath(), {}},
        {FromPath(folder / "removed since"), QDir::homePath(), {}},
    };
    for (const auto& c : cases) {
        for (const bool save : {false, true}) {
            test::DialogDriver driver;
            driver.Expect([&](QDialog& dialog) {
                const auto* chooser = qobject_cast<QFileDialog*>(&dialog);
                // This assertion leaves only the lambda, not the test.
                ASSERT_TRUE(chooser);
                EXPECT_EQ(chooser->directory().absolutePath(), QDir(c.shown).absolutePath()) << c.asked.toStdString();
                EXPECT_EQ(dialog.findChild<QLineEdit*>("fileNameEdit")->text(), c.chosen) << c.asked.toStdString();
                // Only the case with a file name has something to accept; the others are
                // cancelled, and the functions must then return no value.
                c.chosen.isEmpty() ? dialog.reject() : dialog.accept();
            });
            // The file to be saved already exists, so a question about overwriting it would bring
            // up another dialog, for which the driver has no answer.
            const FileRequest request{
                .title = "Spectra", .filters = "Text(*.msp)|*.msp", .folder = c.asked, .confirmOverwrite = false};
            const auto chosen = save ? ChooseFileToSave(nullptr, request) : ChooseFileToOpen(nullptr, request);
            EXPECT_EQ(chosen.has_value(), !c.chosen.isEmpty()) << c.asked.toStdString();
        }
        // The folder of the libraries, asked for when none are found where they were: that folder may have gone.
        if (c.asked == file)
            continue;
        test::DialogDriver driver;
        driver.Expect([&](QDialog& dialog) {
            const auto* chooser = qobject_cast<QFileDialog*>(&dialog);
            ASSERT_TRUE(chooser);
            EXPECT_EQ(chooser->directory().absolutePath(), QDir(c.shown).absolutePath()) << c.asked.toStdString();
            dialog.reject();
        });
        EXPECT_FALSE(SelectDir(nullptr, "Libraries", c.asked));
    }
}

TEST(ComboHistory, KeepsTheTypedTextFirstEachEntryOnceAndTenInAll) {
    QStringList fifteen;
    for (int number = 1; number <= 15; ++number)
        fifteen += QString::number(number);
    // With fifteen entries, typing "3" moves it to the front and takes it out of its old place, so
    // 1, 2 and 4 to 10 fill the other nine places. A new text leaves room only for 1 to 9.
    const struct {
        QStringList items;
        QString typed;
        QStringList history;
    } cases[] = {
        {{}, "abc", {"abc"}},
        {{"x", "abc", "y"}, "abc", {"abc", "x", "y"}},
        {{"x", "y"}, "new", {"new", "x", "y"}},
        {fifteen, "3", {"3", "1", "2", "4", "5", "6", "7", "8", "9", "10"}},
        {fifteen, "new", {"new", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    };
    for (const auto& c : cases) {
        QComboBox box;
        box.addItems(c.items);
        EXPECT_EQ(CollectComboHistory(box, c.typed), c.history) << c.typed.toStdString();
    }
}

// The profile takes a size beyond those that the dialog offers for damage, so a size typed there would not come back at
// the next start; it is kept to the nearest offered one.
TEST(FontDialog, KeepsTheSizeWithinThoseThatComeBack) {
    // Each pair is the size typed and the size kept, which is stored with a minus sign: 200 is cut
    // to 72, 2 is raised to 6, and 14 stays.
    for (const auto& [typed, kept] : {std::pair(200, -72), std::pair(2, -6), std::pair(14, -14)}) {
        ViewFont font = ViewFont::Default();
        // The timer cannot fire before the modal dialog runs its event loop, so it finds the
        // dialog open.
        QTimer::singleShot(0, [typed] {
            if (auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) {
                // Starting from the dialog's current font changes nothing but the size.
                QFont chosen = dialog->currentFont();
                chosen.setPointSize(typed);
                dialog->setCurrentFont(chosen);
                dialog->accept();
            }
        });
        ASSERT_TRUE(ChooseFontDialog(nullptr, font)) << typed;
        EXPECT_EQ(font.points, kept) << typed;
    }
}

TEST(ColorWell, OpensWhollyOnTheScreenAlsoForAnItemAtItsBottom) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    CColorListBoxEx list;
    list.AddColor("Peaks", Qt::red);
    list.AddColor("Background", Qt::white);
    constexpr QSize listSize(200, 60);
    // The list ends at the bottom of the screen, so a well opened below its second row would run
    // off it.
    list.setGeometry(QRect(screen.bottomLeft() - QPoint(0, listSize.height()), listSize));
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.setCurrentRow(1);

    QRect opened;
    // Queued before the key is pressed, this measures the open well and closes it without a
    // choice. If no well opens, the rectangle stays empty and the test stops at the assertion
    // below.
    QTimer::singleShot(0, [&opened] {
        if (QWidget* well = QApplication::activePopupWidget()) {
            opened = well->frameGeometry();
            well->close();
        }
    });
    QTest::keyClick(&list, Qt::Key_Space);
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_TRUE(screen.contains(opened)) << opened.y() << "+" << opened.height();
    // Closing the well without choosing must leave the item's colour as it was.
    EXPECT_EQ(list.Color(1), QColor(Qt::white));
}

TEST(ColorWell, GoesBelowItsItemWhereThereIsRoomElseAboveAndNeverPastAnEdge) {
    const QRect screen(0, 0, 1000, 800);
    const QSize well(150, 200);
    // The first item ends at 116, and the well opens there. The second ends at 716, where 200 more
    // would pass 800, so the well goes above, at 700 - 200 = 500. At x = 900 a width of 150 would
    // pass 1000, which moves it to 850, and x = -40 is raised to 0. The last item has room neither
    // below nor above, so the well is held at 800 - 200 = 600, over the item.
    const struct {
        QRect item;
        QPoint place;
    } cases[] = {
        {{100, 100, 120, 16}, {100, 116}}, {{100, 700, 120, 16}, {100, 500}},  {{900, 100, 120, 16}, {850, 116}},
        {{-40, 100, 120, 16}, {0, 116}},   {{100, 150, 120, 600}, {100, 600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WellPosition(c.item, well, screen), c.place) << c.item.y();
}

// The question names the host that the profile sends structure keys to, which need not be the usual one.
TEST(WebPermission, EachKindOfDataHasItsTitleAndOffersOnlyOkAndCancel) {
    // A given host appears in the note without its scheme, while the title stays the same. The
    // note for spectra names no host.
    const struct {
        WebData data;
        QString host;
        QString title;
        QString note;
    } cases[] = {
        {WebData::StructureKey,
         {},
         "Find matching structures by Google",
         "The structure key (InChIKey) of the compound will be sent to Google."},
        {WebData::StructureKey, "https://search.example.org", "Find matching structures by Google",
         "The structure key (InChIKey) of the compound will be sent to search.example.org."},
        {WebData::Spectrum,
         {},
         "Sending data to external web site",
         "The spectral data may be sent to external web site."},
    };
    for (const auto& c : cases) {
        // The answer starts as Ask, so finding Never afterwards shows that the click reached the
        // caller's variable.
        WebPermission permission = WebPermission::Ask;
        test::DialogDriver driver;
        driver.Expect([&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), c.title);
            const auto labels = dialog.findChildren<QLabel*>();
            EXPECT_TRUE(std::ranges::any_of(labels, [&](const QLabel* label) { return label->text() == c.note; }));
            const auto* buttons = dialog.findChild<QDialogButtonBox*>();
            ASSERT_TRUE(buttons);
            EXPECT_EQ(buttons->buttons().size(), 2) << "OK and Cancel, without Help";
            test::Click(dialog, "Never send data");
            dialog.accept();
        });
        EXPECT_TRUE(EditWebPermission(nullptr, c.data, permission, c.host));
        EXPECT_EQ(permission, WebPermission::Never) << c.title.toStdString();
    }
}

TEST(SendTo, ThePathIsOneArgumentWhateverItHolds) {
    const SendToEntry editor{.argumentTemplate = "--title \"a b\" --file=%1"};
    // The template's quotes group "a b" into one argument and are dropped, while those in the path
    // are kept. Were the path put in before the template is split, its space and quotes would be
    // taken for the template's own.
    EXPECT_THAT(editor.Arguments("/my \"files\"/x.mol"), ElementsAre("--title", "a b", "--file=/my \"files\"/x.mol"));
}

TEST(SendTo, TheEditorsAreReadOnceARun) {
    const test::TempFolder folder;
    const QString workFolder = FromPath(folder.Path() / "");
    // Tabs separate the menu text, the program and its arguments.
    folder.Write("SendTo.txt", "Sketcher	/opt/sketch/sketch	%1\r\n");
    const auto menuTexts = [&] {
        QStringList texts;
        for (const SendToEntry& entry : SendToTable(workFolder))
            texts += entry.menuText;
        return texts;
    };
    EXPECT_THAT(menuTexts(), ElementsAre("Sketcher"));
    // The file now names two editors, yet the next call must still give the one read before.
    folder.Write("SendTo.txt", "Drawer	/opt/draw/draw	%1\r\nSketcher	/opt/sketch/sketch	%1\r\n");
    EXPECT_THAT(menuTexts(), ElementsAre("Sketcher"));
}

}  // namespace
}  // namespace zarnms
