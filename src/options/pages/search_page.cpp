/*
 * Implements the Search page of the options sheet, which edits data.settings.search and a few
 * settings beside it. Most controls are bound through fields, and PropertyPage loads and stores
 * them. The search type, the "In spectrum" check and the precursor value are moved by hand,
 * because what they show depends on one another. A change of group refills the type list through
 * ListTypes, which ends in OnSearchTypeChanged. That method adapts the precursor group, the mass
 * presearch and the EI options, and calls UpdatePrecursorValue, as a click on the check does
 * directly.
 */
#include <QGroupBox>
#include <QLabel>

#include "base/numbers.h"
#include "formats/spectrum_record.h"
#include "options/controls/edits.h"
#include "options/pages/pages.h"
#include "options/sheet/sheet_data.h"
#include "platform/messages.h"
#include "shell/dialogs/layout.h"
#include "shell/dialogs/property_sheet.h"

namespace zarnms {
namespace {

using enum SearchType;

/// A precursor m/z must lie above this, and at most at the highest m/z that a spectrum holds: the search would not
/// find a larger one, and one beyond what the engine can take would be dropped, the search running at the spectrum's
/// own.
constexpr double lowestPrecursorMz = 3;
constexpr double highestPrecursorMz = formats::maxPeakMz;

// The comparison depends on the order of SearchType: types declared before TandemInEi need a mode
// that offers EI, while TandemInEi and those after it need one that offers tandem searches.
// HighResolution is accepted before that test, so it is on offer in every mode.
bool IsOffered(SearchType type, ProgramMode programMode) {
    const ProgramMode mode = OfferedMode(programMode);
    return type == HighResolution || (type < TandemInEi ? OffersEi(mode) : OffersTandem(mode));
}

QString PrecursorCaption(SearchType type) {
    if (IsAccurate(type))
        return "Precursor Ion m/z";
    return type == TandemInEi ? "Precursor Ion MW" : "Precursor MW";
}

// Two values share one precursor edit: a nominal mass for some types and an m/z for the accurate
// ones. The precursorShown and precursorIsMz members record which of them the edit holds, so that
// typed text goes back to the option it was typed for.
class CSpectSrchOptionPropertyPage final : public PropertyPage {
public:
    explicit CSpectSrchOptionPropertyPage(SheetData& data)
        : PropertyPage("Search", "search-options"), data(data), options(data.settings.search) {
        QWidget* typeGroup = MakeTypeGroup();
        // This sets precursorGroup instead of returning it, so it must run before the row below
        // uses the group.
        MakePrecursorGroup();
        QWidget* optionsGroup = MakeOptionsGroup();
        QWidget* presearchGroup = MakePresearchGroup();
        QHBoxLayout* top = Row({typeGroup, precursorGroup});
        top->setStretch(0, 2);
        top->setStretch(1, 1);
        SetContent(Column({top, optionsGroup, presearchGroup, MakeStructureGroup(), Stretch()}));

        // Both signals used here, clicked and activated, come only from the user's actions. Load
        // and ListTypes can therefore set the buttons and the box without starting these handlers,
        // and ListTypes has to call OnSearchTypeChanged itself.
        for (QRadioButton* group : {identity, similarity})
            connect(group, &QRadioButton::clicked, this, [this] { ListTypes(LastTypeOfGroup()); });
        connect(typeBox, &QComboBox::activated, this, [this] { OnSearchTypeChanged(); });
        connect(inSpectrum, &QCheckBox::clicked, this, [this] { UpdatePrecursorValue(); });
    }

    void Load() override {
        PropertyPage::Load();
        (IsIdentitySearch(options.type) ? identity : similarity)->setChecked(true);
        inSpectrumIsMz = IsAccurate(options.type);
        inSpectrum->setChecked(InSpectrumOption());
        // ListTypes filters by the group button, so that button has to be checked before this
        // call.
        ListTypes(options.type);
        UpdatePrecursorValue();
    }

