/*
 * Asks for one estimate about a spectrum and shows it in a message that names the spectrum, or
 * shows an error when the engine has nothing to offer.
 */
#include "common/engine_client/estimate_messages.h"

#include "common/engine_client/estimates.h"
#include "common/engine_client/spectrum_texts.h"
#include "platform/messages.h"

namespace zarnms {

void ShowMwEstimate(const CSpectrum& spectrum) {
    const QString name = ConvertNameByEngine(spectrum->name);
    // 0 is the engine's answer when it finds no mass to offer, which is no molecular weight.
    if (const int estimate = EstimateMolecularWeight(spectrum); estimate > 0) {
        ShowMessage(Sprintf("MW Estimates:-> %3d\n\n%s", estimate, name), MessageIcon::Information);
    } else {
        ShowError("cannot estimate the molecular weight of " + name + '.');
    }
}

void ShowClBrEstimate(const CSpectrum& spectrum) {
    const QString name = ConvertNameByEngine(spectrum->name);
    if (const auto estimate = EstimateChlorineBromine(spectrum)) {
        // The estimate's lines each end in a line break already, so the one added here leaves a
        // blank line above the name.
        ShowMessage(*estimate + '\n' + name, MessageIcon::Information);
    } else {
        ShowError("cannot estimate chlorine and bromine for " + name + '.');
    }
}

}  // namespace zarnms
