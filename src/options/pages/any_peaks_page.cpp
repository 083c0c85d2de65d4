/*
 * Edits the list of peaks that a spectrum must contain and shows how many library spectra match
 * them. A peak goes from the editors through OnAccept and EntryFor into `options.entries`;
 * RefreshPeakLists then has the engine count the hits, drops what it refuses, and rebuilds both
 * lists. Entries and the number of required peaks are written to the settings at once, whereas the
 * hit list size and the constraints box go through the page's fields. The rows of the peak list
 * must match the entries by index, so a change to the entries has to be followed by a refresh.
 */
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "common/engine_client/other_searches.h"
#include "options/controls/peak_editors.h"
#include "options/dialogs/mass_range_dialog.h"
#include "options/pages/pages.h"
#include "options/sheet/sheet_data.h"
#include "platform/messages.h"
#include "shell/dialogs/edit_cr.h"
#include "shell/dialogs/layout.h"
#include "shell/dialogs/list_controls.h"
#include "shell/dialogs/property_sheet.h"
#include "shell/wait_cursor.h"

namespace zarnms {
namespace {

using enum PeakType;

constexpr PeakType anyPeakTypes[] = {Normal, Loss, Rank, Maxmass, ExactMass, AccurateMz, AccurateLoss};
constexpr int highestLoss = 64;

/// In the order of `AnyPeakEntry::valueKind`.
QStringList ValueKindNames(PeakType type) {
    // The position chosen is what gets stored, so the same number differs in meaning by type: a
    // formula is 2 for an exact mass, 3 for an accurate m/z and 1 for an accurate loss.
    switch (type) {
        case ExactMass: return {"mass", "m/z", "formula"};
        case AccurateMz: return {"m/z (+)", "m/z (-)", "mass", "formula"};
        case AccurateLoss: return {"loss", "formula"};
        default: return {"m/z"};
    }
}

class CSpectSrchAnyPeaksPropertyPage final : public PropertyPage {
public:
    explicit CSpectSrchAnyPeaksPropertyPage(SheetData& data)
        : PropertyPage("Peak", "any-peaks-search"),
          libraries(data.engine.Libraries()),
          options(data.settings.anyPeaks) {
        // The size of the literal counts its terminating null, which gives 8 for 7 characters and
        // so leaves one to spare.
        valueKind->setMinimumContentsLength(static_cast<int>(std::size("m/z (+)")));
        QLayout* entry = LabelledAbove({{"&Type", editors->typeBox},
                                        {"&Given as", valueKind},
                                        {"&Value", editors->value},
                                        {"&from", editors->from},
                                        {"t&o", editors->to},
                                        {"", Button("&Accept", [this] { OnAccept(); })}});
        MakeAccurateControls();
        QLayout* settings = Row({"&Peaks required:", required, Stretch(), "&Max Num of Hits",
                                 fields.Integer(options.hitListSize, 1, maxHitListSize), Stretch(),
                                 fields.CheckBox("&Use Constraints", data.UseConstraints())});
        SetContent(Column({entry, accurateControls, editors->hint, MakeLists(), settings}));

        connect(editors, &PeakEditors::TypeChanged, this, [this] { OnPeakTypeChanged(); });
        connect(editors, &PeakEditors::Entered, this, [this] { OnAccept(); });
        connect(valueKind, &QComboBox::currentIndexChanged, this, [this](int kind) {
            units->setItemText(1, kind == 1 ? "Uncertainty mmu/z" : "Uncertainty mmu");
            // A loss given as a number has no window to show beside its value and uncertainty.
            const PeakType type = editors->Type();
            // A temporary entry is built from the controls just to ask whether the value is given
            // as a formula.
            showRange->setEnabled(type != AccurateLoss || EntryFor({.type = type}).IsFormula());
        });
        connect(required, &QSpinBox::valueChanged, this, [this](int count) { options.peaksRequired = count; });
        // Comes after the connections, so that a type change it sets off reaches
        // OnPeakTypeChanged, which fills the box of value kinds.
        editors->OfferTypes(anyPeakTypes);
    }