    bool Store() override {
        // The type and the check are written before anything is verified, so they stay changed in
        // options even when a later step refuses the page.
        options.type = Type();
        InSpectrumOption() = inSpectrum->isChecked();
        if (!PropertyPage::Store())
            return false;
        // An edit that is not shown is empty and would fail the test, hence the look at
        // precursorShown first. Both arguments are evaluated before Require is called, so the
        // complaint is composed even for a good value and is then unused.
        if (precursorShown && !Require(TakePrecursor(), PrecursorComplaint()))
            return Refuse(precursorValue);
        options.massForm = 1;
        // This has to follow PropertyPage::Store, which brings the typed key into options. A key
        // of spaces alone becomes empty and so counts as the blank that the edit's placeholder
        // describes.
        options.structureKey = options.structureKey.trimmed();
        // Without the extended options MakeStructureGroup creates no controls for clusters,
        // sorting and weighting, so the user had no way to set them on this page.
        if (!data.engine.HasExtendedOptions())
            options.KeepHiddenStructureChoices();
        return true;
    }

private:
    QWidget* MakeTypeGroup() {
        identity = new QRadioButton("&Identity");
        identity->setToolTip("Find the compound itself");
        similarity = new QRadioButton("&Similarity");
        similarity->setToolTip("Find related compounds, for an unknown that is in no library");
        typeBox = new QComboBox;
        // The box is still empty here and is refilled at each change of group. A minimum taken
        // from one type's name keeps its width from depending on the current list alone.
        typeBox->setMinimumContentsLength(SearchTypeName(HighResolution).size());
        QComboBox* scoring =
            fields.DropDown(options.scoring, {{Ranking::Full, "Full Spectrum Search (Score) "},
                                              {Ranking::Reverse, "Impurity Tolerant Search (Rev-Dot)"},
                                              {Ranking::Partial, "Partial Spectrum Search (PSS-Dot)"}});
        QFormLayout* form =
            Form({{"", Row({identity, similarity, Stretch()})}, {"&Type", typeBox}, {"Scorin&g", scoring}});
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        return Group("Spectrum Search Type", form);
    }

    // The edit is not bound through fields, since it stands for precursorMass and precursorMz in
    // turn. UpdatePrecursorValue fills it and TakePrecursor reads it back.
    void MakePrecursorGroup() {
        inSpectrum = new QCheckBox("In spectrum");
        inSpectrum->setToolTip("Take the value from each search spectrum");
        precursorValue = new QLineEdit;
        precursorValue->setEnabled(false);
        precursorGroup = Group("", Column({inSpectrum, Form({{"&Value", precursorValue}}), Stretch()}));
    }

    QWidget* MakeOptionsGroup() {
        QCheckBox* ubiquity = fields.CheckBox("&Compound Ubiquity Correction", options.ubiquityCorrection);
        ubiquity->setToolTip("EI Normal only: lower the scores of rare compounds");
        QLayout* filters = Column({fields.CheckBox("&Use Constraints", data.UseConstraints()),
                                   fields.CheckBox("Apply &Limits", options.applyLimits), ubiquity});
        QLayout* automation = Column({fields.CheckBox("&Automation", options.automaticSearch),
                                      fields.CheckBox("Auto &Report", options.automaticReport), Stretch()});
        QComboBox* tms = fields.DropDown(
            options.tmsMode, {{TmsMode::Off, "Off"}, {TmsMode::TmsOnly, "TMS"}, {TmsMode::NonTmsOnly, "Non-TMS"}});
        QLayout* ei =
            Column({fields.CheckBox("Use RI", data.settings.ri.useInSearch), Row({"T&MS mode", tms}), Stretch()});
        // The layout sits in a widget of its own so that OnSearchTypeChanged can hide all of it at
        // once. Without margins it lines up with the plain layouts beside it.
        ei->setContentsMargins(0, 0, 0, 0);
        eiOptions = new QWidget;
        eiOptions->setLayout(ei);
        return Group("Spectrum Search Options", Row({filters, Stretch(), automation, Stretch(), eiOptions}));
    }

    QWidget* MakePresearchGroup() {
        const auto choices = fields.RadioButtons(options.presearch, {{PresearchMode::Default, "Default"},
                                                                     {PresearchMode::Fast, "Fast"},
                                                                     {PresearchMode::Off, "Off"},
                                                                     {PresearchMode::ByMass, "Mass(Da)"},
                                                                     {PresearchMode::ByInchiKey, "InChIKey"}});
        // The indexes follow the order of the list above: 0 is Default, 3 is Mass(Da) and 4 is
        // InChIKey. Inserting or moving a choice there means changing them here and in the rows
        // below.
        defaultPresearch = choices[0];
        massPresearch = choices[3];
        QRadioButton* keyPresearch = choices[4];
        QLineEdit* mass = fields.Integer(options.presearchMass, 1, maxOptionMass);
        mass->setAccessibleName("Presearch mass");
        QLineEdit* key = fields.Text(options.structureKey);
        key->setAccessibleName("Presearch InChIKey");
        key->setPlaceholderText("blank = match search spectrum InChIKey");
        EnableWith(massPresearch, {mass});
        EnableWith(keyPresearch, {key});
        return Group("Presearch", Column({Row({choices[0], choices[1], choices[2], massPresearch, mass, Stretch()}),
                                          Row({keyPresearch, key})}));
    }

