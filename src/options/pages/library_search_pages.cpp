/*
 * Builds five pages of the search options sheet: libraries, peak limits, MS/MS tolerances,
 * automation and retention index. Their constructors tie controls to the caller's settings through
 * `fields`, which moves the values both ways, so most pages need no code beyond their layout.
 * Where a plain binding is not enough, a page adds a step with `fields.Bind` or a test with
 * `fields.Check`; a failed test keeps the page from being stored. The pages hold references into
 * the SheetData, which must outlive them.
 */
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <limits>
#include <span>

#include "base/numbers.h"
#include "options/controls/edits.h"
#include "options/controls/library_picker.h"
#include "options/controls/tolerance_row.h"
#include "options/pages/pages.h"
#include "options/sheet/sheet_data.h"
#include "platform/messages.h"
#include "platform/strings.h"
#include "shell/dialogs/layout.h"
#include "shell/dialogs/property_sheet.h"

namespace zarnms {
namespace {

constexpr const char* topic = "search-options";

class CSpectSrchLibsPropertyPage final : public PropertyPage {
public:
    // A spectrum search gets a second picker for the libraries of a structure search. The entries
    // of the box must be in the order in which the pickers are added, as its index selects the
    // picker shown.
    explicit CSpectSrchLibsPropertyPage(SheetData& data) : PropertyPage("Libraries", "libraries-to-search") {
        QVBoxLayout* content = Column({pickers});
        AddPicker(data.engine.Libraries(), data.kind);
        if (data.kind == SearchKind::Spectrum) {
            AddPicker(data.engine.Libraries(), SearchKind::Structure);
            choice = new QComboBox;
            choice->addItems({"Spectrum search", "Structure search"});
            connect(choice, &QComboBox::currentIndexChanged, pickers, &QStackedWidget::setCurrentIndex);
            content->insertLayout(0, Row({"&Spectrum or Structure Search", choice, Stretch()}));
        }
        SetContent(content);
    }

private:
    // Both pickers are stored, also the one out of sight. If one refuses, the box turns to it so
    // that the user sees what is wrong. The box is looked up when storing, since the first picker
    // is added before it exists; other kinds of search have none.
    void AddPicker(CLibraryList& libraries, SearchKind kind) {
        auto* picker = new CDlgLibsChild(libraries, kind);
        const int index = pickers->addWidget(picker);
        fields.Check(picker, [this, picker, index] {
            const bool stored = picker->Store();
            if (!stored && choice)
                choice->setCurrentIndex(index);
            return stored;
        });
    }

