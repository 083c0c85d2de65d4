#include "options/dialogs/mass_range_dialog.h"

#include <QGroupBox>
#include <QPushButton>

#include <cmath>

#include "chem/elements.h"
#include "common/options/any_peaks_options.h"
#include "engine/api/engine_call.h"
#include "platform/strings.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"

namespace zarnms {
namespace {

/// With no more decimals than the engine's integer form of a mass can tell apart.
QString BoundText(double bound) {
    constexpr double mostDecimals = 5;
    constexpr double significantDigits = 8.604931137647155;
    const double decimals = bound > 0 ? std::floor(significantDigits - std::log10(bound)) : mostDecimals;
    return Sprintf("%.*f", static_cast<int>(std::clamp(decimals, 0.0, mostDecimals)), bound);
}

QString TitleFor(PeakType type) {
    if (type == PeakType::AccurateLoss)
        return "Exact Loss range";
    return type == PeakType::ExactMass ? "Exact m/z range" : "Accurate m/z range";
}

/// The charge of the ion that the entry describes: an accurate m/z of a negative ion, or one of the spectra of negative
/// ions, starts on "Negative", since its window shown as that of a positive ion would be two electron masses low.
int StartingCharge(const AnyPeakEntry& entry) {
    if (entry.type == PeakType::AccurateLoss)
        return 0;
    if (entry.type != PeakType::AccurateMz)
        return 1;
    // The kinds of an accurate m/z: m/z (+), m/z (-), mass, formula.
    constexpr int positiveMz = 0;
    constexpr int negativeMz = 1;
    if (entry.valueKind == positiveMz || entry.valueKind == negativeMz)
        return entry.valueKind == negativeMz ? -1 : 1;
    return entry.polarity == PeakPolarity::Negative ? -1 : 1;
}

class CDlgMassRange final : public Dialog {
public:
    CDlgMassRange(QWidget* parent, const AnyPeakEntry& entry)
        : Dialog(parent, TitleFor(entry.type), "any-peaks-search"),
          massWindow(entry.GetMassWindow()),
          charge(StartingCharge(entry)) {
        const auto charges = fields.RadioButtons(charge, {{1, "&Positive"}, {-1, "Ne&gative"}, {0, "&Neutral"}});
        for (const QRadioButton* button : charges)
            connect(button, &QRadioButton::clicked, this, [this] { ShowBounds(); });
        QGroupBox* group = Group("Charge", Row({charges.begin(), charges.end()}));
        group->setEnabled(entry.type != PeakType::AccurateLoss);
        from->setReadOnly(true);
        to->setReadOnly(true);
        Buttons().button(QDialogButtonBox::Cancel)->hide();
        SetContent(Column({Form({{"From", from}, {"To", to}}), group}));
        ShowBounds();
    }

private:
    void ShowBounds() {
        fields.Store();
        const auto text = [this](std::int32_t bound) {
            return massWindow ? BoundText(EngineMassToDouble(bound) - charge * chem::electronMass) : "0";
        };
        from->setText(text(massWindow.low));
        to->setText(text(massWindow.high));
    }

    EngineMassWindow massWindow;
    int charge;
    QLineEdit* from = new QLineEdit;
    QLineEdit* to = new QLineEdit;
};

}  // namespace

void ShowMassRange(QWidget* parent, const AnyPeakEntry& entry) {
    CDlgMassRange(parent, entry).Run();
}

}  // namespace zarnms