    QWidget* MakeStructureGroup() {
        QVBoxLayout* matches = Column({fields.CheckBox("Match Number of Ri&ngs", options.matchRings),
                                       fields.CheckBox("Show Homologues", options.showHomologues)});
        QHBoxLayout* content = Row({matches});
        // Store asks the engine the same question, and the two tests have to stay alike: one
        // decides which controls exist, the other what happens to the choices that have none.
        if (data.engine.HasExtendedOptions()) {
            matches->addWidget(fields.CheckBox("Match Number of &Clusters", options.matchClusters));
            const auto sort =
                fields.RadioButtons(options.sortMode, {{StructureSortMode::DotProduct, "Sort by d&ot product"},
                                                       {StructureSortMode::Distance, "Sort by &distance"}});
            const auto weights = fields.RadioButtons(options.weighting, {{0, "Default"}, {1, "Custom"}});
            content->addLayout(Column({sort[0], sort[1], Stretch()}));
            content->addWidget(Group("Weighting", Row({weights[0], weights[1]})));
        }
        return Group("Structure Similarity Search Options", content);
    }

    // ListTypes puts the type into the item data as an int. An empty box has no current data, for
    // which toInt gives 0, so the result is a choice only once the box is filled.
    SearchType Type() const { return static_cast<SearchType>(typeBox->currentData().toInt()); }

    // Returns a reference, so callers both read and write through it. It goes by the type in the
    // box, not by options.type, which changes only in Store.
    bool& InSpectrumOption() {
        return IsAccurate(Type()) ? options.precursorInSpectrum : options.precursorMassInSpectrum;
    }

    // The remembered types lie outside the page, which is why a const method can hand out a
    // reference for writing. An empty optional means that nothing is remembered for the group yet.
    std::optional<SearchType>& LastTypeOfGroup() const {
        return identity->isChecked() ? RememberedChoices().lastIdentityType : RememberedChoices().lastSimilarityType;
    }

    /// Selects the first type of the group when the wanted one is not on offer.
    void ListTypes(std::optional<SearchType> wanted) {
        typeBox->clear();
        for (const auto type :
             {Normal, Tandem, HighResolution, Hybrid, Simple, NeutralLoss, TandemInEi, TandemHybrid}) {
            // The first test skips types of the other group: with Similarity checked,
            // identity->isChecked() is false and each identity type compares as true != false.
            if (IsIdentitySearch(type) != identity->isChecked() || !IsOffered(type, data.engine.Mode()))
                continue;
            // The first item added to an empty box becomes current by itself. It stays so if no
            // later type equals the wanted one, or if wanted is empty, which equals no type.
            typeBox->addItem(SearchTypeName(type), static_cast<int>(type));
            if (type == wanted)
                typeBox->setCurrentIndex(typeBox->count() - 1);
        }
        OnSearchTypeChanged();
    }

    void OnSearchTypeChanged() {
        const bool tandem = IsAccurate(Type());
        // This also runs after ListTypes has fallen back to the first type, which then replaces
        // the one remembered for the group.
        LastTypeOfGroup() = Type();
        precursorGroup->setTitle(PrecursorCaption(Type()));
        precursorGroup->setEnabled(NeedsPrecursor());
        // A nominal mass and an m/z each have their own "In spectrum", as they have their own value: left as it was,
        // the check of an EI Hybrid search for a typed mass sent the MS/MS searches to a fixed m/z that the edit
        // showed.
        if (tandem != inSpectrumIsMz) {
            (inSpectrumIsMz ? options.precursorInSpectrum : options.precursorMassInSpectrum) = inSpectrum->isChecked();
            // The old choice is saved by now, so the flag may change. InSpectrumOption already
            // follows the new type and gives the check that type's own choice.
            inSpectrumIsMz = tandem;
            inSpectrum->setChecked(InSpectrumOption());
        }
        // The edit depends on the check, so it is updated after the check has been switched. The
        // setChecked above emits no clicked signal that would do it.
        UpdatePrecursorValue();
        // Accurate types do not take the mass presearch. If it was chosen, the choice moves to
        // Default, and going back to a nominal type does not bring it back.
        massPresearch->setEnabled(!tandem);
        if (tandem && massPresearch->isChecked())
            defaultPresearch->setChecked(true);
        // They act on every search of the nominal types, MS/MS in EI among them in Tandem mode, and are shown there.
        eiOptions->setVisible(!tandem);
    }