    QStackedWidget* pickers = new QStackedWidget;
    QComboBox* choice = nullptr;
};

class CSpectSrchLimitsPropertyPage final : public PropertyPage {
public:
    explicit CSpectSrchLimitsPropertyPage(CSearchOptions& options) : PropertyPage("Limits", topic) {
        constexpr int percentKind = 1;
        QCheckBox* apply = fields.CheckBox("Apply &Limits", options.applyLimits);
        // By way of the float's shortest text, lest 0.1 be shown as 0.10000000149.
        percent = LeadingNumber<double>(fmt::format("{}", options.minAbundance));
        limits = {
            {"Minimum &Abundance", fields.DropDown(options.minAbundanceKind, {{0, "Off"}, {percentKind, "Percent"}}),
             fields.Real(percent, 0, 100)},
            {"Mi&nimum m/z",
             fields.DropDown(options.minMassKind, {{MinMassKind::Off, "Off"},
                                                   {MinMassKind::EqualTo, "equals to"},
                                                   {MinMassKind::NeverGreaterThan, "never greater than"}}),
             fields.Integer(options.minMass, 1, maxOptionMass)},
            {"Ma&ximum m/z", fields.DropDown(options.maxMassOn, {{false, "Off"}, {true, "On"}}),
             fields.Integer(options.maxMass, 0, maxOptionMass)},
        };
        // There is nothing to do on loading, as `percent` is already set. On storing, this relies
        // on the kind and the percentage having been stored before it; with the limit off, the old
        // abundance is kept.
        fields.Bind([] {},
                    [this, &options] {
                        if (options.minAbundanceKind == percentKind)
                            options.minAbundance = static_cast<float>(percent);
                    });
        QLineEdit* abundance = limits.front().edit;
        // Unlike currentIndexChanged, this signal comes only from a choice by the user. Choosing
        // "Percent" puts the abundance from the options back into the line, with one decimal, over
        // anything typed there.
        connect(limits.front().kind, &QComboBox::activated, this, [abundance, &options](int index) {
            if (index == percentKind)
                abundance->setText(Sprintf("%.1f", options.minAbundance));
        });
        // A maximum of 0 counts as no limit. A minimum of 50 with a maximum of 40 is refused,
        // while 50 with 50 or with 0 passes. Both masses are read from the options, so they must
        // have been stored by then.
        fields.Check(limits.back().edit, [&options] {
            const bool crossed = options.maxMass > 0 && options.maxMass < options.minMass;
            if (crossed)
                ShowMessageById(Message::MzLimitsCrossed);
            return !crossed;
        });

        // Six characters are enough for "100.00".
        constexpr int percentLength = 6;
        constexpr int massLength = 5;
        LimitLength(abundance, percentLength);
        for (const Limit& limit : std::span(limits).subspan(1))
            LimitLength(limit.edit, massLength);
        std::vector<FormRow> rows;
        for (const auto& [label, kind, edit] : limits) {
            kind->setMinimumContentsLength(static_cast<int>(std::size("never greater than")));
            SetWidthInDigits(edit, integerDigits);  // the real percentage too, so that the three line up
            // The ampersand only marks the shortcut key, so "Minimum &Abundance" is announced as
            // "Minimum Abundance value".
            edit->setAccessibleName(QString(label).remove('&') + " value");
            connect(kind, &QComboBox::currentIndexChanged, this, [this] { UpdateLimitEnables(); });
            rows.push_back({label, Row({kind, edit, Stretch()})});
        }
        // Only turns the three limits off, which also disables their edit lines. The numbers and
        // the "Apply Limits" box stay as they are.
        QPushButton* reset = Button("Set &Default", [this] {
            for (const Limit& limit : limits)
                limit.kind->setCurrentIndex(0);
        });
        SetContent(Column({apply, Group("Peaks to compare", Form(rows)), Row({reset, Stretch()}), Stretch()}));
        // Brings the edit lines in step with the kinds set so far, without waiting for a change of
        // index.
        UpdateLimitEnables();
    }

    bool Store() override {
        // The m/z limits are checked even while off, and must then be open to correction.
        for (const Limit& limit : std::span(limits).subspan(1))
            limit.edit->setEnabled(true);
        // On failure the m/z lines are left enabled, so that the user can mend them even where the
        // limit is off. After success they follow their kinds again.
        if (!PropertyPage::Store())
            return false;
        UpdateLimitEnables();
        return true;
    }

private:
    struct Limit {
        QString label;
        /// Its first entry is "Off".
        QComboBox* kind;
        QLineEdit* edit;
    };

    // Index 0 is "Off". An index of -1, nothing chosen, disables the line as well.
    void UpdateLimitEnables() const {
        for (const Limit& limit : limits)
            limit.edit->setEnabled(limit.kind->currentIndex() > 0);
    }

