#include "display/views/shown_spectrum.h"

#include "common/engine_client/estimate_messages.h"
#include "shell/commands/command.h"
#include "shell/shared_state.h"
#include "shell/views/spectrum_commands.h"
#include "shell/windows/document.h"

namespace zarnms {

void ShownSpectrum::BindCommandsOnSpectrum(CommandSet& commands, CZarnmsDocument& document) {
    BindSpectrumCommands(commands, document, {[this] { return Spectrum(); }, {}, {}});

    const SharedState::Locators& copied = document.Bench().CopyList();
    commands.Bind(Command::Paste, [&] { document.PasteSpectrum(copied.front()); }).EnabledWhen([this, &copied] {
        return accepts && !copied.empty();
    });

    const auto hasPeaks = [this] { return Spectrum()->HasPeaks(); };
    commands.Bind(Command::EstimateMw, [this] { ShowMwEstimate(Spectrum()); }).EnabledWhen(hasPeaks);
    commands.Bind(Command::EstimateChlorineBromine, [this] { ShowClBrEstimate(Spectrum()); }).EnabledWhen(hasPeaks);
}

}  // namespace zarnms
