#include "common/engine_client/estimate_messages.h"

#include "common/engine_client/estimates.h"
#include "common/engine_client/spectrum_texts.h"
#include "platform/messages.h"

namespace zarnms {

void ShowMwEstimate(const CSpectrum& spectrum) {
    ShowMessage(
        Sprintf("MW Estimates:-> %3d\n\n%s", EstimateNominalMass(spectrum), ConvertNameByEngine(spectrum->name)),
        MessageIcon::Information);
}

void ShowClBrEstimate(const CSpectrum& spectrum) {
    const QString name = ConvertNameByEngine(spectrum->name);
    if (const auto estimate = EstimateChlorineBromine(spectrum)) {
        ShowMessage(*estimate + '\n' + name, MessageIcon::Information);
    } else {
        ShowError("cannot estimate chlorine and bromine for " + name + '.');
    }
}

}  // namespace zarnms