    bool NeedsPrecursor() const { return UsesNominalPrecursor(Type()) || IsAccurate(Type()); }

    /// The edit is empty while it is disabled, and holds the nominal mass or the m/z as the type asks.
    void UpdatePrecursorValue() {
        const bool show = NeedsPrecursor() && !inSpectrum->isChecked();
        const bool asMz = IsAccurate(Type());
        // Leaving early keeps text that the user is typing, since nothing about the edit has
        // changed.
        if (show == precursorShown && asMz == precursorIsMz)
            return;
        // Typed text is saved before the edit changes its meaning, while precursorIsMz still
        // describes the old one. With 250 typed as a nominal mass, a change to an accurate type
        // puts 250 into precursorMass and shows precursorMz; changing back shows 250 again. The
        // result is ignored, so unusable text is dropped and the option keeps its earlier value.
        if (precursorShown)
            TakePrecursor();
        precursorShown = show;
        precursorIsMz = asMz;
        SetDigitsOnly(precursorValue, !asMz);
        const double value = asMz ? options.precursorMz : options.precursorMass;
        // The digits written read back as the same double, so taking an unedited text again does
        // not shift the value.
        precursorValue->setText(show ? FromUtf8(fmt::format("{}", value)) : QString());
        precursorValue->setEnabled(show);
    }

    /// False, with the options unchanged, when the edit holds no usable value.
    bool TakePrecursor() {
        // Text that is not a number becomes 0, which lies outside both ranges. An m/z of 3 is
        // refused and 3.01 accepted; a nominal mass of 0 is refused and 1 accepted.
        const double value = ParseNumber<double>(precursorValue->text().toStdString()).value_or(0);
        if (precursorIsMz && value > lowestPrecursorMz && value <= highestPrecursorMz)
            options.precursorMz = value;
        else if (!precursorIsMz && value >= 1 && value <= maxOptionMass)
            options.precursorMass = static_cast<int>(value);
        else
            return false;
        return true;
    }

    // Tells why TakePrecursor refused, so its cases have to match the ranges there. An m/z that is
    // blank, unreadable or too low, such as 2.5, gets the second message. For a nominal mass, a
    // blank edit is told that a value is required, while 0 is told the range.
    QString PrecursorComplaint() const {
        if (precursorIsMz && ParseNumber<double>(precursorValue->text().toStdString()).value_or(0) > highestPrecursorMz)
            return Sprintf("Please enter m/z of at most %d", formats::maxPeakMz);
        if (precursorIsMz)
            return "Please enter m/z greater than 3";
        if (precursorValue->text().isEmpty())
            return Sprintf("This search type requires a %s value", PrecursorCaption(Type()));
        return Sprintf("Please enter value between %d and %d", 1, maxOptionMass);
    }

    SheetData& data;
    // Refers to data.settings.search, so each write here changes the sheet's shared data at once.
    CSearchOptions& options;
    QRadioButton* identity = nullptr;
    QRadioButton* similarity = nullptr;
    QComboBox* typeBox = nullptr;
    QGroupBox* precursorGroup = nullptr;
    QCheckBox* inSpectrum = nullptr;
    QLineEdit* precursorValue = nullptr;
    QWidget* eiOptions = nullptr;
    QRadioButton* defaultPresearch = nullptr;
    QRadioButton* massPresearch = nullptr;
    // These two describe the edit as UpdatePrecursorValue last left it. They can lag behind the
    // type in the box until that method runs, and TakePrecursor depends on that.
    bool precursorShown = false;
    bool precursorIsMz = false;
    /// Whether the check shows the choice of the types that take an m/z.
    bool inSpectrumIsMz = false;
};

}  // namespace

PropertyPage* MakeSearchPage(SheetData& data) {
    return new CSpectSrchOptionPropertyPage(data);
}

}  // namespace zarnms