    // Counting anew here can also shorten the entries, since those the engine refuses are dropped.
    void Load() override {
        PropertyPage::Load();
        RefreshPeakLists();
        editors->value->setFocus();
    }

private:
    void MakeAccurateControls() {
        SetWidthInDigits(uncertainty, 6);
        units->addItems({"Uncertainty ppm", "Uncertainty mmu/z"});
        units->setMinimumContentsLength(static_cast<int>(units->itemText(1).size()));
        units->setAccessibleName("Units");
        polarity->addItems({"any", " +", " -"});
        QLayout* row = Row({"±", uncertainty, units, "Polarity for accurate m/z", polarity, Stretch(), showRange});
        row->setContentsMargins(0, 0, 0, 0);
        accurateControls->setLayout(row);
        // The policy is a copy and has to be set back. Retaining the size keeps the controls below
        // from moving when a nominal type hides this row.
        QSizePolicy keepingItsPlace = accurateControls->sizePolicy();
        keepingItsPlace.setRetainSizeWhenHidden(true);
        accurateControls->setSizePolicy(keepingItsPlace);
    }

    QLayout* MakeLists() {
        constexpr int valueColumn = 1;
        peaks->header()->setSectionResizeMode(valueColumn, QHeaderView::ResizeToContents);
        peaks->setAccessibleName("Rows");
        tallies->setAccessibleName("Tallies");
        peaks->setToolTip("Double-click a peak to change it");
        tallies->setSelectionMode(QAbstractItemView::NoSelection);
        tallies->setToolTip("How many spectra have at least so many of the peaks");
        SetWidthInDigits(tallies, 18);
        QPushButton* remove = Button("&Delete", [this] { DeleteSelected(); });
        remove->setEnabled(false);
        connect(peaks, &QTreeWidget::itemSelectionChanged, remove,
                [this, remove] { remove->setEnabled(!peaks->selectedItems().isEmpty()); });
        // Queued, since the list must be done with the row before that is removed.
        connect(
            peaks, &QTreeWidget::doubleClicked, this, [this] { EditSelected(); }, Qt::QueuedConnection);
        // With no entries left, the refresh also brings the number of required peaks down to 0.
        QPushButton* clear = Button("C&lear all", [this] {
            options.entries.clear();
            RefreshPeakLists();
            editors->Clear();
        });
        return Row({peaks, tallies, Column({remove, clear, Stretch()})});
    }

    // The bounds for the type now chosen: a nominal loss runs from 0 to 64, other types from 1 to
    // maxOptionMass. The second pair limits the rank or the percentage, and starts at 1 for
    // nominal types and at 0 for the rest.
    PeakLimits Limits() const {
        const PeakType type = editors->Type();
        return {.lowestMz = type == Loss ? 0 : 1,
                .highestMz = type == Loss ? highestLoss : maxOptionMass,
                .lowest = IsNominal(type) ? 1 : 0,
                .highest = type == Rank ? highestRank : highestPercent,
                .isFormula = EntryFor({.type = type}).IsFormula()};
    }

    /// The peak with what the controls of the accurate types add to it.
    AnyPeakEntry EntryFor(const PeakConstraint& peak) const {
        AnyPeakEntry entry;
        // Assigns the base part alone; the members that AnyPeakEntry adds keep their defaults, and
        // for a nominal type they stay so.
        static_cast<PeakConstraint&>(entry) = peak;
        if (IsNominal(peak.type))
            return entry;
        entry.value = editors->value->text().trimmed();
        entry.valueKind = valueKind->currentIndex();
        entry.uncertainty = uncertainty->text().trimmed();
        entry.units = static_cast<UncertaintyUnits>(units->currentIndex());
        // The polarity box is disabled for an exact mass, so whatever it still shows must not get
        // into the entry.
        if (peak.type != ExactMass)
            entry.polarity = static_cast<PeakPolarity>(polarity->currentIndex());
        return entry;
    }

    void OnPeakTypeChanged() {
        const PeakType type = editors->Type();
        accurateControls->setVisible(IsAccurate(type));
        polarity->setEnabled(type != ExactMass);
        // Clearing takes the index to -1 and the new names bring it to 0, so the handler that sets
        // the units caption and the range button runs even if the index was 0 before.
        valueKind->clear();
        valueKind->addItems(ValueKindNames(type));
        valueKind->setEnabled(IsAccurate(type));
    }

    // The peak is appended first and judged by the refresh. With 3 entries the list grows to 4; if
    // the engine refuses the new one it is back at 3, which is how the refusal is noticed.
    void OnAccept() {
        const auto peak = editors->Read();
        if (!peak)
            return;
        const auto countBefore = std::ssize(options.entries);
        if (countBefore < CAnyPeaksOptions::maxEntries) {
            options.entries.push_back(EntryFor(*peak));
            RefreshPeakLists();
            // A refused peak stays in the editors, to be corrected.
            if (std::ssize(options.entries) == countBefore)
                return;
            // After a peak is added, all peaks are required. The refresh has just set the maximum
            // to the number of entries.
            required->setValue(required->maximum());
        }
        editors->Clear();
    }