    // The order matters: the abundance is first and the maximum m/z last, and the code that
    // handles the two m/z limits skips the first element.
    std::vector<Limit> limits;
    // A member because the field and the binding use it after the constructor has returned.
    double percent = 0;
};

class CSrchMSMSPropertyPage final : public PropertyPage {
public:
    explicit CSrchMSMSPropertyPage(CSearchOptions& options) : PropertyPage("MS/MS", topic) {
        QLayout* tolerances =
            Form({{"&Precursor ±",
                   ToleranceRow(fields, "Precursor", options.precursorTolerance, options.precursorToleranceUnits)},
                  {"P&roduct ions ±",
                   ToleranceRow(fields, "Product ion", options.ionTolerance, options.ionToleranceUnits)}});
        QLayout* ignored = Row({fields.CheckBox("Precursor ±", options.ignorePrecursor),
                                ToleranceRow(fields, "Ignored region", options.ignorePrecursorTolerance,
                                             options.ignorePrecursorToleranceUnits, true)});
        // Storing this page always turns the glycopeptide search off, though no control here shows
        // it.
        fields.Bind([] {}, [&options] { options.glycopeptideSearch = false; });
        SetContent(Column({
            Note("High Resolution Library Search Tolerances\n(Low resolution libraries searched with 0.5 m/z "
                 "tolerance)"),
            Group("Search m/z Tolerance", tolerances),
            Group("'Ignore precursor ion region'; 0=default", ignored),
            fields.CheckBox("&Match Ion Polarity", options.ionMode),
            Stretch(),
        }));
    }
};

class CSpectSrchAutomationPropertyPage final : public PropertyPage {
public:
    explicit CSpectSrchAutomationPropertyPage(CSearchOptions& options) : PropertyPage("Automation", topic) {
        // The most hits that can be asked for; 0 is accepted too.
        constexpr int mostHitsToPrint = 1000;
        QCheckBox* limitLength = fields.CheckBox("&Apply Maximum Spectrum Length", options.applyMaxLength);
        constexpr int lengthDigits = 5;
        QLineEdit* length = fields.Integer(options.maxLength, 0, maxOptionMass);
        LimitLength(length, lengthDigits);
        length->setAccessibleName("Maximum spectrum length");
        // The length can be edited only while its check box is ticked.
        EnableWith(limitLength, {length});
        QLayout* report = Column({
            Row({"&Number of Hits to Print", fields.Integer(options.hitsToPrint, 0, mostHitsToPrint), Stretch()}),
            fields.CheckBox("&Include Spectrum Plot in Report", options.printSpectra),
            fields.CheckBox("&Draw Structure in Plots", options.printStructure),
            Row({limitLength, length, Stretch()}),
        });
        SetContent(Column({fields.CheckBox("Automatic Search &On", options.automaticSearch),
                           fields.CheckBox("&Return Focus to Caller upon Completion", options.returnFocus),
                           Group("Report", report), Stretch()}));
    }
};

class CRIOptionsPropertyPage final : public PropertyPage {
public:
    explicit CRIOptionsPropertyPage(RiSearchSettings& ri) : PropertyPage("RI (GC)", topic) {
        // The buttons come back in the order of this list, and the layout below picks them by
        // index, so a column type added here must be added there too.
        const auto columns = fields.RadioButtons(
            ri.columnType, {{RetentionColumn::SemiStandardNonPolar, "Semi-Standard Non-Polar (e.g. DB-5)"},
                            {RetentionColumn::StandardNonPolar, "Standard Non-Polar (e.g. DB-1)"},
                            {RetentionColumn::Polar, "Standard Polar (e.g. DB-WAX)"}});
        QCheckBox* use =
            fields.CheckBox("Use Semi-Standard Non-Polar Column Retention Index for Score corrections", ri.useInSearch);
        // The stored slope is the number in front of each name, from 0 for the weakest to 5, and
        // not the text.
        QComboBox* rate = fields.DropDown(
            ri.slope,
            {{0, "Very weak"}, {1, "Weak"}, {2, "Average"}, {3, "Strong"}, {4, "Very strong"}, {5, "Infinite"}});
        QLayout* penalty =
            Form({{"RI &tolerance", fields.Integer(ri.window, 0, std::numeric_limits<std::int16_t>::max())},
                  {"RI &penalty rate", rate}});
        SetContent(
            Column({Group("Display Library Retention Indices for:", Column({columns[0], columns[1], columns[2]})),
                    Group("Scoring", Column({use, penalty})), Stretch()}));
    }
};

}  // namespace

// Takes the whole SheetData on to the page, which needs the engine's libraries and the kind of
// search. The other four hand over just the part of the settings that their page edits.
PropertyPage* MakeLibrariesPage(SheetData& data) {
    return new CSpectSrchLibsPropertyPage(data);
}

PropertyPage* MakeLimitsPage(SheetData& data) {
    return new CSpectSrchLimitsPropertyPage(data.settings.search);
}

PropertyPage* MakeMsMsPage(SheetData& data) {
    return new CSrchMSMSPropertyPage(data.settings.search);
}

PropertyPage* MakeAutomationPage(SheetData& data) {
    return new CSpectSrchAutomationPropertyPage(data.settings.search);
}

PropertyPage* MakeRetentionIndexPage(SheetData& data) {
    return new CRIOptionsPropertyPage(data.settings.ri);
}

}  // namespace zarnms
