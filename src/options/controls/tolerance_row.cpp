/*
 * Builds a number edit with a units box and checks the number against the range of the units
 * chosen when the check runs.
 */
#include "options/controls/tolerance_row.h"

#include <QComboBox>
#include <QLineEdit>

#include "common/options/library_search_options.h"
#include "options/controls/edits.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/layout.h"

namespace zarnms {

QLayout* ToleranceRow(Fields& fields, const QString& name, double& tolerance, ToleranceUnits& units, bool mayBeZero) {
    constexpr std::pair mzRange{0.00006, 500.0};
    constexpr std::pair ppmRange{0.015, 100000.0};
    QLineEdit* edit = fields.Real(tolerance);
    QComboBox* unitsBox = fields.DropDown(units, {{ToleranceUnits::Mz, "m/z"}, {ToleranceUnits::Ppm, "ppm"}});
    edit->setAccessibleName(name + " tolerance");
    unitsBox->setAccessibleName(name + " units");
    fields.Check(edit, [=, &tolerance, &units] {
        // A tolerance of 600 is refused in m/z but accepted in ppm. With mayBeZero the lower limit
        // drops to 0, which also lets in values between 0 and the usual minimum.
        const auto [lowest, high] = units == ToleranceUnits::Ppm ? ppmRange : mzRange;
        const double low = mayBeZero ? 0 : lowest;
        return Require(tolerance >= low && tolerance <= high, NumberRequest(low, high));
    });
    return Row({edit, unitsBox, Stretch()});
}

}  // namespace zarnms