    void DeleteSelected() {
        EraseSelectedRows(options.entries, *peaks);
        RefreshPeakLists();
    }

    // Takes the peak out of the list and puts it back into the editors; accepting it again appends
    // it at the end. The selection may be gone by the time the queued call arrives.
    void EditSelected() {
        const std::vector<int> rows = SelectedRows(*peaks);
        if (rows.empty())
            return;
        // A copy, since the next line erases the entry and would leave a reference dangling.
        const AnyPeakEntry entry = options.entries[rows.front()];
        DeleteSelected();
        editors->Show(entry, IsNominal(entry.type) ? entry.Describe() : entry.value);
        if (IsNominal(entry.type))
            return;
        // Set only after Show, because a change of type refills this box and resets it to 0. The
        // index is held within the names of the type: a stored 3 becomes 1 for an accurate loss,
        // which has two.
        valueKind->setCurrentIndex(std::min(entry.valueKind, valueKind->count() - 1));
        units->setCurrentIndex(static_cast<int>(entry.units));
        uncertainty->setText(entry.uncertainty);
        polarity->setCurrentIndex(static_cast<int>(entry.polarity));
    }

    void OnShowMzRange() {
        const AnyPeakEntry entry = EntryFor({.type = editors->Type()});
        if (entry.type != AccurateLoss || entry.IsFormula())
            ShowMassRange(this, entry);
    }

    /// One count for each entry. An entry that the engine refuses is reported and dropped.
    std::vector<PeakEntryCounts> CountSpectra() {
        auto& entries = options.entries;
        // With no library to search nothing is validated, so entries are neither refused nor
        // dropped, and each gets zero counts.
        if (libraries.SearchOrder(SearchKind::AnyPeaks).empty())
            return std::vector<PeakEntryCounts>(entries.size());
        // The wait cursor lives only as long as one count, so it is gone before an error is shown.
        const auto count = [&] {
            const WaitCursor wait;
            return ValidatePeakEntries(libraries, entries);
        };
        auto counts = count();
        // A short result ends just before the refused entry: 2 counts for 4 entries mean that the
        // one at index 2 was refused. It is erased and the rest counted again, so each round
        // removes one entry and the loop ends.
        for (; counts.size() < entries.size(); counts = count()) {
            const auto refused = entries.begin() + std::ssize(counts);
            ShowError(
                Sprintf("the peak \"%s\" cannot be searched for, and is left out of the list.", refused->Describe()));
            entries.erase(refused);
        }
        return counts;
    }

    void RefreshPeakLists() {
        // Must come first, as it can erase entries; only afterwards do counts and entries agree by
        // index.
        const std::vector<PeakEntryCounts> counts = CountSpectra();
        peaks->clear();
        tallies->clear();
        for (std::size_t i = 0; i < counts.size(); ++i) {
            const AnyPeakEntry& entry = options.entries[i];
            new QTreeWidgetItem(peaks, PeakCells(entry) << QString::number(counts[i].spectra));
            new QTreeWidgetItem(tallies, {QString::number(i + 1), QString::number(counts[i].cumulative)});
        }
        // Lowering the maximum can change the box and, through its signal, the option, so the
        // wanted number is kept aside. The last assignment is needed when no signal comes: with 5
        // stored, no entries and the box already at 0, setting 5 is cut to 0 without a change, and
        // the option must still become 0.
        const int wanted = options.peaksRequired;
        required->setMaximum(static_cast<int>(counts.size()));
        required->setValue(wanted);
        options.peaksRequired = required->value();
    }

    const CLibraryList& libraries;
    CAnyPeaksOptions& options;
    // Limits reads controls that are declared further down, so the callback can be used only once
    // those are initialized.
    PeakEditors* editors = new PeakEditors(this, [this] { return Limits(); });
    QComboBox* valueKind = new QComboBox;
    QWidget* accurateControls = new QWidget;
    QLineEdit* uncertainty = new CEditCR;
    QComboBox* units = new QComboBox;
    QComboBox* polarity = new QComboBox;
    QPushButton* showRange = Button("Show m/z range", [this] { OnShowMzRange(); });
    QTreeWidget* peaks = PeakList({"Hits"});
    QTreeWidget* tallies = ColumnList({"Peaks", "Hits"}, ColumnWidths::Equal);
    QSpinBox* required = new QSpinBox;
};

}  // namespace

PropertyPage* MakeAnyPeaksPage(SheetData& data) {
    return new CSpectSrchAnyPeaksPropertyPage(data);
}

}  // namespace zarnms
