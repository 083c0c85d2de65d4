#include <QLineEdit>
#include <QPlainTextEdit>

#include "common/options/msms_hit_filter.h"
#include "options/dialogs/comment_fields_dialog.h"
#include "options/dialogs/display_filter_dialogs.h"
#include "options/dialogs/mass_range_dialog.h"
#include "options/sheet/options_used_sheet.h"
#include "options/sheet_fixture.h"

namespace zarnms::test {
namespace {

using OptionDialogs = OptionsTest;

Step Picture(QString name) {
    return [=](QDialog& dialog) { Screenshot(dialog, name); };
}

Step IsEnabled(QString text, bool enabled) {
    return [=](QDialog& dialog) { EXPECT_EQ(ButtonNamed(dialog, text).isEnabled(), enabled) << text.toStdString(); };
}

Step IsChecked(QString text, bool checked) {
    return [=](QDialog& dialog) { EXPECT_EQ(ButtonNamed(dialog, text).isChecked(), checked) << text.toStdString(); };
}

/// Whether the labels and the cells of the page in front have all these texts.
Step Says(QStringList texts) {
    return [=](QDialog& sheet) {
        QString shown;
        for (const QLabel* label : sheet.findChildren<QLabel*>())
            shown += label->isVisible() ? label->text() + '\n' : "";
        for (const QAbstractItemView* list : sheet.findChildren<QAbstractItemView*>()) {
            for (int row = 0; list->isVisible() && row < list->model()->rowCount(); ++row) {
                for (int column = 0; column < list->model()->columnCount(); ++column)
                    shown += list->model()->index(row, column).data().toString() + '|';
            }
        }
        for (const QString& text : texts)
            EXPECT_THAT(shown.toStdString(), testing::HasSubstr(text.toStdString()));
    };
}

TEST_F(OptionDialogs, HitFilterNeedsAnInstrumentAndAPrecursorOnlyWhenEnabled) {
    CMsMsHitFilter filter{.instrumentTypes = 0x40, .precursorTypes = 0x3001};
    const Step enable = Press("Enable Filtering (Tandem Only)");
    const Step adducts = Press("M + Na, K, Cl, HCO2, NH4");
    Expect({Picture("filter"), enable, Press("Other"), confirm, Press("Other"), adducts, confirm, adducts,
            Set("Preferred NCE/Voltage", "35"), Set("Polarity", "Negative"), confirm});
    EXPECT_TRUE(RunHitListFilterDialog(nullptr, filter, false));
    EXPECT_EQ(messages.texts, (QStringList{"Select at least one instrument", "Select at least one precursor type"}));
    EXPECT_EQ(filter, (CMsMsHitFilter{0xFFFFFFC1, 0x200D, 35, FilterPolarity::Negative, true}));

    Expect({enable, Press("Other"), adducts, Press("Include MS3+ spectra"),
            [](QDialog& dialog) { EXPECT_FALSE(ControlLabelled(dialog, "Preferred NCE/Voltage").isEnabled()); },
            confirm});
    EXPECT_TRUE(RunHitListFilterDialog(nullptr, filter, true));
    EXPECT_EQ(filter, (CMsMsHitFilter{0, 0xF000, 35, FilterPolarity::Negative, false}));
}

TEST_F(OptionDialogs, DerivativesAndReplicatesFollowTheirCheckBoxes) {
    CShowDerivativeOptions options;
    const Step choose = Do({IsEnabled("Acetate", false), Press("Acylation"), Press("Acetate"), Press("Silylation"),
                            Press("TBDMS (tert-butyldimethylsilyl)"), Picture("derivatives")});
    Expect({choose});
    EXPECT_FALSE(EditDerivativeOptions(nullptr, options));
    Expect({choose, confirm});
    EXPECT_TRUE(EditDerivativeOptions(nullptr, options));
    EXPECT_EQ(options.GetMask(ProgramMode::Ei), 0x110000U);

    Expect({Picture("replicates"), IsEnabled("Derivatives", engine.HasStructureKeyDerivatives()), Press("Stereo"),
            Press("Display InChI Replicates"), IsEnabled("Isotope", false), confirm});
    EXPECT_TRUE(EditReplicateOptions(workbench));
    EXPECT_EQ(engine.Settings().structureKey, (StructureKeyOptions{.on = false, .stereo = true}));
}

TEST_F(OptionDialogs, CommentFieldsReportOnlyAChange) {
    const Step type = [](QDialog& dialog) { dialog.findChild<QPlainTextEdit*>()->setPlainText("RI\nSource"); };
    const std::pair<Steps, bool> cases[] = {{{type, Picture("comment fields")}, false},
                                            {{type, confirm}, true},
                                            {{confirm}, false},
                                            {{Press("Show tag=value on plot"), confirm}, true}};
    for (const auto& [steps, changed] : cases) {
        Expect(steps);
        EXPECT_EQ(EditCommentFieldDisplay(workbench), changed);
    }
    EXPECT_EQ(engine.Settings().GetShownCommentFields(), (QStringList{"RI", "Source"}));
}

TEST_F(OptionDialogs, MassRangeFollowsTheCharge) {
    const auto show = [this](const char* entry, Steps steps) {
        Expect(std::move(steps));
        ShowMassRange(nullptr, AnyPeakEntry::Parse(entry).value());
    };
    const auto startsAt = [](double mass, int decimals) -> Step {
        return [=](QDialog& dialog) {
            const QString text = dynamic_cast<QLineEdit&>(ControlLabelled(dialog, "From")).text();
            EXPECT_NEAR(text.toDouble(), mass, 2 * std::pow(10, -decimals));
            EXPECT_EQ(text.section('.', 1).size(), decimals);
        };
    };
    show(R"(0 0 100 E 0 1 "500" "10")", {Picture("range"), startsAt(499.98945, 5), Press("Negative"),
                                         startsAt(499.99055, 5), Press("Neutral"), startsAt(499.99, 5)});
    show(R"(0 0 100 E 0 1 "5000" "10")", {startsAt(4999.9895, 4)});
    show(R"(0 0 100 D 1 1 "H2O" "1")", {IsEnabled("Positive", false), startsAt(18.00956, 5)});
    show(R"(0 0 100 A 0 0 "abc" "")", {Shows("From", "0"), Shows("To", "0")});
    // A negative ion, by its m/z or by the spectra that it is looked for in, starts at its own window.
    show(R"(0 0 100 A 1 0 "500" "5")", {IsChecked("Negative", true), startsAt(499.9975, 5)});
    show(R"(0 0 100 A 2 1 "500" "10" 2)", {IsChecked("Negative", true), startsAt(499.99055, 5)});
    show(R"(0 0 100 A 0 0 "500" "5")", {IsChecked("Positive", true), startsAt(499.9975, 5)});
}

TEST_F(OptionDialogs, OptionsUsedShowsTheCopyItIsGiven) {
    UsedSearchOptions used;
    used.kind = SearchKind::Spectrum;
    used.libraries = QStringList{"replib", "mainlib"};
    used.queryNominalMass = 92;
    used.options.type = SearchType::Hybrid;
    used.options.presearch = PresearchMode::ByInchiKey;
    used.options.applyLimits = used.options.maxMassOn = true;
    CSearchConstraints& c = used.constraints.emplace();
    c.nameActive = c.peaksActive = c.elementCountsActive = c.charge.active = c.precursorTypesActive = true;
    c.precursorTypes = 0x2002;
    c.nameFragment = "<B>";
    c.peaks = {{91, 10, 100, PeakType::Normal}};
    c.elementCounts = {{"Cl", CountRelation::Less, 3}};
    Expect({Picture("used search"),
            Says({"Similarity : Hybrid.  Precursor m/z = 92", "mainlib|replib",
                  "Presearch InChIKey\nLimits : Maximum m/z 2000. \nConstraints have been used"}),
            Page("Constraints"), Picture("used constraints"),
            Says({"Name Fragment : <B>", "Precursor m/z from 0 to 2000", "N|91|10|100", "Relative", "Cl|<|3",
                  "MS/MS Charge|MS/MS Precursor Type|"})});
    ShowOptionsUsed(nullptr, used);

    // A range of weights never narrows the search for an exact mass, which fixes the whole mass.
    used.kind = SearchKind::ExactMass;
    c.mwActive = true;
    c.minMw = 50;
    Expect({Page("Constraints"), Says({"Precursor m/z from 0 to 2000"})});
    ShowOptionsUsed(nullptr, used);

    used.kind = SearchKind::AnyPeaks;
    used.constraints.reset();
    used.anyPeaksOptions.entries = {AnyPeakEntry::Parse(R"(0 0 100 A 1 0 "93.0346" "5")").value(),
                                    AnyPeakEntry::Parse(R"(0 0 100 D 1 1 "H2O" "1" 1)").value()};
    Expect({Picture("used peaks"),
            Says({"A|93.0346(-) ±5 ppm|0|100", "D|H2O ±1 mmu/z, polarity +|0|100", "No constraints"}),
            [](QDialog& sheet) { EXPECT_EQ(PageTitles(sheet), QStringList{"Options"}); }});
    ShowOptionsUsed(nullptr, used);

    used.kind = SearchKind::Structure;
    used.options.matchRings = used.options.matchClusters = true;
    // The options end in a line end of their own, before the one that parts them from the next text.
    Expect({Says({"Structure.", "Match number of rings. \n\n"})});
    ShowOptionsUsed(nullptr, used);

    // A list without hits has no library that holds one, which an empty box alone would leave the reader to guess.
    used.libraries.clear();
    for (const SearchKind kind : {SearchKind::Spectrum, SearchKind::Formula}) {
        used.kind = kind;
        Expect({Says({"No library holds a hit of this list."})});
        ShowOptionsUsed(nullptr, used);
    }
}

}  // namespace
}  // namespace zarnms::test
