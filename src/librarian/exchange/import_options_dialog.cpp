/*
 * Lets the user edit the spectrum import options in a modal form and hands them back only on
 * confirmation. The dialog works on its own copy of the options, and each group of controls is
 * tied by reference to members of that copy. Resetting to defaults rewrites the copy and then
 * reloads the controls from it. The caller's options are written once, after the dialog has been
 * accepted.
 */
#include "librarian/exchange/import_options_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "common/options/program_options.h"
#include "librarian/libraries/library_dialogs.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"

namespace zarnms {
namespace {

constexpr int mostDecimals = 7;
// Serves both as the last entry of the drop-down and as the cap on the stored value, so the two
// cannot drift apart.
constexpr int mostDecimalsWithoutPrecursor = 5;
// The bounds of the m/z correction and the intensity threshold an import accepts.
constexpr double lowestMzFactor = 0.9;
constexpr double highestMzFactor = 1.1;
constexpr double largestMzOffset = 10;
constexpr double highestAbsoluteThreshold = 1e10;

class CDlgSpecImportOptions final : public Dialog {
public:
    CDlgSpecImportOptions(QWidget* parent, const CImpExpSpect& options)
        : Dialog(parent, "Spectrum Import Options", "import-options"), edited(options) {
        // Must come before the groups are built: the drop-down for this value ends at 5, so a
        // stored 7 would match no entry. It becomes 5 here.
        edited.insourcePeakAccuracy = std::min(edited.insourcePeakAccuracy, mostDecimalsWithoutPrecursor);
        SetContent(Column({Row({Column({SpectrumKindGroup(), RoundingGroup(), TextsGroup()}),
                                Column({AccuracyGroup(), ThresholdGroup(), SpecListGroup()})})}));
        // The reset role does not close the dialog, so the defaults can still be changed or
        // cancelled.
        Buttons().addButton(Button("Set &default values", [this] { SetDefaults(); }), QDialogButtonBox::ResetRole);
    }

    // The controls refer to its members, so it has to live as long as they do and be assigned in
    // place.
    CImpExpSpect edited;

private:
    static QGroupBox* Choices(const QString& title, const std::vector<QRadioButton*>& buttons) {
        return Group(title, Column({buttons.begin(), buttons.end()}));
    }

    QGroupBox* SpectrumKindGroup() {
        return Choices("Spectra without precursor are",
                       fields.RadioButtons(edited.ms1AccurateMass,
                                           {{0, "&EI (nominal m/z)"}, {1, "&In-source "}, {2, "Accurate &m/z"}}));
    }

    QGroupBox* RoundingGroup() {
        return Group("Before rounding m/z",
                     Form({{"M&ultiply by", fields.Real(edited.mzFactor, lowestMzFactor, highestMzFactor)},
                           {"&Then add", fields.Real(edited.mzOffset, -largestMzOffset, largestMzOffset)}}));
    }

    QGroupBox* TextsGroup() {
        QCheckBox* synonyms = fields.CheckBox("Include &Synonyms", edited.synonyms);
        riType = RiTypeBox(fields, edited.riType);
        return Group("Compound information", Form({{{}, synonyms}, {"&RI type if unspecified", riType}}));
    }

    // `most` is itself offered: 5 gives the six choices 0 to 5, each standing for its own number.
    QComboBox* Decimals(int& value, int most) {
        std::vector<Option<int>> options;
        for (int decimals = 0; decimals <= most; ++decimals)
            options.push_back({decimals, QString::number(decimals)});
        return fields.DropDown(value, options);
    }

    QGroupBox* AccuracyGroup() {
        return Group("Decimal places", Form({{"Pre&cursor ion m/z", Decimals(edited.precursorAccuracy, mostDecimals)},
                                             {"Product io&n m/z ", Decimals(edited.peakAccuracy, mostDecimals)},
                                             {"HiRes No Precursor ion m/&z",
                                              Decimals(edited.insourcePeakAccuracy, mostDecimalsWithoutPrecursor)}}));
    }

    QGroupBox* ThresholdGroup() {
        auto* rows = new QFormLayout;
        // The edit field follows its check box, so a limit can be entered only while its threshold
        // is active.
        const auto addThreshold = [&](const QString& text, bool& active, double& value, double most) {
            QCheckBox* box = fields.CheckBox(text, active);
            QLineEdit* edit = fields.Real(value, 0, most);
            EnableWith(box, {edit});
            rows->addRow(box, edit);
        };
        addThreshold("% o&f max.", edited.thresholdPercentActive, edited.thresholdPercent, 100);
        addThreshold("a&bsolute", edited.thresholdAbsoluteActive, edited.thresholdAbsolute, highestAbsoluteThreshold);
        return Group("Intensity threshold", rows);
    }

    QGroupBox* SpecListGroup() {
        return Choices("Adding to the Spec List",
                       fields.RadioButtons(edited.addToSpecList, {{SpecListMode::Prepend, "&Prepend (add to the top)"},
                                                                  {SpecListMode::Overwrite, "&Overwrite (replace)"},
                                                                  {SpecListMode::Ask, "&Ask"}}));
    }

    /// The retention-index type is a fact about the user's instrument, for which there is no default.
    void SetDefaults() {
        CImpExpSpect defaults;
        // Copies only the base part, so the settings held in CImpExp survive and just the members
        // that CImpExpSpect adds return to their defaults.
        static_cast<CImpExp&>(defaults) = edited;
        // Taken from the drop-down itself, so the choice now on display is what survives the
        // reset.
        defaults.riType = UnspecifiedRi{riType->currentData().toInt()};
        edited = defaults;
        fields.Load();
    }

    // Null until TextsGroup() has run in the constructor; SetDefaults() relies on it.
    QComboBox* riType = nullptr;
};

}  // namespace

bool EditImportOptions(QWidget* parent, CImpExpSpect& options) {
    CDlgSpecImportOptions dialog(parent, options);
    if (!dialog.Run())
        return false;
    // Confirming without a change can still alter the options, since an in-source accuracy of 7
    // comes back as 5.
    options = dialog.edited;
    return true;
}

}  // namespace zarnms
